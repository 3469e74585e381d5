#include "racedata/FileIo.h"

#include "ArchiveTestSupport.h"
#include "racedata/DataFolder.h"
#include "racedata/FolderLock.h"

#include <gtest/gtest.h>

namespace marovel {
namespace {

using namespace marovel::test;

// A folder or a missing file read as a file: an error naming it and why, never an exception.
TEST(ReadFile, FolderOrMissingFileFailsNamingIt)
{
    TempDir tmp;
    const auto folder = readFile(tmp.path());
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error().message, "ファイルを読み込めません: " + utf8Name(tmp.path()) + "（フォルダです）");
    const auto missing = readFile(tmp.path() / "missing.ods");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message,
              "ファイルを読み込めません: " + utf8Name(tmp.path() / "missing.ods") + "（見つかりません）");
}

// Files come back byte for byte whatever their size: empty, one byte, a race-day file larger
// than the read blocks, and a file that reports no size (read on to its end in blocks).
TEST(ReadFile, WholeFilesOfEverySize)
{
    TempDir tmp;
    std::string big(300 * 1024 + 7, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7 % 251);
    for (const std::string& bytes : {std::string(), std::string("x"), std::string("E0\r\nE1"), big}) {
        ASSERT_TRUE(writeFileAtomic(tmp.path() / "f.uq2", bytes));
        const auto read = readFile(tmp.path() / "f.uq2");
        ASSERT_TRUE(read);
        EXPECT_EQ(read->size(), bytes.size());
        EXPECT_TRUE(*read == bytes);
    }
#ifdef __linux__
    // Files under /proc report a size of 0 and hold more.
    const auto status = readFile("/proc/self/status");
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->starts_with("Name:"));
    EXPECT_TRUE(status->ends_with("\n"));
    EXPECT_GT(status->size(), 200u);
#endif
}

// Folders and files with Japanese names, made from UTF-8 (on Windows a narrow path string would
// be read in the ANSI code page): written, replaced, read back, listed, locked, and named in
// messages as the user typed them.
TEST(FileNames, JapaneseNamesFromUtf8EverywhereFilesAreUsed)
{
    TempDir tmp;
    const fs::path folder = tmp.path() / pathFromUtf8("競馬データ①");
    fs::create_directories(folder);
    EXPECT_EQ(utf8Name(folder.filename()), "競馬データ①");
    const fs::path file = folder / pathFromUtf8("出馬表.txt");
    ASSERT_TRUE(writeFileAtomic(file, "old"));
    ASSERT_TRUE(writeFileAtomic(file, "new"));
    EXPECT_EQ(readFile(file).value(), "new");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(utf8Name(entry.path().filename()));
    EXPECT_EQ(names, std::vector<std::string>{"出馬表.txt"});

    const auto missing = readFile(folder / pathFromUtf8("無い.txt"));
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().message.find("競馬データ①"), std::string::npos) << missing.error().message;
    EXPECT_NE(missing.error().message.find("無い.txt（見つかりません）"), std::string::npos) << missing.error().message;

    auto held = OpenDataFolder(folder);
    ASSERT_TRUE(held) << held.error().message;
    const auto second = OpenDataFolder(folder, std::chrono::milliseconds(50));
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error().message, "データフォルダ「" + utf8Name(folder) +
                                          "」は別の取り込みが使用中です。しばらくしてからもう一度お試しください。");
    held->release();
    EXPECT_TRUE(OpenDataFolder(folder, std::chrono::milliseconds(50)));
}

struct ReasonCase {
    const char* name;
    std::errc code;
    const char* text;
};

class SystemReasonTable : public testing::TestWithParam<ReasonCase> {};

