// Times the whole-day index export as the user runs it from the main window: save dialog answered,
// windows hidden, progress window shown and served between races, 36 races computed, file written,
// everything brought back. Run offscreen: QT_QPA_PLATFORM=offscreen marovel-gui-bench [runs]

#include "app/OutputCommands.h"
#include "app/uniMarovel.h"
#include "racedata/SampleDay.h"
#include "ui/Prompter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

class YesPrompter final : public marovel::ui::Prompter {
public:
    void error(QWidget*, const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    void information(QWidget*, const QString&) override {}
    Answer confirm(QWidget*, const QString&, Buttons) override { return Answer::Yes; }
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(u"config"_qs));
    const auto data = marovel::toPath(dir.filePath(u"data"_qs));
    if (!marovel::WriteSampleDay(marovel::MakeSampleDay({}), data))
        return 1;

    YesPrompter prompter;
    marovel::ShellEnvironment env;
    env.folders.programFolder = marovel::toPath(dir.path());
    env.folders.dataFolder = data;
    env.folders.iniFile = dir.filePath(u"marovel.ini"_qs);
    env.prompter = &prompter;
    env.beep = [] {};
    marovel::TfrmMarovel window(env);
    window.outputCommands()->setSaveDialog(
        [&dir](QWidget*, const marovel::SaveRequest&) { return dir.filePath(u"day.idx"_qs); });
    window.show();
    while (window.currentRace() < 0)
        QApplication::processEvents();

    std::vector<double> millis;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        window.outputCommands()->popGaibuShisuClick();
        millis.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::ranges::sort(millis);
    std::printf("whole-day index export from the window, %d races, %d runs: min %.1f ms, median %.1f ms, max %.1f ms\n",
                window.raceDay().raceCount, runs, millis.front(), millis[millis.size() / 2], millis.back());
    return 0;
}
