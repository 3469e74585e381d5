// Times the whole-day index export as the user runs it from the main window: save dialog answered,
// windows hidden, progress window shown and served between races, 36 races computed, file written,
// everything brought back. Run offscreen: QT_QPA_PLATFORM=offscreen marovel-gui-bench [runs]

#include "BenchSandbox.h"

#include "app/OutputCommands.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    marovel::bench::BenchSandbox sandbox;
    if (!sandbox.ok)
        return 1;
    QTemporaryDir& dir = sandbox.dir;
    marovel::TfrmMarovel window(sandbox.env);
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
    marovel::bench::report("whole-day index export from the window", millis);
    return 0;
}
