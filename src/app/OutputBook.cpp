// The day book commands of the main window: every race of the day with its map, printed on the
// current printer or saved as one PDF, through the batch walk behind the progress window.

#include "app/OutputCommands.h"

#include "app/uniMarovel.h"
#include "export/ExportNames.h"
#include "ui/DayBook.h"
#include "ui/Prompter.h"

#include <QPrinter>

namespace marovel {
namespace {

const QString noPrinterMessage = u"プリンタが取得できません。処理を中止します。"_qs;

} // namespace

ui::DayBookSettings OutputCommands::bookSettings() const
{
    // Each race as the window would show it: its modes, the grid's order, the third run.
    return {modes(), window_.sortKey(), window_.showThirdRun()};
}

void OutputCommands::popBookPrintClick()
{
    cancel_ = false;
    const std::unique_ptr<QPrinter> printer = printerSource_();
    if (!printer) {
        prompter_.error(&window_, noPrinterMessage);
        return;
    }
    QPrinter& device = *printer;
    reportWalk(walkBehindProgress([this, &device](const BatchHooks& hooks) {
        // A cancelled book never reaches the spooler.
        return ui::PaintDayBook(device, window_.raceDay(), window_.folders().dataFolder, bookSettings(), hooks, nullptr,
                                [&device] { device.abort(); });
    }));
}

void OutputCommands::popBookPdfClick()
{
    cancel_ = false;
    const QString name = QString::fromStdString(DayFileName(window_.raceDay(), BookFileExtension));
    const QString file = askFile({name, u"pdf"_qs, u"PDF (*.pdf)"_qs});
    if (file.isEmpty())
        return;
    reportWalk(walkBehindProgress([this, target = toPath(file)](const BatchHooks& hooks) {
        return ui::WriteDayBookPdf(target, window_.raceDay(), window_.folders().dataFolder, bookSettings(), hooks);
    }));
}

} // namespace marovel
