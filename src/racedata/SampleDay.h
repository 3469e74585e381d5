#pragma once

// An invented, realistic race day written with the record layout tables: the four race-day files
// and a course table for every course, surface and distance the day uses. Deterministic for a
// given seed. The figures are made up; a README.txt beside them says so.

#include "racedata/Error.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace marovel {

struct SampleOptions {
    std::uint32_t seed = 1;
    int races = 36;  // spread over three courses of one date
};

// The day as raw CP932 lines, before anything is written.
struct SampleDay {
    std::vector<std::string> raceLines;
    std::vector<std::string> entryLines;
    std::vector<std::string> horseLines;
    std::vector<std::string> oddsLines;
    std::string dateYymmdd;  // e.g. "261213": names the service's archives
    // Course tables: bare file name (e.g. "04S1600.dat") and the scrambled file contents.
    std::vector<std::pair<std::string, std::string>> courseTables;
};

SampleDay MakeSampleDay(const SampleOptions& options);

// Writes the four files into folder, the course tables into folder/Data/, and README.txt.
Result<void> WriteSampleDay(const SampleDay& day, const std::filesystem::path& folder);

}  // namespace marovel
