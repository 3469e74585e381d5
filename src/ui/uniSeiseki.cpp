/*
 * Shows the track record for a chosen period and mode, and is compiled only when MAROVEL_HISTORY
 * is defined. refresh() reads the record with ReadTrackRecord, keeps its summary in summary_, and
 * fills four tables and a bar chart from it. showEvent clears notice_, sets the date range from
 * the stored days when the whole period is checked, and then refreshes. Later changes to the
 * period, dates or mode refresh again, while the chart choice only redraws from summary_. filling_
 * keeps dates set by code from starting reads.
 */
#ifdef MAROVEL_HISTORY

#include "ui/uniSeiseki.h"

#include "history/HistoryImport.h"
#include "ui/HistoryRepairUi.h"
#include "ui/Prompter.h"
#include "ui/RecordChart.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace marovel::ui {
namespace {

// Used to display the dates, to format the bounds passed to ReadTrackRecord, and to parse the
// stored days back into dates.
constexpr auto DateFormat = "yyyy-MM-dd";
const QString RateColumn = u"的中率（的中/結果が分かったレース）"_qs;

QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
QString rateText(int part, int whole) { return qs(RateText(part, whole)); }

// A read-only table with no selection or focus, sized to its contents and never stretched wider
// than its hint. It never scrolls vertically; fillTables sets its height to fit every row.
QTableWidget* makeTable(QWidget* parent, const char* name, const QStringList& columns, const QStringList& rows)
{
    auto* t = new QTableWidget(static_cast<int>(rows.size()), static_cast<int>(columns.size()), parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setHorizontalHeaderLabels(columns);
    t->setVerticalHeaderLabels(rows);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::NoSelection);
    t->setFocusPolicy(Qt::NoFocus);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    t->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return t;
}

// Each call makes a new right-aligned item; setItem deletes any item already in that cell.
void put(QTableWidget* t, int row, int column, const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    t->setItem(row, column, item);
}

}  // namespace

