#include "racedata/FileIo.h"
#include "racedata/WritableCheck.h"

#include "racedata/Cp932.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <atomic>
#include <chrono>
#include <cstring>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace marovel {
namespace fs = std::filesystem;

std::error_code lastSystemError()
{
    const int e = errno;
    return std::error_code(e != 0 ? e : EIO, std::generic_category());
}

std::string systemReason(std::error_code reason)
{
    struct Known {
        std::errc code;
        std::string_view text;
    };
    static constexpr Known known[] = {
        {std::errc::no_space_on_device, "ディスクの空き容量が足りません"},
        {std::errc::permission_denied, "アクセスが許可されていません"},
        {std::errc::operation_not_permitted, "アクセスが許可されていません"},
        {std::errc::read_only_file_system, "読み取り専用のドライブです"},
        {std::errc::is_a_directory, "フォルダです"},
        {std::errc::no_such_file_or_directory, "見つかりません"},
        {std::errc::not_a_directory, "途中の名前がフォルダではありません"},
        {std::errc::file_exists, "同じ名前のものがすでにあります"},
        {std::errc::directory_not_empty, "フォルダが空ではありません"},
        {std::errc::device_or_resource_busy, "使用中です"},
        {std::errc::text_file_busy, "使用中です"},
        {std::errc::too_many_files_open, "開いているファイルが多すぎます"},
        {std::errc::too_many_files_open_in_system, "開いているファイルが多すぎます"},
        {std::errc::not_enough_memory, "メモリが足りません"},
        {std::errc::cross_device_link, "別のドライブへは移せません"},
        {std::errc::file_too_large, "ファイルが大きすぎます"},
        {std::errc::filename_too_long, "名前が長すぎます"},
        {std::errc::io_error, "入出力エラーです"},
    };
    for (const auto& k : known)
        if (reason == k.code)
            return std::string(k.text);
    // The system's own text is in the system's language (English here): the number is enough to
    // look the cause up, and the message stays in one language.
    return "エラー番号 " + std::to_string(reason.value());
}

std::string utf8Name(const fs::path& p)
{
    const auto u = p.u8string();
    return {u.begin(), u.end()};
}

fs::path pathFromUtf8(std::string_view s) { return fs::path(std::u8string(s.begin(), s.end())); }

std::string writeErrorMessage(const fs::path& path) { return "ファイルを書き込めません: " + utf8Name(path); }

std::string writeErrorMessage(const fs::path& path, std::error_code reason)
{
    return writeErrorMessage(path) + "（" + systemReason(reason) + "）";
}

std::string readErrorMessage(const fs::path& path, std::error_code reason)
{
    return "ファイルを読み込めません: " + utf8Name(path) + "（" + systemReason(reason) + "）";
}

namespace {

std::FILE* openFile(const fs::path& path, bool forWriting)
{
#ifdef _WIN32
    return _wfopen(path.c_str(), forWriting ? L"wb" : L"rb");
#else
    return std::fopen(path.c_str(), forWriting ? "wb" : "rb");
#endif
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

Result<std::string> readFile(const fs::path& path)
{
    std::error_code ec;
    // A folder opens as a stream on some systems and then fails deep inside the first read.
    if (fs::is_directory(path, ec))
        return fail(ErrorCode::Io, readErrorMessage(path, std::make_error_code(std::errc::is_a_directory)));
    errno = 0;
    FileHandle in(openFile(path, false));
    if (!in)
        {
        const auto reason = lastSystemError();
        return fail(ErrorCode::Io, readErrorMessage(path, reason), reason);
    }
    // Straight into the string, one read for a file whose size is known: no block copied through a
    // second buffer, no page touched twice. Reading on until the end rather than trusting the size
    // keeps a file that grows meanwhile whole.
    std::setvbuf(in.get(), nullptr, _IONBF, 0);  // whole blocks go straight to the string
    const auto size = fs::file_size(path, ec);
    std::size_t chunk = ec ? std::size_t{64 * 1024} : static_cast<std::size_t>(size) + 1;
    std::string bytes;
    for (;;) {
        // The offset is our own: GCC 12 hands the operation the capacity, not the size asked for.
        const std::size_t used = bytes.size();
        std::size_t got = 0;
        bytes.resize_and_overwrite(used + chunk, [&](char* p, std::size_t) {
            got = std::fread(p + used, 1, chunk, in.get());
            return used + got;
        });
        if (got < chunk)
            break;
        chunk = std::max(chunk, std::size_t{64 * 1024});
    }
    if (std::ferror(in.get()))
        {
        const auto reason = lastSystemError();
        return fail(ErrorCode::Io, readErrorMessage(path, reason), reason);
    }
    return bytes;
}

std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* start = begin;
    // memchr runs vectorised; a 3 MB race day splits in well under a millisecond.
    const char* nextCr = static_cast<const char*>(std::memchr(start, '\r', text.size()));
    const char* nextLf = static_cast<const char*>(std::memchr(start, '\n', text.size()));
    while (nextCr || nextLf) {
        const char* stop = !nextCr ? nextLf : !nextLf ? nextCr : std::min(nextCr, nextLf);
        lines.emplace_back(start, static_cast<size_t>(stop - start));
        start = stop + 1;
        if (*stop == '\r' && start < end && *start == '\n')
            ++start;
        const auto left = static_cast<size_t>(end - start);
        if (nextCr && nextCr < start)
            nextCr = static_cast<const char*>(std::memchr(start, '\r', left));
        if (nextLf && nextLf < start)
            nextLf = static_cast<const char*>(std::memchr(start, '\n', left));
    }
    if (start < end)
        lines.emplace_back(start, static_cast<size_t>(end - start));
    return lines;
}

namespace {

// Temporary files are named target + ".tmp" + digits and "_": anything else is not ours.
bool isTemporaryOf(const std::string& name, const std::string& target)
{
    const std::string head = target + ".tmp";
    if (name.size() <= head.size() || !name.starts_with(head))
        return false;
    return std::ranges::all_of(std::string_view(name).substr(head.size()),
                               [](char c) { return (c >= '0' && c <= '9') || c == '_'; });
}

// A write killed between creating its temporary file and renaming it leaves the temporary file;
// the next write of the same target clears it away.
void removeOrphanedTemporaries(const fs::path& path)
{
    std::error_code ec;
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const std::string target = utf8Name(path.filename());
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code ignored;
        if (isTemporaryOf(utf8Name(it->path().filename()), target) && it->is_regular_file(ignored))
            fs::remove(it->path(), ignored);
    }
}

fs::path temporaryFor(const fs::path& path)
{
    static std::atomic<unsigned> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    fs::path temp = path;
    temp += ".tmp" + std::to_string(stamp % 1000000) + "_" + std::to_string(counter++);
    return temp;
}

} // namespace

