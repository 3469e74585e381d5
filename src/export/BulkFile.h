#pragma once

// The bulk bet file: the bet line block of every race of the day that has picks, each with its
// rank line first.

#include "export/BatchWalk.h"

#include <filesystem>

namespace marovel {

// Walks the day and writes the file (see WriteDayFile).
Result<BatchOutcome> ExportBulkFile(const std::filesystem::path& file, const RaceDayData& day,
                                    const std::filesystem::path& dataFolder, const RaceModes& modes,
                                    const BatchHooks& hooks = {});

}  // namespace marovel
