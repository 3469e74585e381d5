#pragma once

// The development index of one race: every runner analysed, the course table read, points and
// types looked up, popularity ranked. One call computes everything the windows and the exports
// need for a race (the bet builder then runs on the result).

#include "index/Bachu.h"
#include "index/CourseTable.h"
#include "racedata/Error.h"
#include "racedata/RaceDay.h"

#include <filesystem>
#include <string>
#include <vector>

namespace marovel {

struct RaceModes {
    bool manualPopularity = false;  // 人気手入力モード
    bool nigeanaFilter = false;     // 逃げ穴フィルターモード (used by the bet builder)
};

// What the race view shows of a runner besides its TBachu record.
struct RunnerCard {
    int horseNumber = 0;
    std::string frameNumber;      // raw digit
    std::string sexAge;           // SexText + age, e.g. "牡4"
    std::string entryHorseName;   // the entry line's horse name, trimmed
    std::string shownName;        // the name shown after the weight carried, trimmed
    std::string profileText;      // PadRight(sex + age, 6) + PadRight(coat colour, 6)
};

// One row of grdOdds: horse number, forecast odds text, rank.
struct OddsRow {
    int horseNumber = 0;
    std::string odds;
    int rank = 0;
};

struct ComputedRace {
    int raceIndex = -1;
    RaceInfo info;
    RunnerRange range;
    std::vector<TBachu> runners;  // horse-number order: runners[h - 1] is horse h
    std::vector<RunnerCard> cards;
    int frontRunnerCount = 0;
    std::string frontRunnerText;  // "逃げ頭数⇒2頭"
    CourseTable courseTable;
    // A malformed course table: shown to the user; the race goes on without points.
    std::string courseTableMessage;
    std::vector<OddsRow> odds;    // empty when the race has no forecast odds
};

// Computes race k. Fails with the message of a strict conversion (runner count, weight carried,
// race date); a malformed course table only leaves courseTableMessage. A walk over the day passes
// its CourseTableFiles so that each table file is read once.
Result<ComputedRace> ComputeRace(const RaceDayData& day, int race, const std::filesystem::path& dataFolder,
                                 const RaceModes& modes, CourseTableFiles* tableFiles = nullptr);

// The popularity step alone, for a mode switch: forecast odds, or the saved ranking in manual mode.
void RankPopularity(ComputedRace& race, const RaceDayData& day, const std::filesystem::path& dataFolder,
                    bool manualPopularity);

// The type from the two point figures: "SS", "S", "M", "D" or empty.
std::string TypeFromPoints(double winPoints, double recoveryPoints);

// Popularity from forecast odds: ranks with ties sharing a rank ("*" and "-" read as "00500").
// Returns grdOdds in rank order; empty when the odds line does not belong to the race.
std::vector<OddsRow> RankForecastOdds(std::string_view oddsLine, int runnerCount);

}  // namespace marovel
