#include "app/HeaderPanel.h"

#include "bets/BetPanel.h"
#include "ui/Artwork.h"
#include "ui/FitLabel.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

namespace marovel {
namespace {

struct ButtonSpec {
    const char16_t* glyph;
    const char16_t* hint;
    int slot;  // position in the row of buttons
};

// ImgBtn0 .. ImgBtn10. The two mode buttons sit beside each other, the menus at the end.
constexpr ButtonSpec buttonSpecs[HeaderPanel::ButtonCount] = {
    {u"glyph-download", u"ZYPデータをダウンロードして読み込む (Ctrl+D)", 0},
    {u"glyph-open", u"既存のZYPデータを読み込む （Ctrl+O)", 1},
    {u"glyph-race", u"レースの選択 (Ctrl+S)", 2},
    {u"glyph-prev", u"前のレース (Ctrl+B)", 3},
    {u"glyph-next", u"次のレース (Ctrl+N)", 4},
    {u"glyph-map", u"展開マップを表示 (Ctrl+M)", 5},
    {u"glyph-pen", u"人気手入力モードの切り替え (Ctrl+R)", 6},
    {u"glyph-output", u"出力...", 8},
    {u"glyph-tools", u"ツール...", 9},
    {u"glyph-help", u"ヘルプ...", 10},
    {u"glyph-bomb", u"逃げ穴フィルターモードの切り替え (Ctrl+A)", 7},
};
constexpr int ButtonSize = 40;
constexpr int ButtonLeft = 8;
constexpr int ButtonStep = 42;
constexpr int ButtonTop = 74;

constexpr int TitleWidth = 600;
constexpr int TicketLeft = 472;
constexpr int TicketTop = 3;
constexpr int TicketStep = 116;
constexpr QSize TicketSize(114, 117);
// kai4 and kai5 stand where kai0 and kai1 stand: the single-axis plan shows them instead.
constexpr int ticketSlot[HeaderPanel::TicketCount] = {0, 1, 2, 3, 0, 1};

struct TicketLabelSpec {
    int banner;
    int x, y, width;
};

// lblKai0 .. lblKai24 over their banners, matching the prompts drawn on the pictures.
constexpr TicketLabelSpec ticketLabels[HeaderPanel::TicketLabelCount] = {
    {0, 66, 31, 42}, {0, 36, 49, 72}, {0, 8, 65, 100}, {0, 36, 83, 72}, {0, 8, 99, 100},   // 0-4
    {1, 66, 31, 42}, {1, 36, 49, 72}, {1, 8, 65, 100}, {1, 36, 83, 72}, {1, 8, 99, 100},   // 5-9
    {2, 66, 31, 42}, {2, 40, 52, 70}, {2, 40, 74, 70}, {2, 40, 96, 70},                    // 10-13
    {3, 66, 31, 42}, {3, 40, 52, 70}, {3, 40, 74, 70}, {3, 40, 96, 70},                    // 14-17
    {2, 4, 2, 106},                                                                        // 18
    {4, 40, 47, 70}, {4, 40, 64, 70}, {4, 40, 83, 70}, {4, 40, 100, 70},                   // 19-22
    {5, 40, 51, 70}, {5, 8, 91, 100},                                                      // 23-24
};

const QString ticketLabelStyle =
    u"color: white; background: transparent; font-family: 'ＭＳ Ｐゴシック'; font-size: 12px;"_qs;

QLabel* makeLabel(QWidget* parent, const QString& name, const QRect& geometry, const QString& style)
{
    auto* label = new ui::TFitLabel(parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setStyleSheet(style);
    return label;
}

}  // namespace

HeaderPanel::HeaderPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"pnlHeader"_qs);
    setFixedHeight(PanelHeight);
    createTitles();  // loads the artwork first
    banner_ = new QSvgRenderer(u":/art/banner.svg"_qs, this);
    banner_->setAspectRatioMode(Qt::IgnoreAspectRatio);
    createTickets();
    createButtons();
}