Result<void> checkWritable(const fs::path& path)
{
    std::error_code ec;
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    if (const auto status = fs::status(folder, ec); !fs::is_directory(status)) {
        const auto reason = fs::exists(status) ? std::make_error_code(std::errc::not_a_directory)
                                               : std::make_error_code(std::errc::no_such_file_or_directory);
        return fail(ErrorCode::Io, writeErrorMessage(path, reason), reason);
    }
    if (fs::is_directory(path, ec))
        return fail(ErrorCode::Io, writeErrorMessage(path, std::make_error_code(std::errc::is_a_directory)));
    const fs::path temp = temporaryFor(path);
    errno = 0;
    FileHandle out(openFile(temp, true));
    if (!out) {
        const auto reason = lastSystemError();
        return fail(ErrorCode::Io, writeErrorMessage(path, reason), reason);
    }
    out.reset();
    fs::remove(temp, ec);
    return {};
}

Result<void> writeFileAtomic(const fs::path& path, std::string_view bytes)
{
    removeOrphanedTemporaries(path);
    const fs::path temp = temporaryFor(path);
    const auto failWith = [&](std::error_code reason) -> Result<void> {
        std::error_code ignored;
        fs::remove(temp, ignored);
        return fail(ErrorCode::Io, writeErrorMessage(path, reason), reason);
    };
    {
        errno = 0;
        FileHandle out(openFile(temp, true));
        if (!out) {
            const auto reason = lastSystemError();
            return fail(ErrorCode::Io, writeErrorMessage(path, reason), reason);
        }
        errno = 0;
        if (std::fwrite(bytes.data(), 1, bytes.size(), out.get()) != bytes.size() || std::fflush(out.get()) != 0)
            return failWith(lastSystemError());
        errno = 0;
        if (std::fclose(out.release()) != 0)
            return failWith(lastSystemError());
    }
    // The replacement keeps the permissions the user gave the file (read-only stays read-only).
    std::error_code ec;
    if (const auto old = fs::status(path, ec); !ec && fs::is_regular_file(old)) {
        fs::permissions(temp, old.permissions(), fs::perm_options::replace, ec);
        if (ec)
            return failWith(ec);
    }
    if (auto r = replaceFile(temp, path); !r) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        return r;
    }
    return {};
}

Result<void> writeTextFileAtomic(const fs::path& path, const std::vector<std::string>& utf8Lines)
{
    std::string bytes;
    for (const auto& line : utf8Lines) {
        bytes += toCp932(line);
        bytes += "\r\n";
    }
    return writeFileAtomic(path, bytes);
}

#ifdef _WIN32
std::error_code renameOver(const fs::path& from, const fs::path& to)
{
    // One call that replaces the target, never a copy: the standard library's rename may fall back
    // to copying. A read-only target refuses to be replaced; it lends its attribute to the new
    // file instead, as chmod bits carry over on Linux.
    constexpr DWORD flags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    if (MoveFileExW(from.c_str(), to.c_str(), flags))
        return {};
    DWORD error = GetLastError();
    const DWORD attributes = GetFileAttributesW(to.c_str());
    if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)
        && SetFileAttributesW(to.c_str(), attributes & ~DWORD(FILE_ATTRIBUTE_READONLY))) {
        if (MoveFileExW(from.c_str(), to.c_str(), flags))
            return {};
        error = GetLastError();
        SetFileAttributesW(to.c_str(), attributes);
    }
    return std::error_code(static_cast<int>(error), std::system_category());
}
#else
std::error_code renameOver(const fs::path& from, const fs::path& to)
{
    std::error_code ec;
    fs::rename(from, to, ec);
    return ec;
}
#endif

Result<void> replaceFile(const fs::path& from, const fs::path& to)
{
    const std::error_code ec = renameOver(from, to);
    if (ec)
        return fail(ErrorCode::Io, writeErrorMessage(to, ec), ec);
    return {};
}

}  // namespace marovel
