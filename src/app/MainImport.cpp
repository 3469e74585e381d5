// Bringing a race day in: the open dialog, files dropped on the window and the command line all
// end in ImportArchive, whose progress moves the status-bar gauge.

#include "ui/ShellRules.h"
#include "app/uniMarovel.h"
#include "racedata/ArchiveImport.h"
#include "ui/Prompter.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QMimeData>
#include <QProgressBar>
#include <QSettings>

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
    auto result = marovel::ImportArchive(toPath(archivePath), env_.folders.dataFolder, day_, progress);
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
}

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
