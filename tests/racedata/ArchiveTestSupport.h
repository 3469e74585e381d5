#pragma once

// Helpers of the archive tests: private temporary folders, whole-folder snapshots, and archives
// made by the independent tools (jlha, lhasa, zip) at test time.

#include "racedata/LhaWriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace marovel::test {

namespace fs = std::filesystem;

class TempDir {
public:
    TempDir()
    {
        static std::atomic<unsigned> counter{0};
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        path_ = fs::temp_directory_path() / ("marovel-archive-" + std::to_string(stamp) + "-" + std::to_string(counter++));
        fs::create_directories(path_);
    }
    ~TempDir()
    {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

inline void writeBytes(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file and folder under root with its contents (folders map to "<dir>").
inline std::map<std::string, std::string> snapshot(const fs::path& root)
{
    std::map<std::string, std::string> entries;
    for (const auto& e : fs::recursive_directory_iterator(root))
        entries[e.path().lexically_relative(root).generic_string()] = e.is_directory() ? "<dir>" : readBytes(e.path());
    return entries;
}

// The snapshot of the race day alone: without the history that imports keep beside it
// (history.sqlite and its log files, the archives under History/).
inline std::map<std::string, std::string> raceDaySnapshot(const fs::path& root)
{
    auto entries = snapshot(root);
    std::erase_if(entries, [](const auto& e) { return e.first.starts_with("history.sqlite") || e.first.starts_with("History"); });
    return entries;
}

inline std::string joinCrLf(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines)
        text += line + "\r\n";
    return text;
}

using Files = std::vector<std::pair<std::string, std::string>>;

#ifdef _WIN32
// Windows has none of the archivers: "jlha" and "zip" are stood in for by writers here (stored
// members, which is all the import's own checks need), the others are missing.
inline std::uint32_t zipCrc32(std::string_view bytes)
{
    std::uint32_t crc = 0xFFFFFFFF;
    for (const unsigned char b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A ZIP of stored members as Info-ZIP on Unix writes it; "symlink:TARGET" is a link entry.
inline std::string storedZip(const Files& files)
{
    const auto le = [](std::string& out, std::uint32_t v, int bytes) {
        for (int k = 0; k < bytes; ++k)
            out += static_cast<char>(v >> (8 * k));
    };
    std::string body, central;
    for (const auto& [name, content] : files) {
        const bool link = content.starts_with("symlink:");
        const std::string data = link ? content.substr(8) : content;
        const std::uint32_t crc = zipCrc32(data), offset = static_cast<std::uint32_t>(body.size());
        const std::uint32_t mode = link ? 0120777u : 0100644u;
        const auto header = [&](std::string& out, bool local) {
            le(out, local ? 0x04034b50u : 0x02014b50u, 4);
            if (!local)
                le(out, 0x031E, 2);  // made by Unix: the mode below counts
            le(out, 10, 2);
            le(out, 0, 2);                 // flags
            le(out, 0, 2);                 // stored
            le(out, 0, 4);                 // time and date
            le(out, crc, 4);
            le(out, static_cast<std::uint32_t>(data.size()), 4);
            le(out, static_cast<std::uint32_t>(data.size()), 4);
            le(out, static_cast<std::uint32_t>(name.size()), 2);
            le(out, 0, 2);  // extra
            if (!local) {
                le(out, 0, 2);  // comment
                le(out, 0, 2);  // disk
                le(out, 0, 2);  // internal attributes
                le(out, mode << 16, 4);
                le(out, offset, 4);
            }
            out += name;
        };
        header(body, true);
        body += data;
        header(central, false);
    }
    std::string out = body + central;
    le(out, 0x06054b50u, 4);
    le(out, 0, 4);
    le(out, static_cast<std::uint32_t>(files.size()), 2);
    le(out, static_cast<std::uint32_t>(files.size()), 2);
    le(out, static_cast<std::uint32_t>(central.size()), 4);
    le(out, static_cast<std::uint32_t>(body.size()), 4);
    le(out, 0, 2);
    return out;
}
#endif

inline bool hasTool(const std::string& name)
{
#ifdef _WIN32
    return name == "jlha" || name == "zip";
#else
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
#endif
}

// Runs a shell command in a folder, quietly; true on exit status 0.
inline bool runIn(const fs::path& dir, const std::string& command)
{
    const std::string line = "cd '" + dir.string() + "' && " + command + " >/dev/null 2>&1";
    return std::system(line.c_str()) == 0;
}


// Writes the files into a fresh folder next to archive and packs them with the given tool
// command, e.g. "jlha a" or "zip -q -y"; names may reach outside ("../x") for hostile archives,
// and contents "symlink:TARGET" make a symbolic link.
inline fs::path packWith(const std::string& tool, const fs::path& archive, const Files& files)
{
#ifdef _WIN32
    if (tool.starts_with("zip")) {
        writeBytes(archive, storedZip(files));
    } else {
        std::vector<LhaMember> members;
        for (const auto& [name, data] : files)
            members.push_back({name, data});
        writeBytes(archive, writeLhaArchive(members));
    }
    return archive;
#endif
    const fs::path work = archive.parent_path() / ("src-" + archive.filename().string()) / "in";
    std::string names;
    for (const auto& [name, data] : files) {
        if (data.starts_with("symlink:")) {
            fs::create_directories(work);
            fs::create_symlink(data.substr(8), work / name);
        } else {
            writeBytes(work / name, data);
        }
        names += " '" + name + "'";
    }
    EXPECT_TRUE(runIn(work, tool + " '" + fs::absolute(archive).string() + "'" + names)) << tool << names;
    return archive;
}

inline fs::path jlha(const fs::path& archive, const Files& files) { return packWith("jlha a", archive, files); }

}  // namespace marovel::test
