// Times the race grid as the user meets it, offscreen on the sample day: each race of the day
// shown for the first time; switching to another 18-runner race until the grid has painted
// (alone, and with the map and horse detail windows open and painted too); and start-up until
// race 0 is shown and painted.
// Run: QT_QPA_PLATFORM=offscreen marovel-grid-bench [runs]
// Pictures of the grid of every race, to compare a change of the painting pixel by pixel:
//   QT_QPA_PLATFORM=offscreen marovel-grid-bench --shots DIR
// Instruction counts of the plain switches alone (the loop toggles collection on and off):
//   valgrind --tool=callgrind --collect-atstart=no marovel-grid-bench 10

#include "BenchSandbox.h"

#include "ui/RaceGrid.h"
#include "ui/uniGraph.h"
#include "ui/uniSyosai.h"

#include <QApplication>
#include <QElapsedTimer>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

namespace {

std::unique_ptr<marovel::TfrmMarovel> startWindow(const marovel::ShellEnvironment& env)
{
    auto window = std::make_unique<marovel::TfrmMarovel>(env);
    window->show();
    while (window->currentRace() < 0)
        QApplication::processEvents();
    window->raceGrid()->viewport()->repaint();
    return window;
}

// The races of the day with the most runners (18 on the sample day).
std::vector<int> largestRaces(const marovel::RaceDayData& day)
{
    std::vector<int> races;
    int most = 0;
    for (int k = 0; k < day.raceCount; ++k) {
        const int runners = day.runnerRange(k) ? day.runnerRange(k)->count : 0;
        if (runners > most)
            races.clear();
        most = std::max(most, runners);
        if (runners == most)
            races.push_back(k);
    }
    std::printf("races with %d runners: %zu\n", most, races.size());
    return races;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const bool shots = argc > 2 && std::string_view(argv[1]) == "--shots";
    const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 50;
    marovel::bench::BenchSandbox sandbox;
    if (!sandbox.ok)
        return 1;
    const marovel::ShellEnvironment& env = sandbox.env;
    if (shots) {
        auto window = startWindow(env);
        window->resize(2400, 1200);  // every column and row on the picture
        for (int race = 0; race < window->raceDay().raceCount; ++race) {
            window->ShowRace(race);
            const QString file = QString::fromLocal8Bit(argv[2]) + u"/race-%1.png"_qs.arg(race, 2, 10, QLatin1Char('0'));
            if (!window->raceGrid()->viewport()->grab().save(file))
                return 1;
        }
        return 0;
    }

    std::vector<double> startUp;
    for (int i = 0; i < std::min(runs, 10); ++i) {
        QElapsedTimer timer;
        timer.start();
        auto window = startWindow(env);
        startUp.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }

    // Every race of the day once, in a fresh window: no cell of it has been laid out before.
    std::vector<double> firstViews;
    {
        auto fresh = startWindow(env);
        for (int race = 1; race < fresh->raceDay().raceCount; ++race) {
            QElapsedTimer timer;
            timer.start();
            fresh->ShowRace(race);
            fresh->raceGrid()->viewport()->repaint();
            firstViews.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        }
    }

    auto window = startWindow(env);
    const std::vector<int> races = largestRaces(window->raceDay());
    std::vector<double> switching;
    for (int i = 0; i < runs; ++i) {
        const int race = races[static_cast<size_t>(i) % races.size()];
        QElapsedTimer timer;
        timer.start();
        CALLGRIND_TOGGLE_COLLECT;
        window->ShowRace(race == window->currentRace() ? (race + 1) % window->raceDay().raceCount : race);
        window->raceGrid()->viewport()->repaint();
        CALLGRIND_TOGGLE_COLLECT;
        switching.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    // The same with the map open, then with the horse detail window open too.
    const auto switchRaces = [&](bool detailOpen) {
        std::vector<double> times;
        for (int i = 0; i < runs; ++i) {
            const int race = races[static_cast<size_t>(i) % races.size()];
            QElapsedTimer timer;
            timer.start();
            window->ShowRace(race == window->currentRace() ? (race + 1) % window->raceDay().raceCount : race);
            window->raceGrid()->viewport()->repaint();
            window->mapWindow()->repaint();
            if (detailOpen)
                window->detailWindow()->repaint();
            times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        }
        return times;
    };
    window->OpenMap();
    const std::vector<double> withMap = switchRaces(false);
    // What the map adds to a switch: its model and its painting, without the race computation.
    std::vector<double> mapRedraw;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        window->mapWindow()->Redraw();
        window->mapWindow()->repaint();
        mapRedraw.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    emit window->horseRequested(1);
    const std::vector<double> withCompanions = switchRaces(true);
    marovel::bench::report("first view of each race until painted", firstViews);
    marovel::bench::report("race switch until the grid has painted", switching);
    marovel::bench::report("race switch with the map open", withMap);
    marovel::bench::report("map redraw alone (model and painting)", mapRedraw);
    marovel::bench::report("race switch with the map and detail windows open", withCompanions);
    marovel::bench::report("start-up until race 0 is painted", startUp);
    return 0;
}
