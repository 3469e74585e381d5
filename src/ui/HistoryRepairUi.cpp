/*
 * Builds the window form of the history repair: archives are read back through ImportArchive, and
 * the progress callback shows a window-modal progress dialog over the owner with no cancel button.
 * The dialog is created at the first report and closed once done reaches total.
 */
#ifdef MAROVEL_HISTORY

#include "ui/HistoryRepairUi.h"

#include <QCoreApplication>
#include <QPointer>
#include <QProgressDialog>

#include <memory>

namespace marovel::ui {

HistoryRepair WindowHistoryRepair(QWidget* owner)
{
    // Shared so that every copy of the callback sees one dialog; the QPointer empties when the
    // dialog deletes itself on close, so a later rebuild creates a new one.
    auto shown = std::make_shared<QPointer<QProgressDialog>>();
    const QPointer<QWidget> parent(owner);
    return {[](const std::filesystem::path& archive, const std::filesystem::path& dataFolder, RaceDayData& day,
               const ImportProgress& progress) { return ImportArchive(archive, dataFolder, day, progress); },
            [shown, parent](int done, int total) {
                if (!*shown) {
                    auto* dialog =
                        new QProgressDialog(u"履歴を書庫から作り直しています…"_qs, QString(), 0, total, parent);
                    dialog->setObjectName(u"dlgHistoryRebuild"_qs);
                    dialog->setWindowTitle(u"履歴"_qs);
                    dialog->setWindowModality(Qt::WindowModal);
                    dialog->setMinimumDuration(0);
                    dialog->setAttribute(Qt::WA_DeleteOnClose);
                    *shown = dialog;
                }
                (*shown)->setMaximum(total);
                (*shown)->setValue(done);
                QCoreApplication::processEvents();
                if (done >= total)
                    (*shown)->close();
            }};
}

} // namespace marovel::ui

#endif
