/*
 * Exports the map-image writer under a C name. A DrawingApplication lives for the whole call, and
 * the Qt error text is handed back as a std::string.
 */
#include "cli/mapimages/MapImageModule.h"
#include "cli/DrawingApplication.h"
#include "cli/ModuleExport.h"

#include "ui/MapPainter.h"

extern "C" {
MAROVEL_MODULE_EXPORT
bool MarovelWriteMapImage(const char* fileUtf8, const marovel::MapModel& model, std::string& message)
{
    const marovel::cli::DrawingApplication app;
    QString text;
    if (marovel::ui::WriteMapImage(QString::fromUtf8(fileUtf8), model, &text))
        return true;
    message = text.toStdString();
    return false;
}
}
