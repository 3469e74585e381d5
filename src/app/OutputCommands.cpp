/*
 * Runs the main window's output commands. Each one gets its target from askFile (the save dialog,
 * then the overwrite question) or from the folder dialog. The per-race commands paint printJob's
 * snapshot of the race on display. The whole-day commands pass a walk to walkBehindProgress, which
 * hides the main window and its other top-level windows, runs the walk behind the progress window
 * and then brings everything back. cancel_ is cleared when each batch command starts and set only
 * by the progress window's abort button; reportWalk turns the walk's result into one error box or
 * one information box.
 */
#include "app/OutputCommands.h"

#include "app/uniMarovel.h"
#include "export/BulkFile.h"
#include "export/ExportNames.h"
#include "export/IndexFile.h"
#include "export/NewsletterPages.h"
#include "export/NyxFile.h"
#include "export/PrintTitle.h"
#include "ui/PdfFile.h"
#include "ui/Prompter.h"
#include "ui/uniProgress.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace marovel {
namespace {

const QString overwriteQuestion = u"同名のファイルが存在します。上書きしてもよろしいですか？"_qs;
const QString noPrinterMessage = u"プリンタが取得できません。処理を中止します。"_qs;
const QString htmlFolderPrompt = u"HTMLの出力先フォルダを選択してください"_qs;

// Passes the view's length explicitly, so the text need not end in a null character.
QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The default SaveDialog: it returns the first selected file, or an empty string on cancel or when
// nothing is selected, and it adds the default suffix to a name typed without an extension.
QString fileDialog(QWidget* parent, const SaveRequest& request)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);  // the command asks its own question
    dialog.setDefaultSuffix(request.defaultSuffix);
    dialog.setNameFilter(request.filter);
    dialog.setDirectory(request.folder);
    dialog.selectFile(request.offeredName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

// Returns null when the system reports no default printer; otherwise a printer for that device in
// high-resolution mode.
std::unique_ptr<QPrinter> defaultPrinter()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return nullptr;
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

// The main window's own top-level windows on screen (detail, map, bets), menus aside.
QList<QPointer<QWidget>> visibleCompanions(QWidget& main)
{
    QList<QPointer<QWidget>> shown;
    // findChildren searches every level below the window, so any descendant that is a visible
    // window counts; the QPointer lets the restore skip a window deleted during the walk.
    for (QWidget* child : main.findChildren<QWidget*>())
        if (child->isWindow() && child->isVisible() && !qobject_cast<QMenu*>(child))
            shown << child;
    return shown;
}

}  // namespace

// Parented to the main window, so Qt deletes the commands with it. The default folder dialog opens
// in the window's dialog folder.
OutputCommands::OutputCommands(TfrmMarovel& window, ui::Prompter& prompter)
    : QObject(&window), window_(window), prompter_(prompter), saveDialog_(fileDialog), printerSource_(defaultPrinter),
      folderDialog_([this](QWidget* parent, const QString& prompt) {
          return QFileDialog::getExistingDirectory(parent, prompt, window_.folders().dialogFolder());
      })
{
    setObjectName(u"outputCommands"_qs);
}

OutputCommands::~OutputCommands() = default;

RaceModes OutputCommands::modes() const
{
    return RaceModes{window_.userOddsMode(), window_.filterMode()};
}

QString OutputCommands::askFile(SaveRequest request)
{
    // Any folder the caller set is replaced, so every save dialog opens in the window's current
    // dialog folder.
    request.folder = window_.folders().dialogFolder();
    const QString file = saveDialog_(&window_, request);
    if (file.isEmpty())
        return {};
    // The question is asked only for an existing file, and any answer other than Yes cancels the
    // command.
    if (QFileInfo::exists(file) &&
        prompter_.confirm(&window_, overwriteQuestion, ui::Prompter::Buttons::YesCancel) != ui::Prompter::Answer::Yes)
        return {};
    return file;
}

ui::PrintJob OutputCommands::printJob() const
{
    // With no planned race, the job carries only the third-run flag, with no title lines and a
    // default view.
    ui::PrintJob job;
    job.showThirdRun = window_.showThirdRun();
    const PlannedRace* planned = window_.plannedRace();
    if (!planned)
        return job;
    const ComputedRace& race = planned->race;
    job.titleLines = PrintTitleLines(race.info.title1, race.info.title2, race.frontRunnerText, planned->bets.plan);
    // The grid as it stands: its row order, and the popularities typed in manual mode.
    if (const RaceView* view = window_.raceView()) {
        job.view = *view;
    } else {
        // Without a grid, the view is rebuilt from the race, its marks and its modes, then put in
        // the saved sort order.
        job.view = BuildRaceView(race, MarksOf(planned->bets), planned->modes);
        ApplySavedSortKey(job.view, window_.sortKey());
    }
    return job;
}

void OutputCommands::popPrintClick()
{
    const std::unique_ptr<QPrinter> printer = printerSource_();
    // A printer that cannot be opened is as good as none.
    if (!printer || !ui::PrintRace(*printer, printJob()))
        prompter_.error(&window_, noPrinterMessage);
}

void OutputCommands::popPreviewClick()
{
    // The preview uses its own printer rather than the default printer, so it works on a system
    // without one.
    QPrinter printer(QPrinter::HighResolution);
    const ui::PrintJob job = printJob();
    QPrintPreviewDialog preview(&printer, &window_);
    preview.setObjectName(u"printPreview"_qs);
    // The job is built once before the dialog opens and captured by reference; that stays valid
    // because exec() blocks until the dialog closes, and every repaint shows the same snapshot.
    connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
            [&job](QPrinter* target) { ui::PrintRace(*target, job); });
    preview.exec();
}

