// Times the day book saved as PDF from the main window (save dialog answered, progress window
// shown, 36 races computed and drawn, bookmarks added, file written) and how long the window goes
// without serving its events meanwhile: the longest gap between two turns of a zero-interval
// timer. Run offscreen: QT_QPA_PLATFORM=offscreen marovel-book-bench [runs]

#include "BenchSandbox.h"

#include "app/OutputCommands.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <vector>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    marovel::bench::BenchSandbox sandbox;
    if (!sandbox.ok)
        return 1;
    QTemporaryDir& dir = sandbox.dir;
    marovel::TfrmMarovel window(sandbox.env);
    window.outputCommands()->setSaveDialog(
        [&dir](QWidget*, const marovel::SaveRequest&) { return dir.filePath(u"day.pdf"_qs); });
    window.show();
    while (window.currentRace() < 0)
        QApplication::processEvents();

    std::vector<double> whole;
    std::vector<double> gaps;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer since;
        double longest = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longest = std::max(longest, static_cast<double>(since.nsecsElapsed()) / 1e6);
            since.restart();
        });
        QElapsedTimer timer;
        timer.start();
        since.start();
        tick.start(0);
        window.outputCommands()->popBookPdfClick();
        tick.stop();
        whole.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        gaps.push_back(longest);
    }
    marovel::bench::report("day book PDF from the window", whole);
    marovel::bench::report("longest stretch without serving events", gaps);
    return 0;
}
