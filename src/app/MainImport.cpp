// Bringing a race day in: the open dialog, files dropped on the window and the command line all
// end in ImportArchive, whose progress moves the status-bar gauge.

#include "ui/ShellRules.h"
#include "app/uniMarovel.h"
#include "racedata/ArchiveImport.h"
#include "ui/Prompter.h"
#include "ui/uniKaisai.h"
#include "ui/uniSeiseki.h"

#include "history/ImportAndKeep.h"

#ifdef MAROVEL_HISTORY
#include "history/HistoryImport.h"
#include "history/StoredDay.h"
#include "ui/HistoryRepairUi.h"
#endif

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QMimeData>
#include <QProgressBar>
#include <QSettings>
#include <QStatusBar>

#include <iostream>

namespace marovel {

void TfrmMarovel::ImportArchive(const QString& archivePath)
{
    // The gauge serves the event queue, so a second drop or open can arrive mid-import: it is
    // queued here and imported when the one under way has ended.
    pendingImports_.append(archivePath);
    if (importing_)
        return;
    importing_ = true;
    while (!pendingImports_.isEmpty())
        importOne(pendingImports_.takeFirst());
    importing_ = false;
}

void TfrmMarovel::importOne(const QString& archivePath)
{
    ImportProgress progress;
    progress.onProgress = [this](int percent) {
        gauData->setValue(percent < 0 ? 0 : percent);
        QCoreApplication::processEvents();
    };
    auto result = ImportAndKeep(toPath(archivePath), env_.folders.dataFolder, day_, historyRepair(), progress);
    if (result && result->raceDayLoaded)
        noteShownDay({});
    finishImport(result);
}

HistoryRepair TfrmMarovel::historyRepair()
{
#ifdef MAROVEL_HISTORY
    return ui::WindowHistoryRepair(this);
#else
    return {[](const std::filesystem::path& archive, const std::filesystem::path& dataFolder, RaceDayData& day,
               const ImportProgress& p) { return marovel::ImportArchive(archive, dataFolder, day, p); }};
#endif
}

void TfrmMarovel::noteShownDay([[maybe_unused]] const QString& date)
{
#ifdef MAROVEL_HISTORY
    // A day imported from an archive goes by its first race's date, as the history names it.
    shownDay_ = !date.isEmpty() ? date : QString::fromStdString(StoredDayName({}, day_).value_or(""));
    if (frmKaisai)
        frmKaisai->setShownDay(shownDay_);
#endif
}

void TfrmMarovel::finishImport(const Result<ImportResult>& result)
{
    gauData->setValue(0);
    if (!result) {
        prompter().error(this, QString::fromStdString(result.error().message));
        return;
    }
    if (result->raceDayLoaded) {
        rebuildRaceMenu();
        showDroppedLines();
    }
    if (result->hasRaces)
        ShowRace(0);
    showHistoryNotice(result->notice);
    // The past days window, when open, lists what the import just kept.
    if (frmKaisai && frmKaisai->isVisible())
        frmKaisai->refresh();
}

void TfrmMarovel::showHistoryNotice(const std::string& notice)
{
    lastNotice_ = notice;
    if (notice.empty())
        return;
    std::cerr << notice << '\n';
    putNoticeInStatusBar();
    // The status bar cuts a long line: the whole notice is said once in a box as well.
    prompter().information(this, QString::fromStdString(notice));
}

void TfrmMarovel::putNoticeInStatusBar()
{
    if (lastNotice_.empty())
        return;
    // Beside the dropped-lines message of the same import, when there is one.
    const QString text = QString::fromStdString(lastNotice_).replace(u'\n', u"　"_qs);
    const QString shown = statusBar()->currentMessage();
    statusBar()->showMessage(shown.isEmpty() ? text : shown + u"　"_qs + text);
    statusBar()->setToolTip(QString::fromStdString(lastNotice_));
}

bool TfrmMarovel::OpenPastDay(const QString& date)
{
    if (importing_) {
        beep();
        return false;
    }
    importing_ = true;
    const bool opened = openStoredDay(date);
    while (!pendingImports_.isEmpty())
        importOne(pendingImports_.takeFirst());
    importing_ = false;
    return opened;
}

bool TfrmMarovel::openStoredDay([[maybe_unused]] const QString& date)
{
#ifdef MAROVEL_HISTORY
    ImportProgress progress;
    progress.onProgress = [this](int percent) {
        gauData->setValue(percent < 0 ? 0 : percent);
        QCoreApplication::processEvents();
    };
    auto result = marovel::OpenStoredDay(env_.folders.dataFolder, date.toStdString(), day_, historyRepair(), progress);
    const bool opened = result && result->hasRaces;
    if (result && result->raceDayLoaded)
        noteShownDay(date);
    finishImport(result);
    return opened;
#else
    return false;
#endif
}

void TfrmMarovel::OpenPastDays()
{
#ifdef MAROVEL_HISTORY
    if (!frmKaisai)
        frmKaisai = new ui::TfrmKaisai(this, env_.folders.dataFolder, prompter(),
                                       [this](const QString& date) { return OpenPastDay(date); });
    frmKaisai->setShownDay(shownDay_);
    // Showing reads the days; a window already open reads them again. Never both: a failed read
    // would say so twice, and the notice of the read that healed the file would be lost.
    if (frmKaisai->isVisible())
        frmKaisai->refresh();
    frmKaisai->show();
    frmKaisai->raise();
    frmKaisai->activateWindow();
#endif
}

void TfrmMarovel::OpenTrackRecord()
{
#ifdef MAROVEL_HISTORY
    if (!frmSeiseki)
        frmSeiseki = new ui::TfrmSeiseki(this, env_.folders.dataFolder, prompter());
    if (frmSeiseki->isVisible())
        frmSeiseki->refresh();
    frmSeiseki->show();
    frmSeiseki->raise();
    frmSeiseki->activateWindow();
#endif
}

ui::TfrmKaisai* TfrmMarovel::pastDaysWindow() const { return frmKaisai; }
ui::TfrmSeiseki* TfrmMarovel::trackRecordWindow() const { return frmSeiseki; }

void TfrmMarovel::openDataDialog()
{
    const auto store = AppSettings::openStore();
    const QString folder = AppSettings::readPayPerFileFolder(*store);
    QFileDialog dialog(this, u"「出馬表+競走馬」または「予想オッズ」(ZYP)データの選択"_qs);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({u"「出馬表+競走馬」(ZYP)データ (*hb*.lzh *hz*.lzh *od*.lzh)"_qs,
                           u"「予想オッズ」(ZYP)データ (j*.lzh uq3_jb*.lzh)"_qs});
    dialog.setDirectory(env_.folders.dialogFolder(folder));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    ImportArchive(dialog.selectedFiles().front());
}

void TfrmMarovel::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TfrmMarovel::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    if (urls.isEmpty() || !urls.front().isLocalFile())
        return;
    const QString path = urls.front().toLocalFile();
    if (shell::isImportableDrop(path.toStdString()))
        ImportArchive(path);
}

}  // namespace marovel
