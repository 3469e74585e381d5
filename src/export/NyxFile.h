#pragma once

// The Nyx bet file: one 19-character ticket line per code of a plan, in Shift-JIS with CR LF.

#include "bets/BetPlan.h"
#include "racedata/Error.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace marovel {

// Course code, race date yyyymmdd and race number of a race line: the first twelve characters
// of every ticket line of the race.
std::string NyxRaceKey(std::string_view raceLine);

// The bet line block of a race: empty when pick 1 is 0; else the optional "'" + rankText line,
// then the quinella ("3", not for SingleAxis), exacta ("5") and trifecta ("7") lines in slot order.
std::vector<std::string> NyxBetLines(std::string_view raceLine, const BetPlan& plan, bool withRankLine);

// The bet file of one race (zero bytes for a race without picks).
Result<void> WriteNyxFile(const std::filesystem::path& file, std::string_view raceLine, const BetPlan& plan);

}  // namespace marovel
