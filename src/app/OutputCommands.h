#pragma once

// The output commands of the main window: printing the race on display (default printer, preview,
// PDF), its bet file, and the whole-day files and newsletter pages that walk every race behind the
// progress window.

#include "export/BatchWalk.h"
#include "ui/DayBook.h"
#include "ui/RacePrinter.h"
#include "ui/uniProgress.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QPrinter;
class QWidget;

namespace marovel {

class TfrmMarovel;
namespace ui {
class Prompter;
}

// What a save dialog offers: the file name, the extension added to a bare name (without the dot),
// the filter in the Qt file dialog's form and the folder it opens in.
struct SaveRequest {
    QString offeredName;
    QString defaultSuffix;
    QString filter;
    QString folder;  // set by the command from the window's folders
};
// The chosen file, empty when the user cancelled. Replacing an existing file is asked afterwards.
using SaveDialog = std::function<QString(QWidget* parent, const SaveRequest& request)>;
// The folder chosen in a folder dialog showing the prompt, empty when the user cancelled.
using FolderDialog = std::function<QString(QWidget* parent, const QString& prompt)>;
// The printer of the print command; null when the system has none.
using PrinterSource = std::function<std::unique_ptr<QPrinter>()>;

class OutputCommands : public QObject {
public:
    OutputCommands(TfrmMarovel& window, ui::Prompter& prompter);
    ~OutputCommands() override;

    // Tests replace the file and folder dialogs and the printer.
    void setSaveDialog(SaveDialog dialog) { saveDialog_ = std::move(dialog); }
    void setPrinterSource(PrinterSource source) { printerSource_ = std::move(source); }
    void setFolderDialog(FolderDialog dialog) { folderDialog_ = std::move(dialog); }

    void popPrintClick();
    void popPreviewClick();
    void popPdfClick();
    void popNyxClick();
    void popGaibuShisuClick();
    void popFennecClick();
    void popHtmlClick();
    // The day book: every race with its map, on the printer or as one PDF.
    void popBookPrintClick();
    void popBookPdfClick();

    // The printout of the race on display.
    ui::PrintJob printJob() const;
    // The progress window while a batch command runs, null otherwise.
    ui::TfrmProgress* progressWindow() const { return progress_; }
    bool cancelRequested() const { return cancel_; }

private:
    using DayExport = Result<BatchOutcome> (*)(const std::filesystem::path&, const RaceDayData&,
                                              const std::filesystem::path&, const RaceModes&, const BatchHooks&);
    using DayWalk = std::function<Result<BatchOutcome>(const BatchHooks&)>;

    // The save dialog, then the overwrite question; empty when either was cancelled.
    QString askFile(SaveRequest request);
    void runDayExport(const SaveRequest& request, DayExport write);
    Result<BatchOutcome> walkBehindProgress(const DayWalk& walk);
    // The walk's error, or its races' messages in one box.
    void reportWalk(const Result<BatchOutcome>& outcome);
    RaceModes modes() const;
    ui::DayBookSettings bookSettings() const;

    TfrmMarovel& window_;
    ui::Prompter& prompter_;
    SaveDialog saveDialog_;
    PrinterSource printerSource_;
    FolderDialog folderDialog_;
    QPointer<ui::TfrmProgress> progress_;
    bool cancel_ = false;  // set by the progress window's abort button
};

}  // namespace marovel
