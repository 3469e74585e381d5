// Manual popularity input in the race grid: the drop-down of the 人気 column, the user odds
// file written once every runner is ranked, the marks rebuilt at once, the empty entry, and the
// ranking restored when the race is shown again.

#include "UiTestSupport.h"

#include "index/UserOdds.h"
#include "ui/RaceGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>

using namespace marovel;
using namespace marovel::test;

class ManualPopularityTest : public QObject {
    Q_OBJECT

private:
    struct Window : OpenWindow {
        int race = -1;  // a race with picks and more runners than picks
    };

    static std::unique_ptr<Window> open()
    {
        auto window = std::make_unique<Window>();
        window->box.writeSampleDay(6);
        window->w = std::make_unique<TfrmMarovel>(window->box.environment(window->prompter, window->beeps));
        window->w->show();
        [&] { QTRY_COMPARE(window->w->currentRace(), 0); }();
        // A race with picks and more runners than picks, so that a new ranking can change who is picked.
        for (int k = 0; k < 6 && window->race < 0; ++k) {
            window->w->ShowRace(k);
            const PlannedRace* planned = window->w->plannedRace();
            if (planned->bets.eligible && planned->race.runners.size() > planned->bets.plan.picks.size())
                window->race = k;
        }
        return window;
    }

    static std::filesystem::path oddsFile(const Window& window)
    {
        return UserOddsPath(window.box.dataFolder(), window.w->plannedRace()->race.info);
    }
    static std::string section(const Window& window)
    {
        return UserOddsSection(window.w->plannedRace()->race.info);
    }

    // Every runner's rank in grid-row order, reversing the forecast order so that the marks move.
    static std::vector<int> reversedRanks(const TfrmMarovel& w)
    {
        const auto& runners = w.plannedRace()->race.runners;
        std::vector<int> ranks;
        for (const RaceViewRow& row : w.raceView()->rows) {
            const int horse = HorseNumberFromCell(row.cells[ColHorse]);
            ranks.push_back(static_cast<int>(runners.size()) + 1 - runners[horse - 1].popularity);
        }
        return ranks;
    }

    static void choose(TfrmMarovel& w, int row, const QString& entry)
    {
        ui::RaceGrid* grid = w.raceGrid();
        QVERIFY(grid->model()->setData(grid->model()->index(row, ColPopularity), entry, Qt::EditRole));
    }

    // Clears every cell, then ranks the rows one by one: the last choice completes the ranking.
    static void rankAll(TfrmMarovel& w, const std::vector<int>& ranks)
    {
        for (size_t r = 0; r < ranks.size(); ++r)
            choose(w, static_cast<int>(r), QString());
        for (size_t r = 0; r < ranks.size(); ++r)
            choose(w, static_cast<int>(r), QString::number(ranks[r]) + u"位"_qs);
    }

