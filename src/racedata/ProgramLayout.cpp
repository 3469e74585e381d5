#include "racedata/ProgramLayout.h"

#include "racedata/FileIo.h"

namespace marovel {
namespace {

namespace fs = std::filesystem;

// The build gives the installed folders relative to the programs' folder.
#ifndef MAROVEL_MODULE_DIR_FROM_PROGRAM
#define MAROVEL_MODULE_DIR_FROM_PROGRAM "../lib/marovel"
#endif
#ifndef MAROVEL_DATA_DIR_FROM_PROGRAM
#define MAROVEL_DATA_DIR_FROM_PROGRAM "../share/marovel"
#endif

// The first candidate that exists; when none does, the one beside the program, so that the
// message of whoever opens it names the place a build folder would hold it.
fs::path firstExisting(const fs::path& programFolder, const fs::path& installed, const fs::path& relative)
{
    const fs::path beside = programFolder / relative;
    std::error_code ec;
    if (fs::exists(beside, ec))
        return beside;
    const fs::path there = (programFolder / installed / relative).lexically_normal();
    if (fs::exists(there, ec))
        return there;
    return beside;
}

}  // namespace

fs::path moduleFile(const fs::path& programFolder, std::string_view name)
{
    return firstExisting(programFolder, MAROVEL_MODULE_DIR_FROM_PROGRAM, pathFromUtf8(name));
}

fs::path sharedDataFile(const fs::path& programFolder, std::string_view relative)
{
    return firstExisting(programFolder, MAROVEL_DATA_DIR_FROM_PROGRAM, pathFromUtf8(relative));
}

}  // namespace marovel
