#include "app/HeaderPanel.h"

#include "bets/BetPanel.h"
#include "ui/Artwork.h"
#include "ui/FitLabel.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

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
constexpr int ButtonTop = 79;

constexpr int TitleLeft = 150;
constexpr int TitleWidth = 600;
constexpr int TitleGap = 4;  // between the titles and the first banner
constexpr int TicketLeft = 472;  // the banners never reach over the row of buttons
constexpr int TicketTop = 3;
constexpr int TicketGap = 2;
constexpr int TicketRightMargin = 4;
constexpr int TicketHeight = 117;
constexpr int TicketMinWidth = 114;  // the designed width; narrower windows keep it
constexpr int TicketLabelHeight = 16;
constexpr int TicketLabelMargin = 4;
// Banners in the order they stand; kai4 and kai5 take the place of kai0 and kai1 in a
// single-axis plan.
constexpr int ticketSlot[HeaderPanel::TicketCount] = {0, 1, 2, 3, 0, 1};

struct TicketLabelSpec {
    int banner;
    int x, y;
    int picks;  // the most horse numbers the label lists; 0 for a fixed text
    int width;  // fixed texts only: their width, counted from the banner's right edge when x < 0
};

// lblKai0 .. lblKai24 over their banners, matching the prompts drawn on the pictures. A list
// reaches to the banner's right edge; the banner is as wide as its longest list of two-digit numbers needs.
constexpr TicketLabelSpec ticketLabels[HeaderPanel::TicketLabelCount] = {
    {0, -48, 31, 0, 42}, {0, 36, 49, 1, 0}, {0, 8, 65, 5, 0}, {0, 36, 83, 1, 0}, {0, 8, 99, 4, 0},   // 0-4
    {1, -48, 31, 0, 42}, {1, 36, 49, 1, 0}, {1, 8, 65, 5, 0}, {1, 36, 83, 1, 0}, {1, 8, 99, 5, 0},   // 5-9
    {2, -48, 31, 0, 42}, {2, 40, 52, 2, 0}, {2, 40, 74, 6, 0}, {2, 40, 96, 6, 0},                    // 10-13
    {3, -48, 31, 0, 42}, {3, 40, 52, 1, 0}, {3, 40, 74, 5, 0}, {3, 40, 96, 5, 0},                    // 14-17
    {2, 4, 2, 0, -8},                                                                                // 18
    {4, 40, 47, 1, 0}, {4, 40, 64, 5, 0}, {4, 40, 83, 1, 0}, {4, 40, 100, 5, 0},                     // 19-22
    {5, 40, 51, 1, 0}, {5, 8, 91, 5, 0},                                                             // 23-24
};

// The widest list of n horse numbers: two digits each ("18・17・16").
QString widestPicks(int n)
{
    QStringList numbers;
    for (int i = 0; i < n; ++i)
        numbers << QString::number(18 - i);
    return numbers.join(u"・"_qs);
}

QRect labelGeometry(const TicketLabelSpec& def, int bannerWidth)
{
    if (def.picks > 0)
        return {def.x, def.y, bannerWidth - def.x - TicketLabelMargin, TicketLabelHeight};
    if (def.width < 0)  // spans the banner but for the margins
        return {def.x, def.y, bannerWidth + def.width, TicketLabelHeight};
    return {def.x < 0 ? bannerWidth + def.x : def.x, def.y, def.width, TicketLabelHeight};
}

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