    static std::vector<std::string> markCells(const TfrmMarovel& w)
    {
        std::vector<std::string> marks;
        for (const RaceViewRow& row : w.raceView()->rows)
            marks.push_back(row.cells[ColMark]);
        return marks;
    }

private slots:
    // Only the manual mode makes the 人気 column editable; the filter mode does not touch it; no mode
    // selects ranges.
    void editingFollowsTheManualModeOnly()
    {
        auto window = open();
        TfrmMarovel& w = *window->w;
        auto* model = w.raceGrid()->model();
        const auto editable = [&](int column) { return bool(model->flags(model->index(0, column)) & Qt::ItemIsEditable); };
        QVERIFY(!editable(ColPopularity));
        w.ToggleFilterMode();
        QVERIFY(!editable(ColPopularity));
        w.ToggleUserOddsMode();
        QVERIFY(editable(ColPopularity));
        QVERIFY(!editable(ColName));
        QCOMPARE(w.raceGrid()->editTriggers(), ui::RaceGrid::PopularityEditTriggers);
        QCOMPARE(w.raceGrid()->selectionMode(), QAbstractItemView::SingleSelection);
        w.ToggleFilterMode();
        QVERIFY(editable(ColPopularity));
        w.ToggleUserOddsMode();
        QVERIFY(!editable(ColPopularity));
        QCOMPARE(w.raceGrid()->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(w.raceGrid()->selectionMode(), QAbstractItemView::SingleSelection);  // no range selection either way
    }

    // The drop-down offers the empty entry and 1位..n位 and writes the manual cell text.
    void dropDownWritesTheCell()
    {
        auto window = open();
        TfrmMarovel& w = *window->w;
        w.ToggleUserOddsMode();
        ui::RaceGrid* grid = w.raceGrid();
        const QModelIndex cell = grid->model()->index(0, ColPopularity);
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        auto* combo = grid->viewport()->findChild<QComboBox*>();
        QVERIFY(combo);
        const int runners = static_cast<int>(w.raceView()->rows.size());
        QCOMPARE(combo->count(), runners + 1);
        QCOMPARE(combo->itemText(0), QString());
        QCOMPARE(combo->itemText(runners), QString::number(runners) + u"位"_qs);
        combo->setCurrentIndex(3);
        emit combo->activated(3);
        QTRY_VERIFY(!grid->viewport()->findChild<QComboBox*>() || !grid->viewport()->findChild<QComboBox*>()->isVisible());
        QCOMPARE(w.raceView()->rows[0].cells[ColPopularity], std::string("<BR><P Align=\"center\">3位</p>"));
    }

    // Through the mouse: a click on a popularity cell opens its drop-down; closing it without a pick,
    // or leaving the cell, writes nothing even with every cell filled; the pick that completes the ranking saves it and
    // leaves no drop-down behind, on the same row or any other.
    void dropDownByMouse()
    {
        auto window = open();
        TfrmMarovel& w = *window->w;
        w.ToggleUserOddsMode();
        ui::RaceGrid* grid = w.raceGrid();
        const auto openCombos = [grid] {
            QList<QComboBox*> open;
            for (QComboBox* combo : grid->viewport()->findChildren<QComboBox*>())
                if (combo->isVisible())
                    open << combo;
            return open;
        };
        const QPoint cell = grid->visualRect(grid->model()->index(2, ColPopularity)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
        QTRY_COMPARE(openCombos().size(), 1);
        QComboBox* combo = openCombos().front();
        QTRY_VERIFY(combo->view()->isVisible());
        combo->hidePopup();
        QTRY_VERIFY(openCombos().isEmpty());
        QVERIFY(!std::filesystem::exists(oddsFile(*window)));
        // Moving to another cell with the list open commits the editor in Qt's eyes: no pick, no save.
        grid->setCurrentIndex(grid->model()->index(1, ColPopularity));
        grid->edit(grid->model()->index(1, ColPopularity));
        QTRY_COMPARE(openCombos().size(), 1);
        grid->setCurrentIndex(grid->model()->index(4, ColName));
        QTRY_VERIFY(openCombos().isEmpty());
        QVERIFY(!std::filesystem::exists(oddsFile(*window)));
        QTest::qWait(QApplication::doubleClickInterval() + 100);  // the next click is a click of its own

        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
        QTRY_COMPARE(openCombos().size(), 1);
        combo = openCombos().front();
        QTRY_VERIFY(combo->view()->isVisible());
        // A pick in the list: the list hides, then the entry is activated.
        combo->hidePopup();
        combo->setCurrentIndex(1);
        emit combo->activated(1);
        QTest::qWait(50);
        QVERIFY(openCombos().isEmpty());
        QVERIFY(std::filesystem::exists(oddsFile(*window)));
        QCOMPARE(w.raceView()->rows[2].cells[ColPopularity], std::string("<BR><P Align=\"center\">1位</p>"));
    }

    // The keyboard walks through the 人気 column without opening drop-downs: Down goes to the next
    // horse; F2, Enter or typing opens the drop-down of the current cell, and picks nothing.
    void keyboardOpensTheDropDownOnlyWhenAsked()
    {
        auto window = open();
        TfrmMarovel& w = *window->w;
        w.ToggleUserOddsMode();
        ui::RaceGrid* grid = w.raceGrid();
        // Typing reaches the window the user works in: the active one.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        grid->setFocus();
        const auto editing = [grid] {
            for (QComboBox* combo : grid->viewport()->findChildren<QComboBox*>())
                if (combo->isVisible())
                    return true;
            return false;
        };
        grid->setCurrentIndex(grid->model()->index(0, ColType));
        QTest::keyClick(grid, Qt::Key_Right);
        QCOMPARE(grid->currentIndex(), grid->model()->index(0, ColPopularity));
        QTest::qWait(20);
        QVERIFY(!editing());
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(grid->currentIndex(), grid->model()->index(1, ColPopularity));
        QVERIFY(!editing());

        const struct {
            const char* name;
            Qt::Key key;
        } openers[] = {{"F2", Qt::Key_F2}, {"Enter", Qt::Key_Return}, {"a digit", Qt::Key_3}};
        for (const auto& opener : openers) {
            QTest::keyClick(grid, Qt::Key_Down);
            const QModelIndex cell = grid->currentIndex();
            const std::string before = w.raceView()->rows[static_cast<size_t>(cell.row())].cells[ColPopularity];
            QTest::keyClick(grid, opener.key);
            // The key hands the cell to its drop-down editor.
            auto* combo = qobject_cast<QComboBox*>(QApplication::focusWidget());
            QVERIFY2(combo && combo->parent() == grid->viewport(), opener.name);
            QVERIFY2(combo->geometry().intersects(grid->visualRect(cell)), opener.name);
            QTRY_VERIFY2(combo->view()->isVisible(), opener.name);
            if (opener.key == Qt::Key_3)  // the typed rank is looked up in the open list, not yet picked
                QTRY_COMPARE(combo->view()->currentIndex().data().toString(), u"3位"_qs);
            combo->hidePopup();
            QTRY_VERIFY(!combo->isVisible());
            QCOMPARE(w.raceView()->rows[static_cast<size_t>(cell.row())].cells[ColPopularity], before);
            grid->setFocus();
        }
        QVERIFY(!std::filesystem::exists(oddsFile(*window)));
    }

    // Ranking every runner writes the race's OddsRank in horse-number order and moves the marks
    // at once; nothing is written before the last runner is ranked.
    void rankingEveryRunnerSavesAndRebuilds()
    {
        auto window = open();
        TfrmMarovel& w = *window->w;
        QVERIFY(window->race >= 0);
        w.ToggleUserOddsMode();
        const auto before = markCells(w);
        const std::vector<int> ranks = reversedRanks(w);
        for (size_t r = 0; r < ranks.size(); ++r)
            choose(w, static_cast<int>(r), QString());
        for (size_t r = 0; r < ranks.size(); ++r) {
            QVERIFY(!std::filesystem::exists(oddsFile(*window)));
            choose(w, static_cast<int>(r), QString::number(ranks[r]) + u"位"_qs);
        }
        QVERIFY(window->prompter.errors.isEmpty());
        std::vector<int> byHorse(ranks.size());
        for (size_t r = 0; r < ranks.size(); ++r)
            byHorse[HorseNumberFromCell(w.raceView()->rows[r].cells[ColHorse]) - 1] = ranks[r];
        std::string expected;
        for (int rank : byHorse)
            expected += (expected.empty() ? "" : ",") + std::to_string(rank);
        QCOMPARE(ReadOddsRank(oddsFile(*window), section(*window)).value_or("missing"), expected);
        for (size_t h = 0; h < byHorse.size(); ++h)
            QCOMPARE(w.plannedRace()->race.runners[h].popularity, byHorse[h]);
        QVERIFY(markCells(w) != before);
        QCOMPARE(markCells(w).size(), before.size());
    }

    // The empty entry clears its cell and nothing is saved or rebuilt; in manual mode without a
    // saved ranking the cells hold the forecast ranks, so refilling the cell completes a ranking.
    void emptyChoiceClearsAndSavesNothing()
    {
        auto window = open();
        TfrmMarovel& w = *window->w;
        w.ToggleUserOddsMode();
        const auto marks = markCells(w);
        const auto bets = w.plannedRace()->bets.plan.trifectaCodes;
        choose(w, 1, QString());
        QCOMPARE(w.raceView()->rows[1].cells[ColPopularity], std::string());
        QVERIFY(!AllPopularitiesEntered(*w.raceView()));
        QVERIFY(!std::filesystem::exists(oddsFile(*window)));
        QCOMPARE(markCells(w), marks);
        QCOMPARE(w.plannedRace()->bets.plan.trifectaCodes, bets);
        choose(w, 1, u"1位"_qs);
        QVERIFY(std::filesystem::exists(oddsFile(*window)));
    }

    // Leaving the race and coming back in manual mode brings back the ranking and its marks;
    // switching the mode off brings back the forecast ranks.
    void comingBackRestoresTheRanking()
    {
        auto window = open();
        TfrmMarovel& w = *window->w;
        const auto forecast = w.plannedRace()->race.runners;
        w.ToggleUserOddsMode();
        rankAll(w, reversedRanks(w));
        const auto ranked = w.plannedRace()->race.runners;
        const auto marks = markCells(w);
        w.ShowRace(window->race == 0 ? 1 : 0);
        w.ShowRace(window->race);
        for (size_t h = 0; h < ranked.size(); ++h)
            QCOMPARE(w.plannedRace()->race.runners[h].popularity, ranked[h].popularity);
        QCOMPARE(markCells(w), marks);
        w.ToggleUserOddsMode();
        for (size_t h = 0; h < forecast.size(); ++h)
            QCOMPARE(w.plannedRace()->race.runners[h].popularity, forecast[h].popularity);
    }

    // A user odds folder that cannot be made: the system's message, the ranking kept in memory.
    void saveFailureIsReported()
    {
        auto window = open();
        TfrmMarovel& w = *window->w;
        {
            QFile blocker(QString::fromStdString((window->box.dataFolder() / "UserOdds").string()));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        w.ToggleUserOddsMode();
        const std::vector<int> ranks = reversedRanks(w);
        rankAll(w, ranks);
        QCOMPARE(window->prompter.errors.size(), 1);
        const int horse = HorseNumberFromCell(w.raceView()->rows[0].cells[ColHorse]);
        QCOMPARE(w.plannedRace()->race.runners[horse - 1].popularity, ranks[0]);
    }
};

QTEST_MAIN(ManualPopularityTest)
#include "ManualPopularityTest.moc"
