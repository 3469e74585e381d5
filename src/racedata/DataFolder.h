#pragma once

#include "racedata/Error.h"
#include "racedata/FolderLock.h"

#include <chrono>
#include <filesystem>
#include <string_view>

namespace marovel {

// The data folder both front ends use when none is given: MAROVEL_DATA_DIR when set, else
// "Marovel2" under the user's application-data folder (%APPDATA% on Windows, $XDG_DATA_HOME or
// ~/.local/share elsewhere) when it exists or can be created, else the program folder itself.
std::filesystem::path defaultDataFolder(const std::filesystem::path& programFolder);

// The user's documents folder (the shell's Documents on Windows, ~/Documents elsewhere), empty
// when there is none; and the folder under it where downloads go unless the user chose another.
std::filesystem::path documentsFolder();
inline constexpr std::string_view DownloadFolderName = "My ZypData";

// How long a second user of the data folder waits for an import in another process to end.
inline constexpr std::chrono::milliseconds DataFolderWait{3000};

// The first step of every use of the data folder (the window's start, every command that reads
// it, every import): takes the folder's lock, waiting up to wait for another import to end;
// finishes or undoes an import that was interrupted (a crash, a kill, a power cut) so that the
// folder holds exactly the old race day or exactly the new one; removes the staging folders that
// dead imports left. The lock is held until the returned value is dropped. A folder that does
// not exist yet needs nothing and gives an empty lock.
Result<FolderLock> OpenDataFolder(const std::filesystem::path& folder, std::chrono::milliseconds wait = DataFolderWait);

}  // namespace marovel