HeaderPanel::HeaderPanel(QWidget* parent) : QWidget(parent), banner_(ui::svgDrawing(u"banner"_qs))
{
    setObjectName(u"pnlHeader"_qs);
    setFixedHeight(PanelHeight);
    createTitles();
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
    lblTitle1 =
        makeLabel(this, u"lblTitle1"_qs, {TitleLeft, 9, TitleWidth, 20}, title.arg(15).arg(u"font-weight: bold;"_qs));
    lblTitle2 = makeLabel(this, u"lblTitle2"_qs, {TitleLeft, 31, TitleWidth, 18}, title.arg(12).arg(QString()));
    lblNige = makeLabel(this, u"lblNige"_qs, {TitleLeft, 51, 318, 18},
                        u"color: #333333; font-family: 'ＭＳ Ｐゴシック'; font-size: 12px; font-weight: bold;"_qs);
    // A long title takes a second line before it is narrowed.
    for (QLabel* t : {lblTitle1, lblTitle2}) {
        t->setWordWrap(true);
        t->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }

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
        kai[i] = makeLabel(this, u"kai%1"_qs.arg(i), {}, QString());
        kai[i]->hide();
        bannerWidths_[i] = TicketMinWidth;
    }
    for (int i = 0; i < TicketLabelCount; ++i) {
        const TicketLabelSpec& def = ticketLabels[i];
        // The form spells label 14 "lblkai14"; its name is kept so that lookups by name find it.
        const QString name = i == 14 ? u"lblkai14"_qs : u"lblKai%1"_qs.arg(i);
        lblKai[i] = makeLabel(kai[def.banner], name, {}, ticketLabelStyle);
        if (i == 18)  // the bet name stands centred in the caption band
            lblKai[i]->setAlignment(Qt::AlignCenter);
        lblKai[i]->ensurePolished();
        if (def.picks > 0) {
            const int text = lblKai[i]->fontMetrics().horizontalAdvance(widestPicks(def.picks));
            const int needed = def.x + text + TicketLabelMargin;
            int& width = bannerWidths_[static_cast<size_t>(def.banner)];
            width = std::max(width, needed);
        }
    }
    layOutTickets();
}

int HeaderPanel::listsWidth(int banner) const
{
    int width = TicketMinWidth;
    for (int i = 0; i < TicketLabelCount; ++i) {
        const TicketLabelSpec& def = ticketLabels[i];
        const QLabel* label = lblKai[static_cast<size_t>(i)];
        if (def.banner == banner && def.picks > 0)
            width = std::max(width, def.x + label->fontMetrics().horizontalAdvance(label->text()) + TicketLabelMargin);
    }
    return width;
}

void HeaderPanel::layOutTickets()
{
    std::vector<int> shown;  // banner numbers in slot order
    for (int slot = 0; slot < 4; ++slot)
        for (int i = 0; i < TicketCount; ++i)
            if (ticketSlot[i] == slot && shown_[static_cast<size_t>(i)])
                shown.push_back(i);
    const int gaps = shown.empty() ? 0 : TicketGap * static_cast<int>(shown.size() - 1);
    const int room = width() - TicketRightMargin - TicketLeft - gaps;
    // Three widths per banner: the designed one, what its present lists need and what its
    // longest possible list needs. The room left falls between two of these levels; every
    // banner gets the lower one and shares the rest in proportion to its step to the upper.
    std::array<std::array<int, 3>, TicketCount> levels{};
    std::array<int, 3> sums{};
    for (int i : shown) {
        const auto n = static_cast<size_t>(i);
        levels[n] = {TicketMinWidth, listsWidth(i), std::max(listsWidth(i), bannerWidths_[n])};
        for (size_t l = 0; l < 3; ++l)
            sums[l] += levels[n][l];
    }
    size_t upper = 1;
    while (upper < 2 && room >= sums[upper])
        ++upper;
    const size_t lower = upper - 1;
    const int spare = std::clamp(room - sums[lower], 0, sums[upper] - sums[lower]);
    std::array<int, TicketCount> widths{};
    int total = gaps;
    for (int i : shown) {
        const auto n = static_cast<size_t>(i);
        const int step = levels[n][upper] - levels[n][lower];
        const int steps = sums[upper] - sums[lower];
        widths[n] = levels[n][lower] + (steps > 0 ? spare * step / steps : 0);
        total += widths[n];
    }
    int x = std::max(TicketLeft, width() - TicketRightMargin - total);
    ticketsLeft_ = shown.empty() ? width() : x;
    for (int i : shown) {
        const int w = widths[static_cast<size_t>(i)];
        QLabel* banner = kai[static_cast<size_t>(i)];
        if (banner->width() != w)
            banner->setPixmap(ui::svgPixmap(u"kai%1"_qs.arg(i), QSize(w, TicketHeight)));
        banner->setGeometry(x, TicketTop, w, TicketHeight);
        x += w + TicketGap;
    }
    for (int i = 0; i < TicketLabelCount; ++i) {
        const TicketLabelSpec& def = ticketLabels[i];
        lblKai[static_cast<size_t>(i)]->setGeometry(labelGeometry(def, kai[static_cast<size_t>(def.banner)]->width()));
    }
    layOutTitles();
}

