#include "cli/archive/ArchiveModule.h"

extern "C" {
#if defined(_WIN32)
__declspec(dllexport)
#else
__attribute__((visibility("default")))
#endif
marovel::Result<marovel::ImportResult> MarovelImportArchive(const std::filesystem::path& archive,
                                                            const std::filesystem::path& dataFolder,
                                                            marovel::RaceDayData& day,
                                                            const marovel::ImportProgress& progress)
{
    return marovel::ImportArchive(archive, dataFolder, day, progress);
}
}
