// Times the race grid as the user meets it, offscreen on the sample day: switching to another
// 18-runner race until the grid has painted, and start-up until race 0 is shown and painted.
// Run: QT_QPA_PLATFORM=offscreen marovel-grid-bench [runs]

#include "app/uniMarovel.h"
#include "racedata/SampleDay.h"
#include "ui/Prompter.h"
#include "ui/RaceGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

class QuietPrompter final : public marovel::ui::Prompter {
public:
    void error(QWidget*, const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    void information(QWidget*, const QString&) override {}
    Answer confirm(QWidget*, const QString&, Buttons) override { return Answer::Yes; }
};

double median(std::vector<double> values)
{
    std::ranges::sort(values);
    return values[values.size() / 2];
}

void report(const char* what, const std::vector<double>& millis)
{
    std::printf("%-40s median %7.2f ms  min %7.2f ms  max %7.2f ms  (%zu runs)\n", what, median(millis),
                *std::ranges::min_element(millis), *std::ranges::max_element(millis), millis.size());
}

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
    const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 50;
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(u"config"_qs));
    const auto data = marovel::toPath(dir.filePath(u"data"_qs));
    if (!marovel::WriteSampleDay(marovel::MakeSampleDay({}), data))
        return 1;
    QuietPrompter prompter;
    marovel::ShellEnvironment env;
    env.folders.programFolder = marovel::toPath(dir.path());
    env.folders.dataFolder = data;
    env.folders.iniFile = dir.filePath(u"marovel.ini"_qs);
    env.prompter = &prompter;
    env.beep = [] {};

    std::vector<double> startUp;
    for (int i = 0; i < std::min(runs, 10); ++i) {
        QElapsedTimer timer;
        timer.start();
        auto window = startWindow(env);
        startUp.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }

    auto window = startWindow(env);
    const std::vector<int> races = largestRaces(window->raceDay());
    std::vector<double> switching;
    for (int i = 0; i < runs; ++i) {
        const int race = races[static_cast<size_t>(i) % races.size()];
        QElapsedTimer timer;
        timer.start();
        window->ShowRace(race == window->currentRace() ? (race + 1) % window->raceDay().raceCount : race);
        window->raceGrid()->viewport()->repaint();
        switching.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    report("race switch until the grid has painted", switching);
    report("start-up until race 0 is painted", startUp);
    return 0;
}
