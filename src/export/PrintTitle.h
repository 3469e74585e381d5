#pragma once

// The title block printed above the race view: the race titles, the front-runner count and,
// for a race with picks, the tickets as aligned text in 32-byte Shift-JIS cells.

#include "bets/BetPlan.h"

#include <string>
#include <string_view>
#include <vector>

namespace marovel {

inline constexpr int PrintCellWidth = 32;

// Lines 1 to 5, and lines 6 to 13 (12 for SingleAxis) when pick 1 is greater than 0.
std::vector<std::string> PrintTitleLines(std::string_view title1, std::string_view title2,
                                         std::string_view frontRunnerText, const BetPlan& plan);

}  // namespace marovel
