// The history in the main window: the past race days window reopening an earlier day, the track
// record window showing the history's own summary, their shortcuts, and the import's history
// notice in the status bar; a damaged history rebuilt by whichever window meets it first.

#include "UiTestSupport.h"

#include "../history/HistoryTestSupport.h"

#include "history/HistoryImport.h"
#include "racedata/FileIo.h"
#include "racedata/SampleArchives.h"
#include "racedata/SampleDay.h"
#include "ui/RecordChart.h"
#include "ui/uniKaisai.h"
#include "ui/uniSeiseki.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>

using namespace marovel;
using namespace marovel::test;
namespace fs = std::filesystem;

class HistoryWindowsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Sandbox> box_;
    std::unique_ptr<RecordingPrompter> prompter_;
    int beeps_ = 0;
    QString cardA_, cardB_;  // 2026-12-13 with 3 races, 2026-12-20 with 5

    std::unique_ptr<TfrmMarovel> open(const QStringList& arguments = {})
    {
        auto environment = box_->environment(*prompter_, beeps_);
        environment.arguments = arguments;
        auto w = std::make_unique<TfrmMarovel>(environment);
        w->show();
        if (!QTest::qWaitFor([&] { return w->hasStarted(); }))
            QTest::qFail("the window did not start", __FILE__, __LINE__);
        QTest::qWait(0);
        return w;
    }
    static void activate(QWidget& w)
    {
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
    }
    // The sample day moved to another date: its race lines, the odds lines' keys and the names.
    static SampleDay onDate(SampleDay day, const char* yyyymmdd)
    {
        for (size_t k = 0; k < day.raceLines.size(); ++k) {
            putText(day.raceLines[k], layout::race::RaceDate, yyyymmdd);
            putText(day.oddsLines[k], layout::odds::RaceKey, day.raceLines[k].substr(0, 22));
        }
        day.dateYymmdd = std::string(yyyymmdd).substr(2);
        return day;
    }
    QString write(const SampleDay& day, const QString& folder)
    {
        const auto written = WriteSampleArchives(day, toPath(box_->path(folder)), false);
        if (!written)
            qFatal("%s", written.error().message.c_str());
        return QString::fromStdString(written->raceCard.string());
    }
    // Both days imported through the window, the later one on display.
    std::unique_ptr<TfrmMarovel> openOnTwoDays()
    {
        auto w = open();
        w->ImportArchive(cardA_);
        w->ImportArchive(cardB_);
        if (!prompter_->errors.isEmpty())
            qWarning("%s", qPrintable(prompter_->errors.join(u"\n"_qs)));
        return w;
    }
    static QString cell(const QTableWidget& t, int row, int column)
    {
        const QTableWidgetItem* item = t.item(row, column);
        return item ? item->text() : QString();
    }

