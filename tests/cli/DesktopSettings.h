#pragma once

// The desktop program's stored settings as a test puts them where the command line reads them:
// on Windows the registry key HKCU\Software\Marovel\<section>, elsewhere Marovel.conf in the
// config folder the test names in XDG_CONFIG_HOME.

#include <filesystem>
#include <string>
#include <string_view>

namespace marovel::test {

// Replaces the stored settings with SECTION holding LINES ("Key=Value\n" each).
bool storeDesktopSettings(const std::filesystem::path& configFolder, std::string_view section, const std::string& lines);

// Removes what storeDesktopSettings wrote outside the test's folder.
void removeDesktopSettings(std::string_view section);

}  // namespace marovel::test
