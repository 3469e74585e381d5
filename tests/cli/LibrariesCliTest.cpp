// The libraries each program of the command line maps at start: the commands most runs use
// (races, show, export) start without the heavy ones, which only the program and the modules
// that need them carry. The commands handed over keep their help.

#include "CliRunner.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#ifndef _WIN32

namespace {

namespace fs = std::filesystem;

// The DT_NEEDED entries of an ELF file, as readelf shows them.
std::string neededLibraries(const fs::path& file)
{
    std::string text;
    const std::string command = "readelf -d \"" + file.string() + "\" 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return text;
    std::array<char, 4096> block;
    while (const size_t n = std::fread(block.data(), 1, block.size(), pipe.get()))
        text.append(block.data(), n);
    std::string needed;
    for (size_t at = text.find("(NEEDED)"); at != std::string::npos; at = text.find("(NEEDED)", at + 1))
        needed += text.substr(at, text.find('\n', at) - at) + "\n";
    return needed;
}

struct LibraryCase {
    const char* name;
    const char* file;  // beside marovel-cli
    std::vector<std::string> absent;
    std::vector<std::string> present;
};

class ProgramLibraries : public testing::TestWithParam<LibraryCase> {};

TEST_P(ProgramLibraries, OnlyWhatItUses)
{
    const LibraryCase& c = GetParam();
    const fs::path file = fs::path(MAROVEL_CLI_PATH).parent_path() / c.file;
    if (!fs::exists(file))
        GTEST_SKIP() << file << " is not part of this build";
    const std::string needed = neededLibraries(file);
    ASSERT_NE(needed, "") << "readelf gave no libraries for " << file;
    for (const std::string& lib : c.absent)
        EXPECT_EQ(needed.find(lib), std::string::npos) << c.file << " needs " << lib << ":\n" << needed;
    for (const std::string& lib : c.present)
        EXPECT_NE(needed.find(lib), std::string::npos) << c.file << " lacks " << lib << ":\n" << needed;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramLibraries,
    testing::Values(LibraryCase{"Cli", "marovel-cli", {"libarchive", "libcrypto", "libssl", "libcurl", "libQt6"}, {}},
#ifdef MAROVEL_STATIC_LIBARCHIVE
                    // libarchive linked in: only what its LHA and ZIP readers call, not libxml2 or ICU.
                    LibraryCase{"ArchiveModule", "marovel-archive.so",
                                {"libcurl", "libssl", "libQt6", "libarchive", "libxml2", "libicu"}, {"libz"}},
#else
                    LibraryCase{"ArchiveModule", "marovel-archive.so", {"libcurl", "libssl", "libQt6"}, {"libarchive"}},
#endif
                    LibraryCase{"NetProgram", "marovel-cli-net", {"libQt6"}, {"libcurl"}},
                    LibraryCase{"BookModule", "marovel-book.so",
                                {"libcurl", "libssl", "libarchive", "libQt6Widgets", "libQt6PrintSupport"},
                                {"libQt6Gui"}}),
    [](const auto& info) { return info.param.name; });

class HandedOverCli : public marovel::test::CliFolderTest {};

// `service` and `download` run in marovel-cli-net and are listed, helped and refused as before.
TEST_F(HandedOverCli, KeepTheirHelpAndUsage)
{
    ASSERT_EQ(run("--help"), 0);
    EXPECT_NE(read("out.txt").find("service"), std::string::npos);
    EXPECT_NE(read("out.txt").find("download"), std::string::npos);
    ASSERT_EQ(run("service --help"), 0) << read("err.txt");
    EXPECT_NE(read("out.txt").find("encipher"), std::string::npos);
    EXPECT_EQ(run("service"), 2) << "a missing subcommand is bad usage";
}

}  // namespace

#endif
