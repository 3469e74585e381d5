/*
 * Exports the archive import under a C name, so the command can find it by
 * MarovelImportArchiveSymbol in the loaded module; the call only forwards to the core's
 * ImportArchive.
 */
#include "cli/archive/ArchiveModule.h"
#include "cli/ModuleExport.h"

extern "C" {
MAROVEL_MODULE_EXPORT
marovel::Result<marovel::ImportResult> MarovelImportArchive(const std::filesystem::path& archive,
                                                            const std::filesystem::path& dataFolder,
                                                            marovel::RaceDayData& day,
                                                            const marovel::ImportProgress& progress)
{
    return marovel::ImportArchive(archive, dataFolder, day, progress);
}
}
