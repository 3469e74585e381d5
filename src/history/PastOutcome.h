#pragma once

// What a race card's past-run blocks tell about earlier races: for each block with a date and a
// known course, where that horse finished, at what popularity, in how big a field, by what margin,
// and the other horse of the block (the winner, or the runner-up when this horse won).

#include "racedata/RaceDay.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marovel {

// Finishing-position codes beyond the places.
inline constexpr int PositionFell = 31;          // 落馬
inline constexpr int PositionDisqualified = 32;  // 失格
inline constexpr int PositionStopped = 33;       // 中止
inline constexpr int PositionScratched = 34;     // 取消
inline constexpr int PositionExcluded = 35;      // 除外

struct PastOutcome {
    std::string date;        // "YYYY-MM-DD"
    std::string courseCode;  // two digits as cut
    std::string horseName;   // the horse line's name, trimmed
    int position = 0;        // 0 none; 31 to 35 the codes above
    int popularity = 0;
    int fieldSize = 0;
    std::optional<int> margin;  // tenths of a second; none when blank or 998
    std::string otherHorse;     // trimmed; empty when the block names none
    bool operator==(const PastOutcome&) const = default;
};

// "YYYY-MM-DD" from eight characters yyyymmdd; nullopt when they hold a space or are no date.
std::optional<std::string> IsoDate(std::string_view yyyymmdd);

// The outcome of one block; nullopt when the block has no date, its course is not in the course
// table, or the horse line has no name.
std::optional<PastOutcome> OutcomeOfBlock(const PastRun& run, const std::string& horseName);

// Every block of every runner of the day that tells an outcome, each (date, course, horse) once:
// a later block repeating one replaces it.
std::vector<PastOutcome> OutcomesOfDay(const RaceDayData& day);

}  // namespace marovel
