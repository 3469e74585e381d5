// Start-up of the main window until race 0 is painted, and the process's peak memory then; with
// --navi also the peak memory once the navigation window (and its browser) has loaded a page.
// Run: QT_QPA_PLATFORM=offscreen /usr/bin/time -v marovel-startup-bench [--navi]
// (the navigation window loads the local data service's login page when MAROVEL_SERVICE_CONFIG
// names its deployment file, else a page under .invalid that fails at once). The browser's engine
// is a module loaded when the navigation window opens, so only --navi maps Qt WebEngine.
// bench/startup_bench.sh runs both and the desktop program itself.

#include "BenchSandbox.h"

#include "ui/EmbeddedBrowser.h"
#include "ui/RaceGrid.h"
#include "ui/uniZypNavi.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <cstring>

namespace {

// Peak resident memory of this process so far, in MB.
double peakMegabytes()
{
    QFile status(u"/proc/self/status"_qs);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

}  // namespace

int main(int argc, char** argv)
{
    QElapsedTimer sinceMain;
    sinceMain.start();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const bool navi = argc > 1 && std::strcmp(argv[1], "--navi") == 0;
    marovel::ui::setBrowserModuleFolder(QStringLiteral(MAROVEL_BROWSER_MODULE_DIR));
    marovel::bench::BenchSandbox sandbox;
    if (!sandbox.ok)
        return 1;
    auto window = std::make_unique<marovel::TfrmMarovel>(sandbox.env);
    window->show();
    while (window->currentRace() < 0)
        QApplication::processEvents();
    window->raceGrid()->viewport()->repaint();
    std::printf("start-up until race 0 is painted  %8.1f ms (from main, sample day written)\n",
                static_cast<double>(sinceMain.nsecsElapsed()) / 1e6);
    std::printf("peak memory, main window          %8.1f MB\n", peakMegabytes());
    if (!navi)
        return 0;

    auto& z = window->settings().zypNavi;
    z.provider = 0;
    z.course = 0;
    window->SelectServiceEndpoint();
    QElapsedTimer opening;
    opening.start();
    window->OpenZypNavi();
    std::printf("navigation window open, browser made %8.1f ms (%s)\n", static_cast<double>(opening.nsecsElapsed()) / 1e6,
                window->naviWindow()->browser() ? "module loaded" : "no browser module");
    bool loaded = false;
    QObject::connect(window->naviWindow(), &marovel::ui::TfrmZypNavi::pageHandled, [&] { loaded = true; });
    QElapsedTimer wait;
    wait.start();
    while (!loaded && wait.elapsed() < 30000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 1000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    std::printf("peak memory, navigation window    %8.1f MB (page loaded: %s)\n", peakMegabytes(), loaded ? "yes" : "no");
    return 0;
}
