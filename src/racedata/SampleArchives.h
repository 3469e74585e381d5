#pragma once

// The sample race day packed as the data service delivers it: a race-card archive and its
// forecast-odds archive, under the pay-per-file names and layouts or the flat-rate ones.

#include "racedata/Error.h"
#include "racedata/RecordLayout.h"
#include "racedata/SampleDay.h"

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace marovel {

struct SampleArchivePaths {
    std::filesystem::path raceCard;  // "hb" or "uq3_hb" + yymmdd + ".lzh"
    std::filesystem::path odds;      // "j" or "uq3_jb" + yymmdd + ".lzh"
};

// The flat-rate line whose conversion gives commonLine: the exact inverse of the conversion
// ranges, with the bytes the conversion drops filled with spaces. A short common line is padded
// with spaces to the converted length first.
std::string FlatRateLineFrom(std::string_view commonLine, std::span<const layout::Range> ranges);

// The two archives' paths in dir, as the service names them.
SampleArchivePaths SampleArchivePathsIn(const SampleDay& day, const std::filesystem::path& dir, bool flatRate);

// Writes the two archives into dir and the course tables into dir/Data/.
Result<SampleArchivePaths> WriteSampleArchives(const SampleDay& day, const std::filesystem::path& dir, bool flatRate);

}  // namespace marovel
