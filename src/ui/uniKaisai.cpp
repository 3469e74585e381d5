/*
 * Lists the stored race days in a table, newest first, marks the day on display in bold and opens
 * the chosen day through a callback. Each show clears the collected notice and calls refresh.
 * refresh reads the stored days, rebuilds the rows, reapplies the bold mark and selects the top
 * row. Opening takes the current row's date and closes the dialog only when the callback reports
 * success. Nothing here is compiled unless MAROVEL_HISTORY is defined.
 */
#ifdef MAROVEL_HISTORY

#include "ui/uniKaisai.h"

#include "history/HistoryImport.h"
#include "ui/HistoryRepairUi.h"
#include "ui/Prompter.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace marovel::ui {
namespace {

// Joins the items with '・'; no items give an empty string.
QString joined(const std::vector<std::string>& items)
{
    QStringList list;
    for (const auto& item : items)
        list << QString::fromStdString(item);
    return list.join(u"・"_qs);
}

// Returns a new item, which the table takes over through setItem.
QTableWidgetItem* cell(const QString& text, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment);
    return item;
}

}  // namespace

TfrmKaisai::TfrmKaisai(QWidget* parent, std::filesystem::path dataFolder, Prompter& prompter, OpenDay openDay)
    : QDialog(parent), dataFolder_(std::move(dataFolder)), prompter_(prompter), openDay_(std::move(openDay))
{
    setObjectName(u"frmKaisai"_qs);
    setWindowTitle(u"過去の開催"_qs);
    resize(520, 360);

    // Four columns: date, courses, race count and races with outcomes; only the course column
    // stretches.
    grdDays = new QTableWidget(0, 4, this);
    grdDays->setObjectName(u"grdDays"_qs);
    grdDays->setHorizontalHeaderLabels({u"開催日"_qs, u"競馬場"_qs, u"レース数"_qs, u"結果判明"_qs});
    grdDays->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdDays->setSelectionMode(QAbstractItemView::SingleSelection);
    grdDays->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdDays->verticalHeader()->hide();
    grdDays->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // Return and a double-click both arrive as activation.
    connect(grdDays, &QAbstractItemView::activated, this, [this] { openSelected(); });

    lblNotice = new QLabel(this);
    lblNotice->setObjectName(u"lblNotice"_qs);
    lblNotice->setWordWrap(true);
    lblNotice->hide();

    btnOpen = new QPushButton(u"開く(&O)"_qs, this);
    btnOpen->setObjectName(u"btnOpen"_qs);
    auto* btnClose = new QPushButton(u"閉じる"_qs, this);
    btnClose->setObjectName(u"btnClose"_qs);
    // No default button: Return on the list already opens the day, and must do so once.
    btnOpen->setAutoDefault(false);
    btnClose->setAutoDefault(false);
    connect(btnOpen, &QPushButton::clicked, this, &TfrmKaisai::openSelected);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(u"開いた日のレースデータが読み込まれます。"_qs, this), 1);
    buttons->addWidget(btnOpen);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grdDays, 1);
    layout->addWidget(lblNotice);
    layout->addLayout(buttons);
}

void TfrmKaisai::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Cleared before refresh, so the notice holds only what reads since this showing reported.
    notice_.clear();
    refresh();
}

void TfrmKaisai::refresh()
{
    // The read gets a repair helper tied to this window.
    auto stored = ReadStoredDays(dataFolder_, WindowHistoryRepair(this));
    // The rows are dropped before the result is checked, so a failed read leaves an empty table
    // with 開く disabled.
    grdDays->setRowCount(0);
    if (!stored) {
        btnOpen->setEnabled(false);
        prompter_.error(this, QString::fromStdString(stored.error().message));
        return;
    }
    // Kept until the window closes: the read that healed the file says so, a later one not.
    if (!stored->notice.empty())
        notice_ += (notice_.isEmpty() ? u""_qs : u"\n"_qs) + QString::fromStdString(stored->notice);
    lblNotice->setText(notice_);
    lblNotice->setVisible(!notice_.isEmpty());
    // The latest day first: the one a punter most often goes back to.
    const auto& days = stored->days;
    grdDays->setRowCount(static_cast<int>(days.size()));
    for (int row = 0; row < grdDays->rowCount(); ++row) {
        // Rows run backwards through days: with 3 days, row 0 shows days[2] and row 2 shows
        // days[0].
        const StoredDayInfo& d = days[days.size() - 1 - static_cast<size_t>(row)];
        const auto right = Qt::AlignRight | Qt::AlignVCenter;
        grdDays->setItem(row, 0, cell(QString::fromStdString(d.day)));
        grdDays->setItem(row, 1, cell(joined(d.courses)));
        grdDays->setItem(row, 2, cell(QString::number(d.races), right));
        grdDays->setItem(row, 3, cell(QString::number(d.racesWithOutcomes), right));
    }
    // The rebuilt items have plain fonts, so the bold mark for the shown day is applied again.
    setShownDay(shownDay_);
    grdDays->resizeColumnToContents(0);
    btnOpen->setEnabled(!days.empty());
    // Selecting row 0 makes it current, so Return or 開く opens the top day.
    if (!days.empty())
        grdDays->selectRow(0);
}

void TfrmKaisai::setShownDay(const QString& date)
{
    shownDay_ = date;
    for (int row = 0; row < grdDays->rowCount(); ++row) {
        // A row matches only when its date text equals date exactly; an empty date bolds no row,
        // which clears the mark.
        const bool shown = !date.isEmpty() && grdDays->item(row, 0) && grdDays->item(row, 0)->text() == date;
        for (int column = 0; column < grdDays->columnCount(); ++column) {
            QTableWidgetItem* item = grdDays->item(row, column);
            if (!item)
                continue;
            QFont font = item->font();
            font.setBold(shown);
            item->setFont(font);
            item->setToolTip(shown ? u"表示中の開催日です。"_qs : QString());
        }
    }
}

int TfrmKaisai::shownRow() const
{
    // The bold font in column 0 is the only record of the mark, and the first bold row is
    // returned.
    for (int row = 0; row < grdDays->rowCount(); ++row)
        if (const QTableWidgetItem* item = grdDays->item(row, 0); item && item->font().bold())
            return row;
    return -1;
}

QString TfrmKaisai::selectedDate() const
{
    const int row = grdDays->currentRow();
    const QTableWidgetItem* item = row < 0 ? nullptr : grdDays->item(row, 0);
    // No current row, or no item in it, gives an empty string.
    return item ? item->text() : QString();
}

void TfrmKaisai::openSelected()
{
    const QString date = selectedDate();
    if (date.isEmpty())
        return;
    // A false result keeps the dialog open on the same list.
    if (openDay_(date))
        accept();
}

}  // namespace marovel::ui

#endif
