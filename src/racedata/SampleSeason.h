#pragma once

// An invented run of race days, Saturdays and Sundays of consecutive weekends, with horses that
// run again: every later card carries, in its runners' past-run blocks, the results the generator
// simulated for the earlier days. Finishing orders are drawn with chances that follow the forecast
// odds. Deterministic for a given seed. The results are also written as JSON for tests.

#include "racedata/Error.h"
#include "racedata/SampleArchives.h"
#include "racedata/SampleDay.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace marovel {

struct SeasonOptions {
    std::uint32_t seed = 1;
    int days = 8;           // Saturday, Sunday, Saturday, ... ; the last weekend is 2026-12-05/06
    int racesPerDay = 36;   // spread over three courses, as on the sample day
};

// One runner of a simulated race.
struct SeasonRunner {
    int horse = 0;          // horse number
    std::string name;
    int position = 0;       // 1.. for finishers, 31 fell, 34 scratched
    int popularity = 0;     // rank of the forecast odds; 34 when scratched
    int oddsTenths = 0;     // forecast win odds in tenths ("*" and "-" read as 50.0)
};

struct SeasonRace {
    std::string date;        // "YYYY-MM-DD"
    std::string courseCode;
    std::string courseName;
    int raceNumber = 0;
    std::vector<SeasonRunner> runners;  // horse-number order
    std::vector<int> finish;            // horse numbers of the finishers, winner first
};

struct SeasonDay {
    SampleDay card;                  // the day's four files; course tables are the season's
    std::vector<SeasonRace> races;   // card order
};

struct SampleSeason {
    std::uint32_t seed = 1;
    std::vector<SeasonDay> days;     // in date order
    std::vector<std::pair<std::string, std::string>> courseTables;  // as SampleDay::courseTables
};

SampleSeason MakeSampleSeason(const SeasonOptions& options);

// The simulated results as JSON: per day its date and archives, per race its date, course, race
// number, runners and finishing order.
std::string SeasonResultsJson(const SampleSeason& season);

inline constexpr std::string_view SeasonResultsFileName = "season-results.json";

// The pay-per-file archive pairs of every day in date order, as SampleArchivePathsIn names them.
std::vector<SampleArchivePaths> SeasonArchivePathsIn(const SampleSeason& season, const std::filesystem::path& dir);

// Writes every day's archive pair into dir, the course tables into dir/Data/, the results file
// and README.txt.
Result<std::vector<SampleArchivePaths>> WriteSampleSeason(const SampleSeason& season, const std::filesystem::path& dir);

}  // namespace marovel