private slots:
    void init()
    {
        box_ = std::make_unique<Sandbox>();
        prompter_ = std::make_unique<RecordingPrompter>();
        beeps_ = 0;
        cardA_ = write(onDate(MakeSampleDay({.seed = 1, .races = 3}), "20261213"), u"a"_qs);
        cardB_ = write(onDate(MakeSampleDay({.seed = 2, .races = 5}), "20261220"), u"b"_qs);
        fs::copy(toPath(box_->path(u"a/Data"_qs)), box_->dataFolder() / "Data", fs::copy_options::recursive);
    }

    // Ctrl+L lists both days, the latest first; opening the earlier one restores it into the
    // folder by the import's commit and shows its race 0.
    void reopenEarlierDay()
    {
        auto w = openOnTwoDays();
        QVERIFY(prompter_->errors.isEmpty());
        QCOMPARE(w->raceDay().raceCount, 5);
        activate(*w);
        QTest::keyClick(w.get(), Qt::Key_L, Qt::ControlModifier);
        ui::TfrmKaisai* days = w->pastDaysWindow();
        QVERIFY(days);
        QTRY_VERIFY(days->isVisible());
        auto* grid = child<QTableWidget>(*days, "grdDays");
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(cell(*grid, 0, 0), u"2026-12-20"_qs);
        QCOMPARE(cell(*grid, 1, 0), u"2026-12-13"_qs);
        QCOMPARE(cell(*grid, 1, 2), u"3"_qs);

        grid->selectRow(1);
        QTest::mouseClick(child<QPushButton>(*days, "btnOpen"), Qt::LeftButton);
        QVERIFY2(prompter_->errors.isEmpty(), qPrintable(prompter_->errors.join(u"\n"_qs)));
        QVERIFY(!days->isVisible());
        QCOMPARE(w->raceDay().raceCount, 3);
        QCOMPARE(w->currentRace(), 0);
        RaceDayData onDisk;
        QVERIFY(LoadDataSet(onDisk, box_->dataFolder()));
        QCOMPARE(onDisk.raceCount, 3);
        // Reopening does not record the day again: still two days, the earlier one unchanged.
        const auto stored = ReadStoredDays(box_->dataFolder(), {ImportArchive});
        QVERIFY(stored.has_value());
        QCOMPARE(stored->days.size(), size_t(2));

        // Return on the list opens the selected day, once.
        w->OpenPastDays();
        QTRY_VERIFY(days->isVisible());
        grid->setFocus();
        grid->selectRow(0);
        QTest::keyClick(grid, Qt::Key_Return);
        QVERIFY(prompter_->errors.isEmpty());
        QCOMPARE(w->raceDay().raceCount, 5);
        QVERIFY(!days->isVisible());
    }

    // A day the history does not hold is an error through the prompter; the race day stays.
    void missingDayIsAnError()
    {
        auto w = openOnTwoDays();
        QVERIFY(!w->OpenPastDay(u"2020-01-04"_qs));
        QCOMPARE(prompter_->errors, QStringList(u"2020-01-04のレースデータは履歴にありません。"_qs));
        QCOMPARE(w->raceDay().raceCount, 5);
    }

    // Ctrl+E shows the history's summary for the chosen range and mode, the same counts as the
    // core's record; payouts are said to be missing, and the chart has the favourite's line.
    void trackRecordShowsTheCoreSummary()
    {
        auto w = openOnTwoDays();
        activate(*w);
        QTest::keyClick(w.get(), Qt::Key_E, Qt::ControlModifier);
        ui::TfrmSeiseki* record = w->trackRecordWindow();
        QVERIFY(record);
        QTRY_VERIFY(record->isVisible());
        record->resize(640, 820);

        const auto check = [&](const char* from, const char* to, PlanMode mode) {
            const auto expected = ReadTrackRecord(box_->dataFolder(), from, to, mode, {ImportArchive});
            QVERIFY(expected.has_value());
            const TrackRecordSummary& s = expected->summary;
            QVERIFY(record->summary().has_value());
            QCOMPARE(record->summary()->races, s.races);
            auto* bets = child<QTableWidget>(*record, "grdBets");
            for (BetKind kind : BetKinds) {
                const VerdictCounts& c = s.bets[static_cast<size_t>(kind)];
                const int row = static_cast<int>(kind);
                QCOMPARE(bets->verticalHeaderItem(row)->text(), QString::fromUtf8(BetKindLabel(kind).data()));
                QCOMPARE(cell(*bets, row, 0), QString::number(c.count(BetVerdict::Hit)));
                QCOMPARE(cell(*bets, row, 1), QString::number(c.count(BetVerdict::Miss)));
                QCOMPARE(cell(*bets, row, 2), QString::number(c.count(BetVerdict::Void)));
                QCOMPARE(cell(*bets, row, 3), QString::number(c.count(BetVerdict::Unknown)));
                QCOMPARE(cell(*bets, row, 4), QString::number(c.count(BetVerdict::None)));
                const RaceRate& r = s.betRates[static_cast<size_t>(kind)];
                QCOMPARE(cell(*bets, row, 5), QString::fromStdString(RateText(r.hits, r.races)));
            }
            auto* finishes = child<QTableWidget>(*record, "grdFinishes");
            const auto rateCell = [](const RaceRate& r) { return QString::fromStdString(RateText(r.hits, r.races)); };
            QCOMPARE(cell(*finishes, 0, 2), rateCell(s.pick1Rates.within[2]));
            QCOMPARE(cell(*finishes, 1, 0), rateCell(s.favouriteRates.within[0]));
            auto* byType = child<QTableWidget>(*record, "grdByType");
            QCOMPARE(byType->rowCount(), int(s.byType.size()));
            QCOMPARE(cell(*byType, 0, 0), rateCell(s.byType[0].top3));
            auto* chart = child<ui::RecordChart>(*record, "chart");
            QCOMPARE(chart->bars().size(), s.byType.size());
            QCOMPARE(chart->reference(), RateOf(s.favouriteRates.within[2].hits, s.favouriteRates.within[2].races));
            const QString headline = child<QLabel>(*record, "lblHeadline")->text();
            QVERIFY(headline.contains(u"%1レース"_qs.arg(s.races)));
            QVERIFY2(
                headline.contains(
                    u"%1 %2"_qs.arg(QString::fromUtf8(RacesWithOutcomesLabel.data(), RacesWithOutcomesLabel.size()))
                        .arg(s.racesWithOutcomes)),
                qPrintable(headline));
        };
        check("", "", PlanMode::Standard);
        QCOMPARE(record->summary()->races, 8);
        QCOMPARE(child<QLabel>(*record, "lblNoPayouts")->text(),
                 u"払戻金はデータにないため、回収率は出していません。"_qs);
        // Every verdict is explained, in the legend and on its column, and so is the base of the rates.
        const QString legend = child<QLabel>(*record, "lblLegend")->text();
        auto* bets = child<QTableWidget>(*record, "grdBets");
        for (size_t c = 0; c < BetVerdicts.size(); ++c) {
            const QString label = QString::fromUtf8(VerdictLabel(BetVerdicts[c]).data());
            const QString meaning = QString::fromUtf8(VerdictMeaning(BetVerdicts[c]).data());
            QCOMPARE(bets->horizontalHeaderItem(int(c))->text(), label);
            QCOMPARE(bets->horizontalHeaderItem(int(c))->toolTip(), meaning);
            QVERIFY2(legend.contains(u"<b>%1</b>: %2"_qs.arg(label, meaning)), qPrintable(legend));
        }
        QVERIFY(child<QLabel>(*record, "lblRateBasis")
                    ->text()
                    .remove(u'\n')
                    .startsWith(QString::fromStdString(RateBasisNote())));

        // The earlier day alone, in the filter mode.
        child<QComboBox>(*record, "cmbMode")->setCurrentIndex(1);
        child<QCheckBox>(*record, "chkAll")->setChecked(false);
        child<QDateEdit>(*record, "dtFrom")->setDate(QDate(2026, 12, 13));
        child<QDateEdit>(*record, "dtTo")->setDate(QDate(2026, 12, 13));
        check("2026-12-13", "2026-12-13", PlanMode::Filter);
        QCOMPARE(record->summary()->races, 3);

        child<QCheckBox>(*record, "chkAll")->setChecked(true);
        child<QComboBox>(*record, "cmbChart")->setCurrentIndex(1);
        QCOMPARE(child<ui::RecordChart>(*record, "chart")->bars().size(), PointsBands().size());
        QVERIFY(prompter_->errors.isEmpty());
        QTest::qWait(50);
        QVERIFY(record->grab().save(screenshotPath(u"track-record"_qs)));
    }

    // The chart's texts stay clear of each other and of the reference line, whatever the rates:
    // a value just under the line, the legend under bars of every height, counts in four digits.
    void chartTextsNeverOverlap()
    {
        ui::RecordChart chart;
        const std::vector<std::vector<double>> rateSets{{0.55, 0.61, 0.722, 0.786, 0.79},
                                                        {0.1, 0.2, 0.3, 0.4},
                                                        {1.0, 0.99, 0.0, 0.5},
                                                        {0.78, 0.8, 0.77, 0.79, 0.81}};
        for (const QSize size : {QSize(320, 200), QSize(420, 240), QSize(900, 300)})
            for (const double reference : {0.789, 0.0, 1.0, 0.3})
                for (const auto& rates : rateSets) {
                    std::vector<ui::ChartBar> bars;
                    for (size_t i = 0; i < rates.size(); ++i)
                        bars.push_back({u"25以上"_qs, rates[i], u"%1/%2"_qs.arg(1234 + i).arg(5678)});
                    bars.push_back({u"D"_qs, std::nullopt, u"0/0"_qs});
                    chart.resize(size);
                    chart.setBars(u"◎の合計P別 複勝率"_qs, bars, reference, u"1番人気の複勝率 78.9% (311/394)"_qs);
                    const auto g = chart.geometry();
                    const QString where = u"%1x%2 reference %3 first rate %4"_qs.arg(size.width())
                                              .arg(size.height())
                                              .arg(reference)
                                              .arg(rates[0]);
                    QVERIFY2(g.referenceY.has_value(), qPrintable(where));
                    QVERIFY2(QRectF(chart.rect()).contains(g.legendText), qPrintable(where));
                    for (size_t i = 0; i < bars.size(); ++i) {
                        for (const QRectF& text : {g.legendText, g.title})
                            for (const QRectF& other : {g.bodies[i], g.values[i], g.labels[i]})
                                QVERIFY2(!text.intersects(other), qPrintable(where));
                        if (i + 1 < bars.size()) {
                            QVERIFY2(!g.labels[i].intersects(g.labels[i + 1]), qPrintable(where));
                            QVERIFY2(!g.values[i].intersects(g.values[i + 1]), qPrintable(where));
                        }
                        if (g.values[i].isEmpty())
                            continue;
                        QVERIFY2(*g.referenceY < g.values[i].top() - 1 || *g.referenceY > g.values[i].bottom() + 1,
                                 qPrintable(where + u" value %1"_qs.arg(i)));
                        QVERIFY2(g.values[i].bottom() <= g.bodies[i].top(), qPrintable(where));
                    }
                }
    }

    // A damaged history is set aside on import, and the status bar says so once.
    void importShowsHistoryNotice()
    {
        QVERIFY(writeFileAtomic(box_->dataFolder() / "history.sqlite", std::string(4096, 'x')).has_value());
        auto w = open();
        w->ImportArchive(cardA_);
        QVERIFY(prompter_->errors.isEmpty());
        QCOMPARE(w->currentRace(), 0);
        QVERIFY(!w->statusBar()->currentMessage().isEmpty());
        bool setAside = false;
        for (const auto& entry : fs::directory_iterator(box_->dataFolder()))
            setAside |= entry.path().filename().string().starts_with("history.sqlite.broken-");
        QVERIFY(setAside);
        // The next import has nothing to say.
        w->ImportArchive(cardB_);
        QCOMPARE(w->statusBar()->currentMessage(), QString());
    }

    // Whichever history window meets a damaged file first rebuilds it from History/ and says so,
    // with every day and race back; a read later in the same window keeps the notice.
    void windowsRebuildADamagedHistory()
    {
        const auto damage = [&] {
            QVERIFY(writeFileAtomic(box_->dataFolder() / "history.sqlite", std::string(4096, 'x')).has_value());
        };
        auto w = openOnTwoDays();
        damage();
        w->OpenPastDays();
        ui::TfrmKaisai* days = w->pastDaysWindow();
        QTRY_VERIFY(days->isVisible());
        QCOMPARE(child<QTableWidget>(*days, "grdDays")->rowCount(), 2);
        auto* notice = child<QLabel>(*days, "lblNotice");
        QVERIFY2(notice->text().contains(u"書庫から作り直しました（2日分）。"_qs), qPrintable(notice->text()));
        days->refresh();
        QVERIFY(notice->text().contains(u"書庫から作り直しました"_qs));
        days->close();

        damage();
        w->OpenTrackRecord();
        ui::TfrmSeiseki* record = w->trackRecordWindow();
        QTRY_VERIFY(record->isVisible());
        QCOMPARE(record->summary()->races, 8);
        const QString said = child<QLabel>(*record, "lblNotice")->text();
        QVERIFY2(said.contains(u"書庫から作り直しました（2日分）。"_qs), qPrintable(said));
        QVERIFY(prompter_->errors.isEmpty());
    }

    // A history that cannot be read at all: Ctrl+L says so once.
    void unusableHistoryIsSaidOnce()
    {
        auto w = openOnTwoDays();
        const fs::path file = box_->dataFolder() / "history.sqlite";
        fs::remove(file);
        fs::create_directories(file);
        activate(*w);
        QTest::keyClick(w.get(), Qt::Key_L, Qt::ControlModifier);
        QTRY_VERIFY(w->pastDaysWindow() && w->pastDaysWindow()->isVisible());
        QTest::qWait(50);
        QCOMPARE(prompter_->errors.size(), 1);
    }

    // The past days window, open during an import, lists the new day at once and marks the day
    // on display; opening an earlier day moves the mark.
    void pastDaysFollowTheImport()
    {
        auto w = open();
        w->ImportArchive(cardA_);
        w->OpenPastDays();
        ui::TfrmKaisai* days = w->pastDaysWindow();
        QTRY_VERIFY(days->isVisible());
        auto* grid = child<QTableWidget>(*days, "grdDays");
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(days->shownRow(), 0);
        w->ImportArchive(cardB_);
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(cell(*grid, 0, 0), u"2026-12-20"_qs);
        QCOMPARE(days->shownRow(), 0);
        QVERIFY(w->OpenPastDay(u"2026-12-13"_qs));
        w->OpenPastDays();
        QTRY_VERIFY(days->isVisible());
        QCOMPARE(days->shownRow(), 1);
    }

    // An archive given at start whose import had something to say: the status bar still says it
    // after the start has read the day, and the whole notice is told once in a box.
    void startArchiveNoticeStays()
    {
        QVERIFY(writeFileAtomic(box_->dataFolder() / "history.sqlite", std::string(4096, 'x')).has_value());
        auto w = open({cardA_});
        QCOMPARE(w->raceDay().raceCount, 3);
        QVERIFY2(w->statusBar()->currentMessage().contains(u"history.sqlite.broken-"_qs),
                 qPrintable(w->statusBar()->currentMessage()));
        QCOMPARE(prompter_->informations.size(), 1);
        QVERIFY(prompter_->informations.front().endsWith(u"書庫から作り直しました（0日分）。"_qs));
    }
};

MAROVEL_DESKTOP_TEST_MAIN(HistoryWindowsTest)
#include "HistoryWindowsTest.moc"
