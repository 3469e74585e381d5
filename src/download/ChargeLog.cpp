/*
 * Builds charge log records and writes them to a file opened in binary append mode.
 * ChargeLogRecord formats one UTF-8 line. ChargeLogFile::append converts it to CP932, adds CR LF,
 * writes it and flushes at once. The object owns its FILE handle; moves hand the handle over so
 * that only one object closes it. close deletes a file that open created when nothing was appended
 * and the file is still empty. AppendChargeLog does open, append and close in one call, and
 * closing happens when its local object is destroyed.
 */
#include "download/ChargeLog.h"

#include "download/uniModHttp.h"
#include "racedata/Cp932.h"
#include "racedata/FileIo.h"

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <utility>

namespace marovel {
namespace fs = std::filesystem;

std::string ChargeLogUser(std::string_view memberText)
{
    // When there is no "は", find returns npos and substr keeps the whole text. For example,
    // "abc123は会員です" gives "abc123".
    const auto ha = memberText.find("は");
    return std::string(memberText.substr(0, ha));
}

std::string ChargeLogRecord(const std::tm& t, std::string_view fileName, std::string_view priceText,
                            std::string_view user, std::string_view provider)
{
    // Every provider text other than kProviderBiglobe gets the second suffix.
    const std::string_view suffix = provider == kProviderBiglobe ? "@BIGLOBE" : "@nifty";
    char stamp[80];
    // tm_year counts years since 1900 and tm_mon runs from 0, which is why 1900 and 1 are added.
    std::snprintf(stamp, sizeof stamp, "%04d/%02d/%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    const std::string gap = "    ";
    return stamp + gap + std::string(fileName) + gap + std::string(priceText) + gap + std::string(user) +
           std::string(suffix);
}

ChargeLogFile::~ChargeLogFile()
{
    close();
}

void ChargeLogFile::close()
{
    if (!file_)
        return;
    // file_ becomes null before fclose, so a later close, such as the destructor's after a move,
    // returns at once.
    std::fclose(std::exchange(file_, nullptr));
    std::error_code ignored;
    // The error_code overload of file_size returns (uintmax_t)-1 on failure, so a size it cannot
    // read never equals 0 and the file is kept.
    if (created_ && !appended_ && fs::file_size(path_, ignored) == 0)
        fs::remove(path_, ignored);
}

// The moved-from object keeps its flags but gets a null file_, so its close returns early and
// cannot delete the file.
ChargeLogFile::ChargeLogFile(ChargeLogFile&& other) noexcept
    : path_(std::move(other.path_)), file_(std::exchange(other.file_, nullptr)), created_(other.created_),
      appended_(other.appended_)
{
}

ChargeLogFile& ChargeLogFile::operator=(ChargeLogFile&& other) noexcept
{
    if (this != &other) {
        // The file this object held is closed, and possibly deleted, before the other's is taken
        // over.
        close();
        path_ = std::move(other.path_);
        file_ = std::exchange(other.file_, nullptr);
        created_ = other.created_;
        appended_ = other.appended_;
    }
    return *this;
}

Result<ChargeLogFile> ChargeLogFile::open(const fs::path& logPath)
{
    ChargeLogFile log;
    log.path_ = logPath;
    std::error_code ec;
    const auto status = fs::status(logPath, ec);
    // This log has a null file_, so append reports success and writes nothing.
    if (!ec && fs::is_regular_file(status) && (status.permissions() & fs::perms::owner_write) == fs::perms::none)
        return log; // read-only: the member chose not to keep a log
    if (!ec && fs::is_directory(status))
        return fail(ErrorCode::Io, writeErrorMessage(logPath, std::make_error_code(std::errc::is_a_directory)));
    // A status that could not be read also counts as a new file.
    log.created_ = ec || !fs::exists(status);
    // errno is cleared so that a value left by an earlier call is not taken for fopen's reason.
    errno = 0;
#ifdef _WIN32
    // On Windows, path::c_str is wide, so _wfopen opens names outside the ANSI code page.
    log.file_ = _wfopen(logPath.c_str(), L"ab");
#else
    log.file_ = std::fopen(logPath.c_str(), "ab");
#endif
    if (!log.file_) {
        const auto reason = lastSystemError();
        return fail(ErrorCode::Io, writeErrorMessage(logPath, reason), reason);
    }
    return log;
}

Result<void> ChargeLogFile::append(const std::tm& localTime, std::string_view fileName, std::string_view priceText,
                                   std::string_view user, std::string_view provider)
{
    if (!file_)
        return {};
    const std::string line = toCp932(ChargeLogRecord(localTime, fileName, priceText, user, provider)) + "\r\n";
    // This is set before writing, so even a write that fails keeps a newly created file.
    appended_ = true;
    errno = 0;
    // A short write and a failed flush both report an error naming the log.
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fflush(file_) != 0) {
        const auto reason = lastSystemError();
        return fail(ErrorCode::Io, writeErrorMessage(path_, reason), reason);
    }
    return {};
}

Result<void> AppendChargeLog(const fs::path& logPath, const std::tm& localTime, std::string_view fileName,
                             std::string_view priceText, std::string_view user, std::string_view provider)
{
    auto log = ChargeLogFile::open(logPath);
    // Result<ChargeLogFile> and Result<void> differ, so only the error is passed on.
    if (!log)
        return std::unexpected(log.error());
    return log->append(localTime, fileName, priceText, user, provider);
}

} // namespace marovel
