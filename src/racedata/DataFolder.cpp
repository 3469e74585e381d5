#include "racedata/DataFolder.h"

#include "racedata/FileIo.h"
#include "racedata/ImportCommit.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>
#endif

namespace marovel {
namespace fs = std::filesystem;

namespace {
// A folder named by an environment variable (an ASCII name).
fs::path envPath(std::string_view name)
{
#ifdef _WIN32
    // The wide environment: the narrow one is in the ANSI code page and loses a Japanese user name.
    const std::wstring wide(name.begin(), name.end());
    const wchar_t* value = _wgetenv(wide.c_str());
#else
    const char* value = std::getenv(std::string(name).c_str());
#endif
    return value && *value ? fs::path(value) : fs::path();
}

#ifdef _WIN32
// A folder the shell knows, asked for without creating it.
fs::path knownFolder(REFKNOWNFOLDERID id)
{
    PWSTR folder = nullptr;
    fs::path found;
    if (SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &folder) == S_OK && folder && *folder)
        found = fs::path(folder);
    CoTaskMemFree(folder);
    return found;
}
#endif

fs::path applicationDataFolder()
{
#ifdef _WIN32
    // The shell's roaming folder (usually %APPDATA%); the variable only if the shell has none.
    // Outside a per-user installation's folder, so an uninstall leaves the user's data, and always
    // the user's to write.
    const fs::path found = knownFolder(FOLDERID_RoamingAppData);
    return found.empty() ? envPath("APPDATA") : found;
#else
    if (auto xdg = envPath("XDG_DATA_HOME"); !xdg.empty())
        return xdg;
    if (auto home = envPath("HOME"); !home.empty())
        return home / ".local" / "share";
    return {};
#endif
}
}  // namespace

fs::path documentsFolder()
{
#ifdef _WIN32
    if (fs::path found = knownFolder(FOLDERID_Documents); !found.empty())
        return found;
    const fs::path profile = envPath("USERPROFILE");
#else
    const fs::path profile = envPath("HOME");
#endif
    return profile.empty() ? fs::path() : profile / "Documents";
}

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
                    "データフォルダ「" + utf8Name(folder) + "」は別の取り込みが使用中です。しばらくしてからもう一度お試しください。");
    if (ec)
        return fail(ErrorCode::Io, readErrorMessage(folder, ec), ec);
    if (auto r = recoverInterruptedImports(folder); !r)
        return std::unexpected(r.error());
    return lock;
}

}  // namespace marovel
