#include "download/ChargeLog.h"

#include "download/uniModHttp.h"
#include "racedata/Cp932.h"
#include "racedata/FileIo.h"

#include <cstdio>
#include <fstream>
#include <system_error>

namespace marovel {
namespace fs = std::filesystem;

std::string ChargeLogUser(std::string_view memberText)
{
    const auto ha = memberText.find("は");
    return std::string(memberText.substr(0, ha));
}

std::string ChargeLogRecord(const std::tm& t, std::string_view fileName, std::string_view priceText,
                            std::string_view user, std::string_view provider)
{
    const std::string_view suffix = provider == kProviderBiglobe ? "@BIGLOBE" : "@nifty";
    char stamp[80];
    std::snprintf(stamp, sizeof stamp, "%04d/%02d/%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    const std::string gap = "    ";
    return stamp + gap + std::string(fileName) + gap + std::string(priceText) + gap + std::string(user) +
           std::string(suffix);
}

Result<void> AppendChargeLog(const fs::path& logPath, const std::tm& localTime, std::string_view fileName,
                             std::string_view priceText, std::string_view user, std::string_view provider)
{
    std::error_code ec;
    const auto status = fs::status(logPath, ec);
    if (!ec && fs::exists(status) && (status.permissions() & fs::perms::owner_write) == fs::perms::none)
        return {}; // read-only: the member chose not to keep a log
    const std::string line = toCp932(ChargeLogRecord(localTime, fileName, priceText, user, provider)) + "\r\n";
    std::ofstream out(logPath, std::ios::binary | std::ios::app);
    if (!out)
        return fail(ErrorCode::Io, writeErrorMessage(logPath));
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    out.flush();
    if (!out)
        return fail(ErrorCode::Io, writeErrorMessage(logPath));
    return {};
}

} // namespace marovel
