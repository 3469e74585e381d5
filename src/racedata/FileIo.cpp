#include "racedata/FileIo.h"

#include "racedata/Cp932.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <system_error>

namespace marovel {
namespace fs = std::filesystem;

Result<std::string> readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return fail(ErrorCode::Io, "ファイルを開けません: " + path.filename().string());
    // One block read: copying through stream iterators grows the string step by step.
    std::string bytes;
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    bytes.resize(ec ? 0 : static_cast<size_t>(size));
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
    if (in.good() || bytes.empty()) {
        // The size may be unknown or the file may have grown since: take whatever else there is.
        in.clear();
        bytes.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (in.bad())
        return fail(ErrorCode::Io, "ファイルを読み込めません: " + path.filename().string());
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

std::string writeErrorMessage(const fs::path& path)
{
    return "ファイルを書き込めません: " + path.string();
}

Result<void> writeFileAtomic(const fs::path& path, std::string_view bytes)
{
    static std::atomic<unsigned> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    fs::path temp = path;
    temp += ".tmp" + std::to_string(stamp % 1000000) + "_" + std::to_string(counter++);
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            return fail(ErrorCode::Io, writeErrorMessage(path));
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            out.close();
            std::error_code ignored;
            fs::remove(temp, ignored);
            return fail(ErrorCode::Io, writeErrorMessage(path));
        }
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

Result<void> replaceFile(const fs::path& from, const fs::path& to)
{
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec)
        return fail(ErrorCode::Io, writeErrorMessage(to));
    return {};
}

}  // namespace marovel
