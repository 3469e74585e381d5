#pragma once

#include <filesystem>

namespace marovel {

// The data folder both front ends use when none is given: MAROVEL_DATA_DIR when set, else
// "Marovel2" under the user's application-data folder (%APPDATA% on Windows, $XDG_DATA_HOME or
// ~/.local/share elsewhere) when it exists or can be created, else the program folder itself.
std::filesystem::path defaultDataFolder(const std::filesystem::path& programFolder);

}  // namespace marovel
