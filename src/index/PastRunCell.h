#pragma once

// The three-line past-performance text of one past run, made of fixed-width pieces (CP932 byte
// widths) so that the lines of every cell line up in a fixed-pitch font.

#include "racedata/RaceDay.h"

#include <string>

namespace marovel {

// surfaceCode: 1 芝, 2 ダ, 3 障, 0 none; valid: the run counts for the running style (its corners
// are shown in red brackets with the fourth corner bold).
std::string BuildPastRunCell(const PastRun& run, int surfaceCode, bool valid);

}  // namespace marovel
