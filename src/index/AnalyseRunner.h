#pragma once

// The analysis of one runner's five past runs: running style, distance pattern, the
// front-runner longshot flag and the three past-run cells.

#include "index/Bachu.h"
#include "racedata/RaceDay.h"

#include <string>

namespace marovel {

// What the analysis needs of today's race.
struct RaceContext {
    Date raceDate{};
    std::string surfaceName;   // "芝", "ダ", "障" or empty
    int distance = 0;
    std::string classCode;     // 5 characters as cut
    Date today{};              // the computer's date, for past runs without a date
};

// A run counts for style and pattern: central course, finished, not a jump race.
bool IsValidRun(const PastRun& run);

// Fills cells, runSurfaces, runDistances, runCounted, raceDate, runDates, style, pattern,
// horseName and nigeana.
TBachu AnalyseRunner(const RecordView& horseLine, const RaceContext& race);

// The style from the first two usable fourth-corner positions (0 = none).
std::string StyleFromCorners(int c1, int c2);

}  // namespace marovel