TfrmSeiseki::TfrmSeiseki(QWidget* parent, std::filesystem::path dataFolder, Prompter& prompter)
    : QDialog(parent), dataFolder_(std::move(dataFolder)), prompter_(prompter)
{
    setObjectName(u"frmSeiseki"_qs);
    setWindowTitle(u"成績"_qs);

    chkAll = new QCheckBox(u"全期間"_qs, this);
    chkAll->setObjectName(u"chkAll"_qs);
    // The whole period starts checked, so the date edits stay disabled until it is unchecked.
    chkAll->setChecked(true);
    dtFrom = new QDateEdit(this);
    dtFrom->setObjectName(u"dtFrom"_qs);
    dtTo = new QDateEdit(this);
    dtTo->setObjectName(u"dtTo"_qs);
    for (QDateEdit* edit : {dtFrom, dtTo}) {
        edit->setDisplayFormat(QString::fromLatin1(DateFormat));
        edit->setCalendarPopup(true);
        edit->setEnabled(false);
        edit->setDate(QDate::currentDate());
    }
    cmbMode = new QComboBox(this);
    cmbMode->setObjectName(u"cmbMode"_qs);
    // refresh maps index 1 to PlanMode::Filter and any other index to PlanMode::Standard.
    cmbMode->addItems({u"標準モード"_qs, u"逃げ穴フィルターモード"_qs});
    cmbChart = new QComboBox(this);
    cmbChart->setObjectName(u"cmbChart"_qs);
    cmbChart->addItems({u"◎のタイプ別 複勝率"_qs, u"◎の合計P別 複勝率"_qs});

    lblHeadline = new QLabel(this);
    lblHeadline->setObjectName(u"lblHeadline"_qs);
    lblNotice = new QLabel(this);
    lblNotice->setObjectName(u"lblNotice"_qs);
    lblNotice->setWordWrap(true);
    lblNotice->hide();

    QStringList verdictColumns;
    QStringList legend;
    // Each verdict gets one column. The legend escapes only the meaning text as HTML, because the
    // legend label is rich text.
    for (BetVerdict v : BetVerdicts) {
        verdictColumns << qs(VerdictLabel(v));
        legend << u"<b>%1</b>: %2"_qs.arg(qs(VerdictLabel(v)), qs(VerdictMeaning(v)).toHtmlEscaped());
    }
    // Appends the rate column after the verdict columns. fillTables writes each kind to row
    // static_cast<int>(kind), so this row order must follow BetKind's values.
    grdBets = makeTable(
        this, "grdBets", verdictColumns << RateColumn,
        {qs(BetKindLabel(BetKind::Quinella)), qs(BetKindLabel(BetKind::Exacta)), qs(BetKindLabel(BetKind::Trifecta))});
    for (size_t c = 0; c < BetVerdicts.size(); ++c)
        grdBets->horizontalHeaderItem(static_cast<int>(c))->setToolTip(qs(VerdictMeaning(BetVerdicts[c])));
    // The rate column's index equals the number of verdicts, directly after the last verdict
    // column.
    grdBets->horizontalHeaderItem(static_cast<int>(BetVerdicts.size()))->setToolTip(qs(RateBasisNote()));
    lblLegend = new QLabel(legend.join(u"<br>"_qs), this);
    lblLegend->setObjectName(u"lblLegend"_qs);
    lblLegend->setTextFormat(Qt::RichText);
    // fillTables puts pick1Rates in row 0 and favouriteRates in row 1. Column c shows within[c].
    grdFinishes = makeTable(this, "grdFinishes", {u"勝率"_qs, u"連対率"_qs, u"複勝率"_qs}, {u"◎"_qs, u"1番人気"_qs});
    const QString placesTips[] = {u"1着が分かったレースのうち、1着だった割合"_qs,
                                  u"1〜2着が分かったレースのうち、2着以内だった割合"_qs,
                                  u"1〜3着が分かったレースのうち、3着以内だった割合"_qs};
    for (int c = 0; c < 3; ++c)
        grdFinishes->horizontalHeaderItem(c)->setToolTip(placesTips[c]);
    // Both group tables start empty; fillTables sets their rows and row labels from the summary.
    grdByType = makeTable(this, "grdByType", {u"◎のタイプ別 複勝率"_qs}, {});
    grdByPoints = makeTable(this, "grdByPoints", {u"◎の合計P別 複勝率"_qs}, {});
    for (QTableWidget* t : {grdByType, grdByPoints})
        t->horizontalHeaderItem(0)->setToolTip(placesTips[2]);
    // Lines broken by hand: wrapped labels would make the window's least height a guess.
    QStringList basis;
    for (std::string_view part : RateBasisParts)
        basis << qs(part);
    // RateCountsNote is appended directly after the last part, with no separator added.
    lblRateBasis = new QLabel(basis.join(u"\n"_qs) + qs(RateCountsNote), this);
    lblRateBasis->setObjectName(u"lblRateBasis"_qs);
    chart = new RecordChart(this);
    chart->setObjectName(u"chart"_qs);
    auto* lblNoPayouts = new QLabel(u"払戻金はデータにないため、回収率は出していません。"_qs, this);
    lblNoPayouts->setObjectName(u"lblNoPayouts"_qs);

    auto* controls = new QHBoxLayout;
    controls->addWidget(new QLabel(u"期間"_qs, this));
    controls->addWidget(chkAll);
    controls->addWidget(dtFrom);
    controls->addWidget(new QLabel(u"〜"_qs, this));
    controls->addWidget(dtTo);
    controls->addSpacing(12);
    controls->addWidget(cmbMode);
    controls->addStretch(1);
    auto* groups = new QHBoxLayout;
    groups->addWidget(grdByType);
    groups->addWidget(grdByPoints);
    groups->addStretch(1);
    auto* chartRow = new QHBoxLayout;
    chartRow->addWidget(new QLabel(u"グラフ"_qs, this));
    chartRow->addWidget(cmbChart);
    chartRow->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    // Never smaller than its contents, so that nothing is drawn over the chart's labels.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    layout->addLayout(controls);
    layout->addWidget(lblHeadline);
    layout->addWidget(grdBets);
    layout->addWidget(lblLegend);
    layout->addWidget(grdFinishes);
    layout->addLayout(groups);
    layout->addWidget(lblRateBasis);
    layout->addLayout(chartRow);
    layout->addWidget(chart, 1);
    layout->addWidget(lblNoPayouts);
    layout->addWidget(lblNotice);

    const auto changed = [this] {
        if (!filling_)
            refresh();
    };
    connect(chkAll, &QCheckBox::toggled, this, [this, changed](bool all) {
        dtFrom->setEnabled(!all);
        dtTo->setEnabled(!all);
        changed();
    });
    connect(dtFrom, &QDateEdit::dateChanged, this, changed);
    connect(dtTo, &QDateEdit::dateChanged, this, changed);
    connect(cmbMode, &QComboBox::currentIndexChanged, this, changed);
    // Changing the chart only redraws it from the kept summary; it starts no new read.
    connect(cmbChart, &QComboBox::currentIndexChanged, this, [this] { fillChart(); });
}

void TfrmSeiseki::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Notices collect in notice_ for one showing: each later refresh adds to it until the next
    // show.
    notice_.clear();
    // A whole-history window offers the stored days' span when a range is wanted.
    if (chkAll->isChecked()) {
        auto stored = ReadStoredDays(dataFolder_, WindowHistoryRepair(this));
        if (stored)
            AddNoticeLine(notice_, stored->notice); // the read that healed the file says so, not the next
        if (stored && !stored->days.empty()) {
            // Without filling_, each setDate would start a full read; the single refresh below
            // reads once. If the read fails or finds no days, the dates stay as they were.
            filling_ = true;
            dtFrom->setDate(QDate::fromString(QString::fromStdString(stored->days.front().day), QString::fromLatin1(DateFormat)));
            dtTo->setDate(QDate::fromString(QString::fromStdString(stored->days.back().day), QString::fromLatin1(DateFormat)));
            filling_ = false;
        }
    }
    refresh();
}

