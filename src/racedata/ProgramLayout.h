#pragma once

// Where the files that come with the programs are. A build folder or an unpacked copy keeps
// them beside the program; an installed copy keeps the modules in a private library folder and
// the help pages in a shared data folder, both found from the program's own folder, so neither
// LD_LIBRARY_PATH nor a fixed prefix is needed.

#include <filesystem>
#include <string_view>

namespace marovel {

// The module file NAME of a program in programFolder: beside the program, else in the installed
// module folder, else (neither exists) the path beside the program.
std::filesystem::path moduleFile(const std::filesystem::path& programFolder, std::string_view name);

// A file that comes with the programs (relative, e.g. "help/index.html"): beside the program,
// else under the installed data folder, else (neither exists) the path beside the program.
std::filesystem::path sharedDataFile(const std::filesystem::path& programFolder, std::string_view relative);

}  // namespace marovel
