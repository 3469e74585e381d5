#pragma once

#include <filesystem>
#include <optional>

namespace marovel {

// The file's last-write time as a count of the system's finest unit: nanoseconds on Linux, 100 ns
// on Windows (where the standard library's time counts whole seconds). Only for telling whether a
// file changed; nullopt when it cannot be read.
std::optional<long long> lastWriteTicks(const std::filesystem::path& path);

}  // namespace marovel