int HeaderPanel::neededWidth() const
{
    int banners = 0;
    int total = TicketLeft + TicketRightMargin;
    for (int b = 0; b < TicketCount; ++b)
        if (shown_[static_cast<size_t>(b)])
            total += listsWidth(b) + (banners++ > 0 ? TicketGap : 0);
    return banners > 0 ? total : 0;
}

void HeaderPanel::layOutTitles()
{
    // The titles stop short of the banners while they show; each takes a second line when it
    // needs one, and the lines below move down.
    const int right = shown_ != decltype(shown_){} ? ticketsLeft_ - TitleGap : TitleLeft + TitleWidth;
    const int width = std::max(1, right - TitleLeft);
    const auto lineCount = [width](const QLabel* title) {
        return title->fontMetrics().horizontalAdvance(title->text()) <= width ? 1 : 2;
    };
    const auto heightOf = [](const QLabel* title, int lines) {
        return lines * title->fontMetrics().height() + (lines == 1 ? 5 : 2);
    };
    constexpr int top = 3;
    constexpr int nigeHeight = 16;
    int lines1 = lineCount(lblTitle1);
    const int lines2 = lineCount(lblTitle2);
    // The front-runner count must stay above the buttons: the first title gives up its second
    // line (and is narrowed) before the second does.
    if (top + heightOf(lblTitle1, lines1) + heightOf(lblTitle2, lines2) + 2 + nigeHeight > ButtonTop)
        lines1 = 1;
    int y = top;
    lblTitle1->setGeometry(TitleLeft, y, width, heightOf(lblTitle1, lines1));
    y += lblTitle1->height() + 1;
    lblTitle2->setGeometry(TitleLeft, y, width, heightOf(lblTitle2, lines2));
    y += lblTitle2->height() + 1;
    lblNige->setGeometry(TitleLeft, y, std::min(width, 318), nigeHeight);
}

void HeaderPanel::showBetPanel(const BetPanel& panel)
{
    for (int i = 0; i < TicketCount; ++i) {
        shown_[static_cast<size_t>(i)] = panel.banners[static_cast<size_t>(i)];
        kai[static_cast<size_t>(i)]->setVisible(panel.banners[static_cast<size_t>(i)]);
    }
    for (QLabel* label : lblKai)
        label->clear();
    // Label names are "lblKai<n>" (one is spelt "lblkai14"): the number picks the label.
    constexpr size_t prefix = std::string_view("lblKai").size();
    for (const PanelLabel& label : panel.labels) {
        const int n = QString::fromUtf8(label.name.substr(prefix).data(), label.name.size() - prefix).toInt();
        if (n >= 0 && n < TicketLabelCount)
            lblKai[static_cast<size_t>(n)]->setText(QString::fromStdString(label.text));
    }
    layOutTickets();
}

void HeaderPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOutTickets();
}

void HeaderPanel::paintEvent(QPaintEvent*)
{
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (bannerPixmap_.size() != pixels || bannerPixmap_.devicePixelRatioF() != ratio) {
        bannerPixmap_ = QPixmap(pixels);
        bannerPixmap_.setDevicePixelRatio(ratio);
        bannerPixmap_.fill(Qt::transparent);
        QPainter art(&bannerPixmap_);
        banner_.render(art, QRectF(QPointF(0, 0), QSizeF(size())));
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, bannerPixmap_);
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
