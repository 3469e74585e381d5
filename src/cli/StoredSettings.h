#pragma once

// The desktop program's stored settings, in the shape of its settings file: on Windows read from
// its registry key HKCU\Software\Marovel (each subkey a section, its string values the keys),
// elsewhere the file Marovel.conf under the user's config folder.

#include "index/IniFile.h"

namespace marovel::cli {

// Empty when the program has stored nothing.
IniFile StoredSettings();

}  // namespace marovel::cli
