#pragma once

// The user's own popularity ranking, saved per race day in "UserOdds/" + yyyymmdd + ".ods" (a
// Shift-JIS ini file): one section per race, key "OddsRank" = ranks in horse-number order.

#include "index/Bachu.h"
#include "racedata/Error.h"
#include "racedata/RaceDay.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marovel {

std::filesystem::path UserOddsPath(const std::filesystem::path& dataFolder, const RaceInfo& race);
std::string UserOddsSection(const RaceInfo& race);  // courseName + raceNumberText + "R"

// The "OddsRank" text of the race's section; nullopt when the file does not exist, empty text
// when the section or key is missing.
std::optional<std::string> ReadOddsRank(const std::filesystem::path& file, std::string_view section);

enum class RankingOutcome {
    Unchanged,  // no comma in the text: the popularities stay as they are
    Cleared,    // the count differs from the runners: the race has no popularities
    Applied,
};

// Applies a saved "OddsRank" text to the runners' popularities.
RankingOutcome ApplySavedRanking(std::string_view oddsRank, std::vector<TBachu>& runners);

// Writes the race's "OddsRank" (creating the folder), keeping every other section and key.
Result<void> SaveOddsRank(const std::filesystem::path& file, std::string_view section,
                          const std::vector<int>& popularities);

// The rank in a manual popularity cell ("<BR><P Align="center">3位</p>" gives 3), 0 when none.
int RankFromPopularityCell(std::string_view cellText);

}  // namespace marovel
