#pragma once

// Helpers of the archive tests: private temporary folders, whole-folder snapshots, and archives
// made by the independent tools (jlha, lhasa, zip) at test time.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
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

inline bool hasTool(const std::string& name)
{
#ifdef _WIN32
    (void)name;
    return false;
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

using Files = std::vector<std::pair<std::string, std::string>>;

// Writes the files into a fresh folder next to archive and packs them with the given tool
// command, e.g. "jlha a" or "zip -q -y"; names may reach outside ("../x") for hostile archives,
// and contents "symlink:TARGET" make a symbolic link.
inline fs::path packWith(const std::string& tool, const fs::path& archive, const Files& files)
{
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
