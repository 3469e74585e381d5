#pragma once

// Shared pieces of the Qt tests: a private settings store, a prompter that records instead of
// showing boxes, and a main window environment on a temporary folder.

#include "UiTestPaths.h"
#include "app/uniMarovel.h"
#include "ui/Prompter.h"

#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace marovel::test {

class RecordingPrompter final : public ui::Prompter {
public:
    QStringList errors;
    QStringList informations;
    QStringList questions;
    Answer answer = Answer::Abort;
    QWidget* lastParent = nullptr;  // of the last box
    std::function<void(const QString&)> whenAsked;  // runs as a question is asked

    void error(QWidget* parent, const QString& text) override
    {
        lastParent = parent;
        errors << text;
    }
    void information(QWidget* parent, const QString& text) override
    {
        lastParent = parent;
        informations << text;
    }
    Answer confirm(QWidget* parent, const QString& text, Buttons) override
    {
        lastParent = parent;
        questions << text;
        if (whenAsked)
            whenAsked(text);
        return answer;
    }
};

// A temporary folder holding the settings store (QSettings redirected there), the data folder
// and the program folder with its ini file.
class Sandbox {
public:
    Sandbox();
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;
    QString path(const QString& relative = {}) const;
    std::filesystem::path dataFolder() const;
    // Writes the sample race day of the given number of races into the data folder.
    void writeSampleDay(int races = 36) const;
    ShellEnvironment environment(RecordingPrompter& prompter, int& beeps) const;
    // The program's settings store where the program keeps it: the ini file under the folder,
    // or the registry key on Windows.
    std::unique_ptr<QSettings> openStore() const;

private:
    static void clearUserStores();
    QTemporaryDir dir_;
};

// The main window opened on a sample race day in its own sandbox, race 0 shown.
struct OpenWindow {
    Sandbox box;
    RecordingPrompter prompter;
    int beeps = 0;
    std::unique_ptr<TfrmMarovel> w;
};

// Fails the running test when race 0 does not come up in time.
std::unique_ptr<OpenWindow> openWindowOnSampleDay(int races);

// The offscreen platform has one 800 x 600 screen; window placement is tested on a 1280 x 1024
// desktop with a 1024 x 768 screen to its right. Call before the application exists.
void useDesktopScreens();

// The child control NAME of a window; a missing one ends the test program.
template <typename T>
T* child(const QObject& w, const char* name)
{
    auto* found = w.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

// The width the window fits a race to without 3走前: wider than the designed 937 as far as the
// shown bet lists need.
int fittedWidth(const TfrmMarovel& w);

// <build>/screenshots/NAME.png, the folder made when missing.
QString screenshotPath(const QString& name);

}  // namespace marovel::test

// Skips a test of the embedded browser where the build has none (Windows always).
#ifdef MAROVEL_TEST_EMBEDDED_BROWSER
#define MAROVEL_NEEDS_EMBEDDED_BROWSER()
#else
#define MAROVEL_NEEDS_EMBEDDED_BROWSER() QSKIP("this build has no embedded browser")
#endif

// QTEST_MAIN on the desktop screens.
#define MAROVEL_DESKTOP_TEST_MAIN(TestObject)                                                      \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        marovel::test::useDesktopScreens();                                                        \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);                                \
        QApplication app(argc, argv);                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        TestObject tc;                                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
