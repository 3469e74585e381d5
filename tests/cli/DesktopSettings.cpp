/*
 * Puts the desktop program's settings where the command line reads them during a test. On Windows
 * it writes the values into a registry key, and elsewhere it writes a Marovel.conf file with a
 * single section.
 */
#include "DesktopSettings.h"

#include "racedata/FileIo.h"

#ifdef _WIN32
#include <windows.h>

#include <sstream>
#endif

namespace marovel::test {

#ifdef _WIN32

namespace {

std::wstring sectionKey(std::string_view section)
{
    // Section text is converted from UTF-8 to a wide string and appended under HKCU's
    // Software\Marovel.
    return L"Software\\Marovel\\" + pathFromUtf8(section).wstring();
}

}  // namespace

// Under Wine the registry is the test prefix's own; the key is removed again after each test.
bool storeDesktopSettings(const std::filesystem::path&, std::string_view section, const std::string& lines)
{
    // Clears the key first, so values from an earlier store do not outlive the replacement.
    removeDesktopSettings(section);
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, sectionKey(section).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    bool written = true;
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) {
        const auto equals = line.find('=');
        // Lines without '=' are skipped and write nothing.
        if (equals == std::string::npos)
            continue;
        const std::wstring name = pathFromUtf8(line.substr(0, equals)).wstring();
        const std::wstring value = pathFromUtf8(line.substr(equals + 1)).wstring();
        // The byte count includes the terminating wide null. Once a write fails, `&&` skips the
        // remaining writes and the function returns false.
        written = written && RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                            static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    }
    RegCloseKey(key);
    return written;
}

void removeDesktopSettings(std::string_view section)
{
    RegDeleteTreeW(HKEY_CURRENT_USER, sectionKey(section).c_str());
}

#else

bool storeDesktopSettings(const std::filesystem::path& configFolder, std::string_view section, const std::string& lines)
{
    // Replaces the whole file with one "[section]" header followed by the lines as given.
    return writeFileAtomic(configFolder / "Marovel.conf", "[" + std::string(section) + "]\n" + lines).has_value();
}

// Nothing to undo, because the file lives in the test's own config folder.
void removeDesktopSettings(std::string_view) {}

#endif

}  // namespace marovel::test
