/*
 * Exports the day-book writer under a C name for the loaded module. A DrawingApplication lives for
 * the whole call, the UTF-8 path goes through char8_t so non-ASCII names survive, and failure
 * comes back as message rather than as an error value.
 */
#include "cli/bookmodule/BookModule.h"
#include "cli/DrawingApplication.h"
#include "cli/ModuleExport.h"

#include "ui/DayBook.h"

extern "C" {
MAROVEL_MODULE_EXPORT
    bool MarovelWriteDayBook(const char* fileUtf8, const MarovelDayBookRequest& request, marovel::BatchOutcome& outcome,
                             std::string& message)
{
    const marovel::cli::DrawingApplication app;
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
