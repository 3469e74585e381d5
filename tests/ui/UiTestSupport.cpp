/*
 * Builds the shared fixtures of the Qt tests on a temporary folder. A Sandbox makes data, program
 * and config subfolders, points QSettings there, and empties the registry keys when it is made and
 * when it goes. openWindowOnSampleDay writes a sample day into a sandbox, opens the main window on
 * its environment and waits for race 0.
 */
#include "UiTestSupport.h"

#include "app/HeaderPanel.h"
#include "index/RaceView.h"
#include "racedata/SampleDay.h"
#include "ui/EmbeddedBrowser.h"

#include <QDir>
#include <QSettings>
#include <QTest>

namespace marovel::test {

// The test programs do not sit beside the desktop program: the browser module is found where the
// build puts it.
static const bool browserModuleFolderSet = (ui::setBrowserModuleFolder(browserModuleFolder()), true);

Sandbox::Sandbox()
{
    QDir(dir_.path()).mkpath(u"data"_qs);
    QDir(dir_.path()).mkpath(u"program"_qs);
    QDir(dir_.path()).mkpath(u"config"_qs);
    // Both formats are redirected, so native and ini user stores written during a test land in the
    // sandbox.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, path(u"config"_qs));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, path(u"config"_qs));
    clearUserStores();
}

Sandbox::~Sandbox()
{
    clearUserStores();
}

// The registry cannot be redirected to a folder: each sandbox starts and leaves the program's
// keys empty instead, and the programs that use them run one at a time (tests/ui/CMakeLists.txt).
void Sandbox::clearUserStores()
{
#ifdef Q_OS_WIN
    // Removing an empty key clears every entry under the key the settings object was opened on.
    for (const QString& key : {u"Marovel"_qs, u"ZypNavi"_qs})
        QSettings(u"HKEY_CURRENT_USER\\Software\\"_qs + key, QSettings::NativeFormat).remove(QString());
#endif
}

QString Sandbox::path(const QString& relative) const
{
    // An empty relative path gives the sandbox root itself.
    return relative.isEmpty() ? dir_.path() : QDir(dir_.path()).filePath(relative);
}

std::filesystem::path Sandbox::dataFolder() const
{
    return toPath(path(u"data"_qs));
}

void Sandbox::writeSampleDay(int races) const
{
    SampleOptions options;
    options.races = races;
    const auto written = WriteSampleDay(MakeSampleDay(options), dataFolder());
    // The error message is read only when nothing was written.
    QVERIFY2(written.has_value(), written ? "" : written.error().message.c_str());
}

ShellEnvironment Sandbox::environment(RecordingPrompter& prompter, int& beeps) const
{
    ShellEnvironment env;
    env.folders.programFolder = toPath(path(u"program"_qs));
    env.folders.dataFolder = dataFolder();
    env.folders.defaultDownloadFolder = path(u"My ZypData/"_qs);
    env.folders.helpFile = path(u"program/help/index.html"_qs);
    env.folders.iniFile = path(u"program/marovel.ini"_qs);
    env.prompter = &prompter;
    // The counter is captured by reference, so it must outlive the environment.
    env.beep = [&beeps] { ++beeps; };
    env.openUrl = [](const QUrl&) { return true; };  // a test never starts the desktop's browser
    return env;
}

std::unique_ptr<QSettings> Sandbox::openStore() const
{
#ifdef Q_OS_WIN
    return std::make_unique<QSettings>(u"HKEY_CURRENT_USER\\Software\\Marovel"_qs, QSettings::NativeFormat);
#else
    // Outside Windows the store is the ini file in the redirected config folder.
    return std::make_unique<QSettings>(path(u"config/Marovel.conf"_qs), QSettings::IniFormat);
#endif
}

std::unique_ptr<OpenWindow> openWindowOnSampleDay(int races)
{
    auto window = std::make_unique<OpenWindow>();
    window->box.writeSampleDay(races);
    // w is the last member of OpenWindow, so it is destroyed before the prompter and counter its
    // environment refers to.
    window->w = std::make_unique<TfrmMarovel>(window->box.environment(window->prompter, window->beeps));
    window->w->show();
    // On timeout qFail marks the test failed, but the window is still returned.
    if (!QTest::qWaitFor([&] { return window->w->currentRace() == 0; }))
        QTest::qFail("race 0 was not shown", __FILE__, __LINE__);
    return window;
}

void useDesktopScreens()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // Only an unset or plain offscreen platform is replaced, so another platform chosen in the
    // environment is kept.
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", (u"offscreen:configfile="_qs + testSourceFolder() + u"/tests/ui/desktop-screen.json"_qs).toUtf8());
}

int fittedWidth(const TfrmMarovel& w)
{
    const auto* header = static_cast<const HeaderPanel*>(child<QWidget>(w, "pnlHeader"));
    // The width offered is what the header needs plus the frame around it: header needs 1000,
    // frame 960, header 940 gives 1020.
    return FitWindowToRace(0, false, true, header->neededWidth() + w.frameGeometry().width() - header->width())->width;
}

QString screenshotPath(const QString& name)
{
    const QString folder = testBuildFolder() + u"/screenshots"_qs;
    QDir().mkpath(folder);
    return folder + u"/"_qs + name + u".png"_qs;
}

}  // namespace marovel::test
