#pragma once

// The archive import as the commands reach it: through the module beside the program that
// carries libarchive, so that only the commands that import load it.

#include "history/ImportAndKeep.h"
#include "racedata/ArchiveImport.h"

#include <filesystem>
#include <functional>

namespace marovel::cli {

Result<ImportResult> ImportThroughModule(const std::filesystem::path& archive, const std::filesystem::path& dataFolder,
                                         RaceDayData& day, const ImportProgress& progress);

// The history's repair as the commands run it: archives read through import, a rebuild's
// progress on standard error.
HistoryRepair CliHistoryRepair(ArchiveImporter import = ImportThroughModule);

// Runs one import with the progress bar on standard error, then tells what the user should know
// (the history's notice, the lines left out) and prints the number of races loaded.
void RunImportAndReport(const std::function<Result<ImportResult>(RaceDayData&, const ImportProgress&)>& import);

}  // namespace marovel::cli
