#include "racedata/DataFolder.h"

#include "racedata/FileIo.h"
#include "racedata/ImportCommit.h"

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

Result<FolderLock> OpenDataFolder(const fs::path& folder, std::chrono::milliseconds wait)
{
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return FolderLock();
    FolderLock lock = FolderLock::acquire(folder, wait, ec);
    if (ec == std::errc::device_or_resource_busy)
        return fail(ErrorCode::Io,
                    "データフォルダ「" + folder.string() + "」は別の取り込みが使用中です。しばらくしてからもう一度お試しください。");
    if (ec)
        return fail(ErrorCode::Io, readErrorMessage(folder, ec), ec);
    if (auto r = recoverInterruptedImports(folder); !r)
        return std::unexpected(r.error());
    return lock;
}

}  // namespace marovel
