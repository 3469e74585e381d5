#pragma once

// Importing a race day from the data service's archives (LZH, or ZIP holding the same members)
// into the data folder, all or nothing.

#include "racedata/Error.h"
#include "racedata/RaceDay.h"

#include <filesystem>
#include <functional>

namespace marovel {

struct ImportProgress {
    // Percent of the archive being extracted (0..100); called with -1 when extraction has ended.
    std::function<void(int percent)> onProgress;
};

struct ImportResult {
    bool raceDayLoaded = false;  // LoadDataSet read a race card
    bool hasRaces = false;       // at least one race to show (race 0)
};

// The whole import: member-name check, extraction of the archive and its companion forecast-odds
// archive, flat-rate conversion, special-entry renames, then LoadDataSet into day. Fails with the
// exact message the user sees; on failure the data folder is as it was.
Result<ImportResult> ImportArchive(const std::filesystem::path& archive, const std::filesystem::path& dataFolder,
                                   RaceDayData& day, const ImportProgress& progress = {});

// Rewrites one flat-rate ".uq3" file in the common layout as ".uq2" and removes the ".uq3".
Result<void> ConvertFlatRateFile(const std::filesystem::path& uq3File);

}  // namespace marovel
