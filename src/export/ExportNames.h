#pragma once

// The file names the save dialogs offer.

#include "racedata/RaceDay.h"

#include <string>
#include <string_view>

namespace marovel {

inline constexpr std::string_view NyxFileName = "kaime.kmi";
inline constexpr std::string_view IndexFileExtension = ".idx";
inline constexpr std::string_view BulkFileExtension = ".kmi";

// "mv" + yymmdd of the day's first race + extension: mv090607.idx.
std::string DayFileName(const RaceDayData& day, std::string_view extension);

}  // namespace marovel
