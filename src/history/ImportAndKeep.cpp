/*
 * Runs the repair's importer and, in builds with a history, hands it an after-commit step that
 * keeps the imported day.
 */
#include "history/ImportAndKeep.h"

#ifdef MAROVEL_HISTORY
#include "history/HistoryImport.h"
#endif

namespace marovel {

Result<ImportResult> ImportAndKeep(const std::filesystem::path& archive, const std::filesystem::path& dataFolder,
                                   RaceDayData& day, const HistoryRepair& repair, ImportProgress progress)
{
#ifdef MAROVEL_HISTORY
    // This replaces any afterCommit the caller already set in progress.
    progress.afterCommit = [&](const CommittedImport& imported) {
        return KeepImportInHistory(imported, dataFolder, repair);
    };
#endif
    return repair.import(archive, dataFolder, day, progress);
}

} // namespace marovel
