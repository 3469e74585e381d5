#pragma once

// The import as every front end runs it: the archive import, handed the step that keeps the
// imported day in the history (where the build has one). The import runs that step after its
// commit while it still holds the data folder, and knows nothing of what the step does.

#include "racedata/ArchiveImport.h"

#include <filesystem>
#include <functional>

namespace marovel {

// How an archive is imported: ImportArchive itself, or the front end's way to it (the command
// line reaches it through the module that carries the archive library).
using ArchiveImporter =
    std::function<Result<ImportResult>(const std::filesystem::path& archive, const std::filesystem::path& dataFolder,
                                       RaceDayData& day, const ImportProgress& progress)>;

// The importer, which the history also uses to read its own archives back when it rebuilds, and
// where that rebuild reports how far it is (archives read, of total).
struct HistoryRepair {
    ArchiveImporter import;
    std::function<void(int done, int total)> onProgress;
};

// Imports the archive and keeps the day in the history; the notice of the result tells what the
// history could not keep or had to rebuild.
Result<ImportResult> ImportAndKeep(const std::filesystem::path& archive, const std::filesystem::path& dataFolder,
                                   RaceDayData& day, const HistoryRepair& repair, ImportProgress progress = {});

} // namespace marovel
