/*
 * Gives a file's last-write time as a raw tick count, read from the file's attributes on Windows
 * and from the standard library elsewhere.
 */
#include "racedata/FileTime.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <system_error>
#endif

namespace marovel {

#ifdef _WIN32
std::optional<long long> lastWriteTicks(const std::filesystem::path& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return std::nullopt;
    // Joins the two 32-bit halves into one count; only whether two readings differ matters.
    return static_cast<long long>((static_cast<unsigned long long>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                                  data.ftLastWriteTime.dwLowDateTime);
}
#else
std::optional<long long> lastWriteTicks(const std::filesystem::path& path)
{
    std::error_code ec;
    const auto time = std::filesystem::last_write_time(path, ec);
    if (ec)
        return std::nullopt;
    return static_cast<long long>(time.time_since_epoch().count());
}
#endif

}  // namespace marovel
