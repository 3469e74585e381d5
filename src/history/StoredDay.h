#pragma once

// What the history keeps of a race day, worked out from the race day as it was just loaded: its
// races, their runners with the computed index, the plan of every race in the standard and the
// filter mode (always with the forecast popularity), and the outcomes its past-run blocks tell.

#include "bets/BetPlan.h"
#include "history/PastOutcome.h"
#include "racedata/RaceDay.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marovel {

enum class PlanMode { Standard = 0, Filter = 1 };
std::string_view PlanModeKey(PlanMode mode);  // "standard", "filter"

struct StoredRunner {
    int horse = 0;
    std::string name;      // the horse line's name
    std::string style;
    std::string pattern;
    std::string type;
    double winPoints = 0;
    double recoveryPoints = 0;
    double totalPoints = 0;
    int popularity = 0;    // forecast popularity, 0 none
    std::string odds;      // the forecast odds text as ranked, empty when the race has none
};

struct StoredRace {
    int index = 0;           // card order
    std::string raceKey;
    std::string date;        // the race's own date, "YYYY-MM-DD"
    std::string courseCode;
    std::string course;
    int raceNumber = 0;
    std::string name;
    std::string classLabel;
    std::string surface;
    int distance = 0;
    int fieldSize = 0;
    std::vector<StoredRunner> runners;     // empty when the race could not be computed
    std::array<std::optional<BetPlan>, 2> plans;  // by PlanMode
};

struct StoredDayRows {
    std::vector<StoredRace> races;
    std::vector<PastOutcome> outcomes;
};

// Every race of the loaded day computed with the course tables of dataFolder.
StoredDayRows DescribeRaceDay(const RaceDayData& day, const std::filesystem::path& dataFolder);

// The stored day's name, "YYYY-MM-DD": the yymmdd that ends the card archive's name (hb240601.lzh,
// uq3_hz240601.lzh), else the first race's date; nullopt when neither gives a date.
std::optional<std::string> StoredDayName(std::string_view cardArchiveName, const RaceDayData& day);

// At least one race has forecast odds that belong to it.
bool HasMatchingOdds(const RaceDayData& day);

}  // namespace marovel
