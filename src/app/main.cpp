// Program entry: one copy per user, the version window as splash, then the main window.

#include "ui/AppFolders.h"
#include "app/SingleInstance.h"
#include "app/uniMarovel.h"
#include "ui/FormFonts.h"
#include "ui/ShowPainted.h"
#include "ui/Translations.h"
#include "ui/uniAbout.h"

#include <QApplication>
#include <QFont>
#include <QPointer>

namespace {

void setUpLook(QApplication& app)
{
    marovel::ui::substituteFormFonts();
    QFont font(u"ＭＳ Ｐゴシック"_qs);
    font.setPixelSize(12);
    app.setFont(font);
    app.setApplicationDisplayName(QString());
    QApplication::setApplicationName(u"マロベル2"_qs);
    // The desktop's menu entry and icon are found under this name (Wayland's app id).
    QGuiApplication::setDesktopFileName(QStringLiteral(MAROVEL_APP_ID));
}

void bringForward(QWidget* window)
{
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
}

}  // namespace

int main(int argc, char** argv)
{
    // The navigation window's browser shares GL contexts; this must precede the application.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    marovel::ui::installJapaneseTranslations(app);
    marovel::SingleInstance instance;
    if (!instance.claim())
        return 0;
    setUpLook(app);

    // On screen and painted before the main window's work begins.
    QPointer<marovel::ui::TfrmAbout> splash = new marovel::ui::TfrmAbout;
    marovel::ui::showPainted(splash);

    marovel::ShellEnvironment env;
    env.folders = marovel::AppFolders::forProgram(QCoreApplication::applicationFilePath());
    env.arguments = app.arguments().mid(1);
    marovel::TfrmMarovel main(std::move(env));
    main.setSplash(splash);
    instance.listen([&main] { bringForward(&main); });
    main.show();
    return app.exec();
}
