#pragma once

// The member's pay-per-file account as the desktop program keeps it ([Data] of its settings:
// provider, user ID, the enciphered password, the save folder), for the commands that log in.

#include "cli/StoredSettings.h"

#include <filesystem>
#include <string>

namespace marovel::cli {

// The password of this run: the first line of standard input, or the stored one deciphered.
// Empty when neither is there.
std::string AccountPassword(bool fromStdin, const IniFile& stored);

// The user ID given, else the stored one.
std::string AccountUser(const std::string& given, const IniFile& stored);

// Where bought files go: the folder given, else the stored one, else workFolder/ZYP.
std::filesystem::path PurchaseFolder(const std::string& given, const IniFile& stored,
                                     const std::filesystem::path& workFolder);

} // namespace marovel::cli
