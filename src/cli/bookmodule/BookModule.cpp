#include "cli/bookmodule/BookModule.h"
#include "cli/ModuleExport.h"

#include "ui/DayBook.h"

#include <QGuiApplication>

extern "C" {
MAROVEL_MODULE_EXPORT
    bool MarovelWriteDayBook(const char* fileUtf8, const MarovelDayBookRequest& request, marovel::BatchOutcome& outcome,
                             std::string& message)
{
    // Drawing text needs a GUI application; no display is used, and Qt's own notes about the
    // session would only clutter standard error.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    static char name[] = "marovel-cli", platform[] = "-platform", offscreen[] = "offscreen";
    static char* args[] = {name, platform, offscreen, nullptr};
    static int count = 3;
    QGuiApplication app(count, args);
    const std::u8string path(reinterpret_cast<const char8_t*>(fileUtf8));
    const auto written =
        marovel::ui::WriteDayBookPdf(std::filesystem::path(path), *request.day, request.dataFolder,
                                     {request.modes, request.sortKey, request.showThirdRun}, request.hooks);
    if (!written) {
        message = written.error().message;
        return false;
    }
    outcome = *written;
    return true;
}
}