void HeaderPanel::createTitles()
{
    imgLogo = new QLabel(this);
    imgLogo->setObjectName(u"imgLogo"_qs);
    imgLogo->setGeometry(8, 8, 132, 56);
    imgLogo->setPixmap(ui::svgPixmap(u"logo"_qs, imgLogo->size()));
    imgLogo->setToolTip(u"マロベルのホームページを表示"_qs);
    imgLogo->setCursor(Qt::PointingHandCursor);
    imgLogo->installEventFilter(this);

    const QString title = u"color: #12306A; font-family: 'ＭＳ Ｐゴシック'; font-size: %1px; %2"_qs;
    lblTitle1 = makeLabel(this, u"lblTitle1"_qs, {150, 9, TitleWidth, 20}, title.arg(15).arg(u"font-weight: bold;"_qs));
    lblTitle2 = makeLabel(this, u"lblTitle2"_qs, {150, 31, TitleWidth, 18}, title.arg(12).arg(QString()));
    lblNige = makeLabel(this, u"lblNige"_qs, {150, 51, 318, 18},
                        u"color: #333333; font-family: 'ＭＳ Ｐゴシック'; font-size: 12px; font-weight: bold;"_qs);

    lblTan = makeLabel(this, u"lblTan"_qs, {}, QString());
    lblUmaren = makeLabel(this, u"lblUmaren"_qs, {}, QString());
    for (int i = 0; i < 3; ++i)
        lbl3Rentan[i] = makeLabel(this, u"lbl3Rentan%1"_qs.arg(i + 1), {}, QString());
    for (QLabel* l : {lblTan, lblUmaren, lbl3Rentan[0], lbl3Rentan[1], lbl3Rentan[2]})
        l->hide();
}

void HeaderPanel::createButtons()
{
    const QSize size(ButtonSize, ButtonSize);
    for (int i = 0; i < ButtonCount; ++i) {
        const ButtonSpec& def = buttonSpecs[i];
        auto* button = new ui::TImgBtn(this);
        button->setObjectName(u"ImgBtn%1"_qs.arg(i));
        button->setPictures(ui::buttonPictures(QString::fromUtf16(def.glyph), size));
        button->setToolTip(QString::fromUtf16(def.hint));
        button->setGeometry(ButtonLeft + def.slot * ButtonStep, ButtonTop, ButtonSize, ButtonSize);
        ImgBtn[i] = button;
    }
    imgPen = ui::buttonPictures(u"glyph-pen"_qs, size).normal;
    imgBakudan = ui::buttonPictures(u"glyph-bomb"_qs, size).normal;
}

void HeaderPanel::createTickets()
{
    for (int i = 0; i < TicketCount; ++i) {
        const QRect geometry(QPoint(TicketLeft + ticketSlot[i] * TicketStep, TicketTop), TicketSize);
        kai[i] = makeLabel(this, u"kai%1"_qs.arg(i), geometry, QString());
        kai[i]->setPixmap(ui::svgPixmap(u"kai%1"_qs.arg(i), TicketSize));
        kai[i]->hide();
    }
    for (int i = 0; i < TicketLabelCount; ++i) {
        const TicketLabelSpec& def = ticketLabels[i];
        // The form spells label 14 "lblkai14"; its name is kept so that lookups by name find it.
        const QString name = i == 14 ? u"lblkai14"_qs : u"lblKai%1"_qs.arg(i);
        lblKai[i] = makeLabel(kai[def.banner], name, {def.x, def.y, def.width, 16}, ticketLabelStyle);
        if (i == 18)  // the bet name stands centred in the caption band
            lblKai[i]->setAlignment(Qt::AlignCenter);
    }
}

void HeaderPanel::showBetPanel(const BetPanel& panel)
{
    for (int i = 0; i < TicketCount; ++i)
        kai[static_cast<size_t>(i)]->setVisible(panel.banners[static_cast<size_t>(i)]);
    // The titles stop short of the banners while they show, narrowing their text to fit.
    for (QLabel* title : {lblTitle1, lblTitle2})
        title->setFixedWidth(panel.visible() ? TicketLeft - 4 - title->x() : TitleWidth);
    for (QLabel* label : lblKai)
        label->clear();
    // Label names are "lblKai<n>" (one is spelt "lblkai14"): the number picks the label.
    constexpr size_t prefix = std::string_view("lblKai").size();
    for (const PanelLabel& label : panel.labels) {
        const int n = QString::fromUtf8(label.name.substr(prefix).data(), label.name.size() - prefix).toInt();
        if (n >= 0 && n < TicketLabelCount)
            lblKai[static_cast<size_t>(n)]->setText(QString::fromStdString(label.text));
    }
}

void HeaderPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    banner_->render(&painter, rect());
}

void HeaderPanel::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (onBannerDoubleClick)
        onBannerDoubleClick();
    event->accept();
}

bool HeaderPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == imgLogo && event->type() == QEvent::MouseButtonRelease && onLogoClick)
        onLogoClick();
    return QWidget::eventFilter(watched, event);
}

}  // namespace marovel
