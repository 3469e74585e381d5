/*
 * Builds the horse detail window and fills it from the detail computed for one runner. The
 * constructor registers each named label of the upper grid in labels_ under its object name; fill
 * copies each named text of the computed detail into the label of that name and rebuilds the
 * table. OpenRunner keeps a pointer to the race day and a copy of the race, and a choice in the
 * name list reruns fill against them, so OpenRunner must run before the list can fill anything.
 */
#include "ui/uniSyosai.h"

#include "ui/Prompter.h"
#include "ui/RaceGridModel.h"

#include <algorithm>

#include <QColor>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace marovel::ui {
namespace {

constexpr int windowWidth = 606;

QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The upper panel in three blocks of caption and value: profile and money, then the records.
struct PanelCell {
    const char* name;
    const char* caption;
    // Block b puts its caption in grid column 2b and its value in column 2b+1.
    int block;  // column block 0..2
};
constexpr PanelCell profileCells[] = {
    {"lblSanti", "産地", 0},       {"lblSeisansya", "生産者", 0}, {"lblBanusi", "馬主", 0},
    {"lblChokyosi", "調教師", 0},  {"lblSouSyokin", "総賞金", 0}, {"lblHonSyokin", "本賞金", 0},
    {"lblTiti", "父", 1},          {"lblHaha", "母", 1},          {"lblHahaTiti", "母父", 1},
    {"lblHahaHaha", "母母", 1},    {"lblKyakusitu", "連対脚質", 1},
};
// Rows with fewer than ten names leave the rest null, and the layout loop stops at the first null.
constexpr const char* recordColumns[3][10] = {
    {"lbl1", "lbl2", "lbl3", "lbl4", "lbl5", "lbl6", "lbl7", "lbl8", "lbl9", "lbl10"},
    {"lbl1000", "lbl1200", "lbl1400", "lbl1600", "lbl1800", "lbl2000", "lbl2200", "lbl2400"},
    {"lbl1000d", "lbl1200d", "lbl1400d", "lbl1600d", "lbl1800d", "lbl2000d", "lbl2200d", "lbl2400d"},
};

QLabel* captionLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(u"color: #1F3A60; font-weight: bold;"_qs);
    return label;
}

}  // namespace

TfrmSyosai::TfrmSyosai(QWidget* mainWindow, Prompter& prompter, std::optional<int> left, std::optional<int> top)
    : QDialog(mainWindow), prompter_(prompter)
{
    setObjectName(u"frmSyosai"_qs);
    setWindowTitle(u"詳細情報"_qs);
    setModal(false);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    auto* upper = new QWidget(this);
    upper->setObjectName(u"pnlUpper"_qs);
    upper->setStyleSheet(u"#pnlUpper { background: #EEF3F9; border: 1px solid #B8C6D8; }"_qs);
    auto* grid = new QGridLayout(upper);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);

    cmbBamei = new QComboBox(upper);
    cmbBamei->setObjectName(u"cmbBamei"_qs);
    grid->addWidget(cmbBamei, 0, 0, 1, 3);
    for (const char* name : {"lblSeinen", "lblUmakigou"}) {
        auto* label = new QLabel(upper);
        label->setObjectName(QString::fromLatin1(name));
        labels_[name] = label;
    }
    grid->addWidget(labels_["lblSeinen"], 0, 3, 1, 2);
    grid->addWidget(labels_["lblUmakigou"], 0, 5);

    // This is the next free grid row of each block, since row 0 holds the name list and the two
    // labels beside it. Block 0 has six cells and block 1 has five, so they end at 7 and 6.
    // recordTop is then 8 and row 7 stays empty. Block 2 has no profile cells, so its count stays
    // 1.
    int rows[3] = {1, 1, 1};
    for (const PanelCell& cell : profileCells) {
        auto* value = new QLabel(upper);
        value->setObjectName(QString::fromLatin1(cell.name));
        labels_[cell.name] = value;
        const int row = rows[cell.block]++;
        grid->addWidget(captionLabel(QString::fromUtf8(cell.caption), upper), row, 2 * cell.block);
        grid->addWidget(value, row, 2 * cell.block + 1);
    }
    const int recordTop = std::max(rows[0], rows[1]) + 1;
    for (int column = 0; column < 3; ++column) {
        int row = recordTop;
        for (const char* name : recordColumns[column]) {
            if (!name)
                break;
            auto* value = new QLabel(u"  0  0  0  0"_qs, upper);
            value->setObjectName(QString::fromLatin1(name));
            value->setFont(gridCellFont());
            labels_[name] = value;
            auto* caption = captionLabel(qs(DetailRecordCaption(name)), upper);
            grid->addWidget(caption, row, 2 * column);
            grid->addWidget(value, row++, 2 * column + 1);
        }
    }
    outer->addWidget(upper);

    Grid2 = new QTableWidget(DetailGridRows, DetailGridColumns, this);
    Grid2->setObjectName(u"Grid2"_qs);
    Grid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid2->verticalHeader()->hide();
    Grid2->setWordWrap(false);
    QStringList headers;
    for (const DetailColumn& column : DetailColumns)
        headers << qs(column.header);
    Grid2->setHorizontalHeaderLabels(headers);
    Grid2->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    for (int c = 0; c < DetailGridColumns; ++c)
        Grid2->setColumnWidth(c, DetailColumns[static_cast<size_t>(c)].width);
    Grid2->verticalHeader()->setDefaultSectionSize(20);
    // The height is the row count at the 20-pixel section height set above, plus 48 pixels.
    Grid2->setMinimumHeight(20 * DetailGridRows + 48);
    outer->addWidget(Grid2, 1);

    // activated fires only on a choice by the user, so the clear and refill in fill do not call
    // back here.
    connect(cmbBamei, &QComboBox::activated, this, &TfrmSyosai::cmbBameiChange);
    setFixedWidth(windowWidth);
    resize(windowWidth, sizeHint().height());

    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, a 1024 by 768 area is used. A missing left or top is centred on
    // its own axis: a 1920-wide screen gives 960 - 303 = 657.
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    move(left.value_or(area.width() / 2 - width() / 2), top.value_or(area.height() / 2 - height() / 2));
}

