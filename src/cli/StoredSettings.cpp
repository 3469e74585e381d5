#include "cli/StoredSettings.h"

#include "racedata/FileIo.h"

#ifdef _WIN32
#include <windows.h>

#include <string>
#include <vector>
#else
#include <cstdlib>
#include <filesystem>
#endif

namespace marovel::cli {

#ifdef _WIN32

namespace {

std::string wideToUtf8(const wchar_t* text, std::size_t length)
{
    return utf8Name(std::filesystem::path(std::wstring(text, length)));
}

// The string values of KEY as keys of SECTION. QSettings writes every value of ours as REG_SZ;
// other types, unnamed values and lines the ini shape cannot hold are left out.
void readStringValues(HKEY key, const std::string& section, IniFile& ini)
{
    DWORD count = 0, longestName = 0, longestData = 0;
    if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, &longestName,
                         &longestData, nullptr, nullptr) != ERROR_SUCCESS)
        return;
    std::vector<wchar_t> name(longestName + 1);
    std::vector<wchar_t> data(longestData / sizeof(wchar_t) + 1);
    for (DWORD i = 0; i < count; ++i) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        DWORD dataBytes = static_cast<DWORD>(data.size() * sizeof(wchar_t));
        DWORD type = 0;
        if (RegEnumValueW(key, i, name.data(), &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                          &dataBytes) != ERROR_SUCCESS ||
            type != REG_SZ || nameLength == 0)
            continue;
        std::size_t chars = dataBytes / sizeof(wchar_t);
        while (chars > 0 && data[chars - 1] == L'\0')
            --chars;
        const std::string value = wideToUtf8(data.data(), chars);
        if (value.find_first_of("\r\n") == std::string::npos)
            ini.setValue(section, wideToUtf8(name.data(), nameLength), value);
    }
}

}  // namespace

IniFile StoredSettings()
{
    IniFile ini = IniFile::fromUtf8("");
    HKEY root = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Marovel", 0, KEY_READ, &root) != ERROR_SUCCESS)
        return ini;
    // Values outside any group: QSettings' file keeps them in [General].
    readStringValues(root, "General", ini);
    wchar_t name[256];  // the longest key name the registry allows is 255
    for (DWORD i = 0;; ++i) {
        DWORD length = 256;
        const LSTATUS found = RegEnumKeyExW(root, i, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (found == ERROR_NO_MORE_ITEMS)
            break;
        HKEY section = nullptr;
        if (found != ERROR_SUCCESS || RegOpenKeyExW(root, name, 0, KEY_READ, &section) != ERROR_SUCCESS)
            continue;
        readStringValues(section, wideToUtf8(name, length), ini);
        RegCloseKey(section);
    }
    RegCloseKey(root);
    return ini;
}

#else

// Where QSettings keeps the native settings of organisation "Marovel" without an application name.
IniFile StoredSettings()
{
    std::filesystem::path file;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        file = std::filesystem::path(config) / "Marovel.conf";
    else if (const char* home = std::getenv("HOME"); home && *home)
        file = std::filesystem::path(home) / ".config" / "Marovel.conf";
    if (!file.empty())
        if (auto ini = IniFile::read(file))
            return *ini;
    return {};
}

#endif

}  // namespace marovel::cli