void OutputCommands::popPdfClick()
{
    // race + course code, date and race number: race052009060711.pdf
    const PlannedRace* planned = window_.plannedRace();
    // With no race on display the key is empty and the offered name is just race.pdf.
    const std::string key = planned ? NyxRaceKey(window_.raceDay().raceLines[planned->race.raceIndex]) : std::string();
    const QString file = askFile({u"race"_qs + QString::fromStdString(key) + u".pdf"_qs, u"pdf"_qs, u"PDF (*.pdf)"_qs});
    if (file.isEmpty())
        return;
    // The painter calls printJob() itself, so the PDF shows the grid as it stands when the file is
    // written.
    const auto written = ui::WritePdfFile(file, QFileInfo(file).completeBaseName(),
                                          [this](QPagedPaintDevice& pdf) { ui::PrintRace(pdf, printJob()); });
    if (!written)
        prompter_.error(&window_, QString::fromStdString(written.error().message));
}

void OutputCommands::popNyxClick()
{
    const QString file = askFile({fromView(NyxFileName), u"kmi"_qs, u"コルヴァンNyxシリーズ 買い目ファイル(*.kmi)"_qs});
    if (file.isEmpty())
        return;
    // With no race on display the plan has no picks and the file is empty.
    const PlannedRace* planned = window_.plannedRace();
    const std::string_view raceLine =
        planned ? std::string_view(window_.raceDay().raceLines[planned->race.raceIndex]) : std::string_view();
    const auto written = WriteNyxFile(toPath(file), raceLine, planned ? planned->bets.plan : BetPlan{});
    if (!written)
        prompter_.error(&window_, QString::fromStdString(written.error().message));
}

void OutputCommands::popGaibuShisuClick()
{
    // Day files are named after the race day, each with its own export's extension.
    const QString name = QString::fromStdString(DayFileName(window_.raceDay(), IndexFileExtension));
    runDayExport({name, u"idx"_qs, u"外部指数ファイル(*.idx)"_qs}, ExportIndexFile);
}

void OutputCommands::popFennecClick()
{
    // Outside developer mode the command does nothing, with no message.
    if (!window_.developerMode())
        return;
    const QString name = QString::fromStdString(DayFileName(window_.raceDay(), BulkFileExtension));
    runDayExport({name, u"kmi"_qs, u"買い目一括ファイル(*.kmi)"_qs}, ExportBulkFile);
}

void OutputCommands::popHtmlClick()
{
    cancel_ = false;
    const QString folder = folderDialog_(&window_, htmlFolderPrompt);
    if (folder.isEmpty())
        return;
    // Pages of the same name in the folder are replaced without a question.
    const auto outcome = walkBehindProgress([this, target = toPath(folder)](const BatchHooks& hooks) {
        return ExportNewsletterPages(target, window_.raceDay(), window_.folders().dataFolder, modes(), hooks);
    });
    if (!outcome)
        prompter_.error(&window_, QString::fromStdString(outcome.error().message));
}

void OutputCommands::runDayExport(const SaveRequest& request, DayExport write)
{
    cancel_ = false;
    const QString file = askFile(request);
    if (file.isEmpty())
        return;
    // A write error is shown once the windows are back.
    reportWalk(walkBehindProgress([this, write, target = toPath(file)](const BatchHooks& hooks) {
        return write(target, window_.raceDay(), window_.folders().dataFolder, modes(), hooks);
    }));
}

void OutputCommands::reportWalk(const Result<BatchOutcome>& outcome)
{
    if (!outcome) {
        prompter_.error(&window_, QString::fromStdString(outcome.error().message));
        return;
    }
    // Races that went on without their course table are told once, not in a box per race mid-walk.
    if (const std::string report = BatchReport(*outcome, window_.raceDay()); !report.empty())
        prompter_.information(&window_, QString::fromStdString(report));
}

Result<BatchOutcome> OutputCommands::walkBehindProgress(const DayWalk& walk)
{
    // The race on display before the walk is remembered so that it can be shown again afterwards;
    // a value below zero means none, and nothing is shown.
    const int race = window_.currentRace();
    const QList<QPointer<QWidget>> companions = visibleCompanions(window_);
    for (const QPointer<QWidget>& companion : companions)
        companion->hide();
    window_.hide();
    // The progress window is created once and reused; the QPointer reads null if it has been
    // deleted, and then a new one is made.
    if (!progress_)
        progress_ = new ui::TfrmProgress(&window_);
    // The abort hook is set again for each walk, before the window is shown.
    progress_->onAbort = [this] { cancel_ = true; };
    progress_->show();
    progress_->setGauge(0);

    BatchHooks hooks;
    hooks.serveEvents = [] { QCoreApplication::processEvents(); };
    hooks.cancelRequested = [this] { return cancel_; };
    hooks.progress = [this](int percent) {
        if (progress_)
            progress_->setGauge(percent);
    };
    // The walk runs synchronously; serveEvents is what lets a click on the abort button reach
    // cancel_ while it runs.
    auto outcome = walk(hooks);

    // The race is shown again while the window is still hidden, before it is made visible.
    if (race >= 0)
        window_.ShowRace(race);
    if (progress_)
        progress_->close();  // discarding it shows the main window again
    // showNormal() runs only if closing the progress window did not already bring the main window
    // back.
    if (!window_.isVisible())
        window_.showNormal();
    for (const QPointer<QWidget>& companion : companions)
        if (companion)
            companion->show();
    return outcome;
}

}  // namespace marovel