void TfrmSyosai::OpenRunner(const RaceDayData& day, const ComputedRace& race, int horse, bool show)
{
    // The race day is kept by pointer and the race by copy, and both are set before fill reads
    // them.
    day_ = &day;
    race_ = race;
    fill(horse);
    if (show) {
        this->show();
        raise();
        activateWindow();
    }
}

void TfrmSyosai::cmbBameiChange(int index)
{
    // The combo index is the horse number less one, and nothing is filled until OpenRunner has set
    // the race day.
    if (day_)
        fill(index + 1);
}

void TfrmSyosai::fill(int horse)
{
    // On failure the error is shown, and every label and the table keep what the previous horse
    // left.
    auto detail = BuildHorseDetail(*day_, race_, horse);
    if (!detail) {
        prompter_.error(this, QString::fromStdString(detail.error().message));
        return;
    }
    detail_ = std::move(*detail);
    cmbBamei->clear();
    for (const std::string& item : detail_.cmbBamei)
        cmbBamei->addItem(QString::fromStdString(item));
    // The list is rebuilt for each horse, and the current entry comes from the 1-based horse
    // number, so horse 3 selects index 2.
    cmbBamei->setCurrentIndex(detail_.horse - 1);
    // Labels are updated by name. A name with no label is ignored, and a label the detail does not
    // name keeps its old text.
    for (const auto* list : {&detail_.panel, &detail_.records})
        for (const DetailLabel& label : *list) {
            if (const auto it = labels_.find(label.name); it != labels_.end())
                it->second->setText(qs(label.text));
        }
    Grid2Fill();
}

void TfrmSyosai::Grid2Fill()
{
    for (int r = 0; r < DetailGridRows; ++r) {
        const DetailRow& row = detail_.grid[static_cast<size_t>(r)];
        const QString colour = qs(DetailRowColour(detail_.rowKinds[static_cast<size_t>(r)]));
        for (int c = 0; c < DetailGridColumns; ++c) {
            auto* item = new QTableWidgetItem(qs(row[static_cast<size_t>(c)]));
            Qt::Alignment align = Qt::AlignLeft;
            if (c == 0)
                align = Qt::AlignHCenter;
            else if (DetailColumns[static_cast<size_t>(c)].rightAligned)
                align = Qt::AlignRight;
            item->setTextAlignment(align | Qt::AlignVCenter);
            // Column 0 gets a fixed background and never the row colour. Other cells take the row
            // colour only when DetailRowColour gives a non-empty name.
            if (c == 0)
                item->setBackground(QColor(0xE4, 0xEA, 0xF2));
            else if (!colour.isEmpty())
                item->setForeground(QColor(colour));
            Grid2->setItem(r, c, item);
        }
    }
    // From here the widths follow the contents, replacing the DetailColumns widths set in the
    // constructor.
    Grid2->resizeColumnsToContents();
    // Each horse starts at its first column, whatever the last one was scrolled to.
    Grid2->horizontalScrollBar()->setValue(0);
    Grid2->verticalScrollBar()->setValue(0);
}

}  // namespace marovel::ui
