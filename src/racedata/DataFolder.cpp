#include "racedata/DataFolder.h"

#include <cstdlib>
#include <system_error>

namespace marovel {
namespace fs = std::filesystem;

namespace {
fs::path envPath(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? fs::path(value) : fs::path();
}

fs::path applicationDataFolder()
{
#ifdef _WIN32
    return envPath("APPDATA");
#else
    if (auto xdg = envPath("XDG_DATA_HOME"); !xdg.empty())
        return xdg;
    if (auto home = envPath("HOME"); !home.empty())
        return home / ".local" / "share";
    return {};
#endif
}
}  // namespace

fs::path defaultDataFolder(const fs::path& programFolder)
{
    if (auto forced = envPath("MAROVEL_DATA_DIR"); !forced.empty())
        return forced;
    if (auto appData = applicationDataFolder(); !appData.empty()) {
        const fs::path folder = appData / "Marovel2";
        std::error_code ec;
        if (fs::is_directory(folder, ec) || fs::create_directories(folder, ec))
            return folder;
    }
    return programFolder;
}

}  // namespace marovel
