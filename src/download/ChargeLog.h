#pragma once

// The charge log "kakin.log": one Shift-JIS line per pay-per-file purchase, appended and flushed
// at once, so that every payment can be traced even if the program ends right after it.

#include "racedata/Error.h"

#include <cstdio>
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

// The log held open for appending from before the first purchase to after the last one, so that a
// log that cannot be written stops a run before anything is paid.
class ChargeLogFile {
public:
    ChargeLogFile() = default;
    ~ChargeLogFile();
    ChargeLogFile(ChargeLogFile&& other) noexcept;
    ChargeLogFile& operator=(ChargeLogFile&& other) noexcept;
    ChargeLogFile(const ChargeLogFile&) = delete;
    ChargeLogFile& operator=(const ChargeLogFile&) = delete;

    // Opens the log for appending, creating it when missing (and removing it again on closing when
    // nothing was appended, so that a run that bought nothing leaves no empty log). A read-only log opens as one that
    // keeps nothing (the member chose not to keep a log); any other failure names the log and
    // the system's reason.
    static Result<ChargeLogFile> open(const std::filesystem::path& logPath);

    // Appends one record in CP932 with CR LF and flushes it at once.
    Result<void> append(const std::tm& localTime, std::string_view fileName, std::string_view priceText,
                        std::string_view user, std::string_view provider);

private:
    void close();
    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    bool created_ = false; // opening made the file: it goes again when nothing was appended
    bool appended_ = false;
};

// Opens, appends one record and closes, with the rules of ChargeLogFile.
Result<void> AppendChargeLog(const std::filesystem::path& logPath, const std::tm& localTime, std::string_view fileName,
                             std::string_view priceText, std::string_view user, std::string_view provider);

} // namespace marovel