void TfrmSeiseki::refresh()
{
    const bool all = chkAll->isChecked();
    // With 全期間 both bounds are passed as empty strings.
    const std::string from = all ? std::string() : dtFrom->date().toString(QString::fromLatin1(DateFormat)).toStdString();
    const std::string to = all ? std::string() : dtTo->date().toString(QString::fromLatin1(DateFormat)).toStdString();
    const PlanMode mode = cmbMode->currentIndex() == 1 ? PlanMode::Filter : PlanMode::Standard;
    const QString range = all ? u"全期間"_qs : QString::fromStdString(from) + u"〜"_qs + QString::fromStdString(to);

    auto record = ReadTrackRecord(dataFolder_, from, to, mode, WindowHistoryRepair(this));
    // On failure the summary is dropped and the tables are zeroed from a default summary.
    // fillChart, reached through fillTables, then empties the chart. The headline shows only the
    // range, the error goes to the prompter, and the notice label is left as it was.
    if (!record) {
        summary_.reset();
        fillTables(TrackRecordSummary{});
        lblHeadline->setText(u"成績 "_qs + range);
        prompter_.error(this, QString::fromStdString(record.error().message));
        return;
    }
    summary_ = record->summary;
    AddNoticeLine(notice_, record->notice);
    lblNotice->setText(QString::fromStdString(notice_));
    lblNotice->setVisible(!notice_.empty());
    // Shows the range, the mode's text, the race count, and how many of those races have known
    // outcomes.
    lblHeadline->setText(u"成績 %1（%2）: %3レース（うち%4 %5）"_qs.arg(range, cmbMode->currentText())
                             .arg(summary_->races)
                             .arg(qs(RacesWithOutcomesLabel))
                             .arg(summary_->racesWithOutcomes));
    fillTables(*summary_);
}

void TfrmSeiseki::fillTables(const TrackRecordSummary& s)
{
    for (BetKind kind : BetKinds) {
        const int row = static_cast<int>(kind);
        const VerdictCounts& c = s.bets[static_cast<size_t>(kind)];
        int column = 0;
        for (BetVerdict v : BetVerdicts)
            put(grdBets, row, column++, QString::number(c.count(v)));
        const RaceRate& r = s.betRates[static_cast<size_t>(kind)];
        put(grdBets, row, column, rateText(r.hits, r.races));
    }
    // Row 0 is ◎ and row 1 is the favourite, matching the row labels set in the constructor.
    const PlaceRates* who[] = {&s.pick1Rates, &s.favouriteRates};
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column) {
            const RaceRate& r = who[row]->within[static_cast<size_t>(column)];
            put(grdFinishes, row, column, rateText(r.hits, r.races));
        }
    const auto groups = [](QTableWidget* t, const std::vector<GroupTop3>& rows) {
        // Rows and labels are rebuilt from the data each time, so a shorter list leaves no stale
        // rows.
        t->setRowCount(static_cast<int>(rows.size()));
        QStringList labels;
        for (size_t i = 0; i < rows.size(); ++i) {
            labels << QString::fromStdString(rows[i].label);
            put(t, static_cast<int>(i), 0, rateText(rows[i].top3.hits, rows[i].top3.races));
        }
        t->setVerticalHeaderLabels(labels);
    };
    groups(grdByType, s.byType);
    groups(grdByPoints, s.byPoints);
    for (QTableWidget* t : {grdBets, grdFinishes, grdByType, grdByPoints}) {
        t->resizeColumnsToContents();
        // Tall enough for every row, so that the tables never scroll.
        t->setFixedHeight(t->horizontalHeader()->height() + t->verticalHeader()->length() + 2 * t->frameWidth());
    }
    fillChart();
}

void TfrmSeiseki::fillChart()
{
    // With no summary the chart gets no bars and no reference line.
    if (!summary_) {
        chart->setBars(cmbChart->currentText(), {}, std::nullopt, {});
        return;
    }
    // Index 1 charts the groups by total points; any other index charts them by type.
    const auto& groups = cmbChart->currentIndex() == 1 ? summary_->byPoints : summary_->byType;
    std::vector<ChartBar> bars;
    for (const GroupTop3& g : groups)
        bars.push_back({QString::fromStdString(g.label), RateOf(g.top3.hits, g.top3.races),
                        u"%1/%2"_qs.arg(g.top3.hits).arg(g.top3.races)});
    // The favourite's top-3 rate, the same figure as grdFinishes' 複勝率 in row 1, is drawn as the
    // chart's reference line.
    const RaceRate& fav = summary_->favouriteRates.within[2];
    chart->setBars(cmbChart->currentText(), std::move(bars), RateOf(fav.hits, fav.races),
                   u"1番人気の複勝率 "_qs + rateText(fav.hits, fav.races));
}

}  // namespace marovel::ui

#endif
