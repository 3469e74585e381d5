#include "cli/mapimages/MapImageModule.h"
#include "cli/ModuleExport.h"

#include "ui/MapPainter.h"

#include <QGuiApplication>

extern "C" {
MAROVEL_MODULE_EXPORT
bool MarovelWriteMapImage(const char* fileUtf8, const marovel::MapModel& model, std::string& message)
{
    // Drawing text needs a GUI application; no display is used, and Qt's own notes about the
    // session would only clutter standard error.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    static char name[] = "marovel-cli", platform[] = "-platform", offscreen[] = "offscreen";
    static char* args[] = {name, platform, offscreen, nullptr};
    static int count = 3;
    QGuiApplication app(count, args);
    QString text;
    if (marovel::ui::WriteMapImage(QString::fromUtf8(fileUtf8), model, &text))
        return true;
    message = text.toStdString();
    return false;
}
}
