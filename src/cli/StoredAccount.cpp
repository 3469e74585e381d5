/*
 * Works out the account a log-in command uses: each value comes from the command line when given
 * and otherwise from the [Data] section of the stored settings, with the purchase folder falling
 * back to ZYP under the work folder.
 */
#include "cli/StoredAccount.h"

#include "cli/CliCommon.h"
#include "download/Rijndael.h"

#include <iostream>

namespace marovel::cli {

namespace fs = std::filesystem;

std::string AccountPassword(bool fromStdin, const IniFile& stored)
{
    if (fromStdin) {
        std::string line;
        std::getline(std::cin, line);
        // getline already drops the "\n", so this strips the "\r" that a password piped from a
        // file with Windows line ends would keep.
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        return line;
    }
    const auto cipher = stored.value("Data", "Password").value_or("");
    // An empty stored value gives an empty password without deciphering.
    return cipher.empty() ? std::string() : orFail(decryptPayPerFilePassword(cipher));
}

std::string AccountUser(const std::string& given, const IniFile& stored)
{
    return !given.empty() ? given : stored.value("Data", "UserID").value_or("");
}

fs::path PurchaseFolder(const std::string& given, const IniFile& stored, const fs::path& workFolder)
{
    if (!given.empty())
        return pathFromUtf8(given);
    if (const auto dir = stored.value("Data", "Dir").value_or(""); !dir.empty())
        return pathFromUtf8(dir);
    return workFolder / "ZYP";
}

} // namespace marovel::cli
