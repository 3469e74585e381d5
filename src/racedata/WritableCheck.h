#pragma once

// Checking ahead that a file can be written where it goes, for work that must not start (spend
// money, replace data) when its results could not be saved.

#include "racedata/Error.h"

#include <filesystem>

namespace marovel {

// Whether a file can be written at path: its folder exists and takes a new file (a temporary one,
// removed again, named as the atomic writes name theirs). The message names path, never the
// temporary file.
Result<void> checkWritable(const std::filesystem::path& path);

} // namespace marovel
