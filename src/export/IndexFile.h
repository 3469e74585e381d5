#pragma once

// The external index file: the total points of every runner of every race of the day, one
// comma-separated line per runner after the header line, in Shift-JIS with CR LF.

#include "export/BatchWalk.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace marovel {

inline constexpr std::string_view IndexFileHeader = "展開Ｐ";

// course code,yyyymmdd,race number,horse number,horse name,total ("#0.0", empty when 0)
std::vector<std::string> IndexLinesOfRace(std::string_view raceLine, const ComputedRace& race);

// Walks the day and writes the file (see WriteDayFile).
Result<BatchOutcome> ExportIndexFile(const std::filesystem::path& file, const RaceDayData& day,
                                     const std::filesystem::path& dataFolder, const RaceModes& modes,
                                     const BatchHooks& hooks = {});

}  // namespace marovel
