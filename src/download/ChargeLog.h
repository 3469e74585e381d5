#pragma once

// The charge log "kakin.log": one Shift-JIS line per pay-per-file purchase, appended and flushed
// at once, so that every payment can be traced even if the program ends right after it.

#include "racedata/Error.h"

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

namespace marovel {

inline constexpr const char* kChargeLogName = "kakin.log";

// The user ID as the membership text shows it: the part before the first "は".
std::string ChargeLogUser(std::string_view memberText);

// One record without its line end (UTF-8): "yyyy/mm/dd hh:nn:ss", four spaces, the file, four
// spaces, the price text ("105円"), four spaces, the user with "@BIGLOBE" or "@nifty".
std::string ChargeLogRecord(const std::tm& localTime, std::string_view fileName, std::string_view priceText,
                            std::string_view user, std::string_view provider);

// Appends one record in CP932 with CR LF, creating the log when missing. A read-only log is left
// alone without a message; any other failure is reported.
Result<void> AppendChargeLog(const std::filesystem::path& logPath, const std::tm& localTime, std::string_view fileName,
                             std::string_view priceText, std::string_view user, std::string_view provider);

} // namespace marovel