// The reason reads the same whether the code came from the C library (generic) or from
// std::filesystem and the system's calls (system category).
TEST_P(SystemReasonTable, CommonCausesInJapanese)
{
    const auto& c = GetParam();
    EXPECT_EQ(systemReason(std::make_error_code(c.code)), c.text);
#ifndef _WIN32
    EXPECT_EQ(systemReason(std::error_code(static_cast<int>(c.code), std::system_category())), c.text);
#endif
    EXPECT_EQ(writeErrorMessage("out/mv261213.idx", std::make_error_code(c.code)),
              std::string("ファイルを書き込めません: out/mv261213.idx（") + c.text + "）");
}

INSTANTIATE_TEST_SUITE_P(
    Causes, SystemReasonTable,
    testing::Values(ReasonCase{"IsADirectory", std::errc::is_a_directory, "フォルダです"},
                    ReasonCase{"PermissionDenied", std::errc::permission_denied, "アクセスが許可されていません"},
                    ReasonCase{"NotPermitted", std::errc::operation_not_permitted, "アクセスが許可されていません"},
                    ReasonCase{"NoSpace", std::errc::no_space_on_device, "ディスクの空き容量が足りません"},
                    ReasonCase{"ReadOnly", std::errc::read_only_file_system, "読み取り専用のドライブです"},
                    ReasonCase{"NotFound", std::errc::no_such_file_or_directory, "見つかりません"},
                    ReasonCase{"NotADirectory", std::errc::not_a_directory, "途中の名前がフォルダではありません"},
                    ReasonCase{"Busy", std::errc::device_or_resource_busy, "使用中です"},
                    ReasonCase{"TooLarge", std::errc::file_too_large, "ファイルが大きすぎます"},
                    ReasonCase{"IoError", std::errc::io_error, "入出力エラーです"}),
    [](const testing::TestParamInfo<ReasonCase>& info) { return std::string(info.param.name); });

// Any other cause gives its number, never the system's English text beside the Japanese.
TEST(SystemReason, OtherCausesGiveTheNumberOnly)
{
    const auto other = std::make_error_code(std::errc::too_many_links);
    EXPECT_EQ(systemReason(other), "エラー番号 " + std::to_string(other.value()));
    const std::string message = writeErrorMessage("a.kmi", other);
    EXPECT_EQ(message.find(other.message()), std::string::npos) << message;
}

// A replaced file keeps the permissions it had; a new file gets the usual ones. Windows knows
// only read-only or not; a read-only target is replaced all the same.
TEST(WriteFileAtomic, ReplacedFileKeepsItsPermissions)
{
    TempDir tmp;
    const fs::path target = tmp.path() / "mv261213.idx";
    constexpr auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
#ifdef _WIN32
    constexpr auto other = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read
                         | fs::perms::group_write | fs::perms::others_read | fs::perms::others_write;
#else
    constexpr auto other = fs::perms::owner_read | fs::perms::owner_write;
#endif
    for (const auto perms : {readOnly, other}) {
        writeBytes(target, "old");
        fs::permissions(target, perms);
        ASSERT_TRUE(writeFileAtomic(target, "new"));
        EXPECT_EQ(readBytes(target), "new");
        EXPECT_EQ(fs::status(target).permissions(), perms);
        fs::permissions(target, fs::perms::owner_all);
        fs::remove(target);
    }
}

// Temporary files that a killed write of the same target left are cleared by the next write;
// files that only look alike, or belong to other targets, stay.
TEST(WriteFileAtomic, OrphanedTemporariesOfTheTargetAreRemoved)
{
    TempDir tmp;
    for (const char* name :
         {"kaime.kmi.tmp123456_7", "kaime.kmi.tmp9", "kaime.kmi.tmpx", "kaime.kmi.tmp", "other.kmi.tmp1_2"})
        writeBytes(tmp.path() / name, "left");

    ASSERT_TRUE(writeFileAtomic(tmp.path() / "kaime.kmi", "bets"));

    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(tmp.path()))
        names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"kaime.kmi", "kaime.kmi.tmpx", "kaime.kmi.tmp", "other.kmi.tmp1_2"}));
}

} // namespace
} // namespace marovel
