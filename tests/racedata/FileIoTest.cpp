#include "racedata/FileIo.h"

#include "ArchiveTestSupport.h"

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
    EXPECT_EQ(folder.error().message, "ファイルを読み込めません: " + tmp.path().string() + "（フォルダです）");
    const auto missing = readFile(tmp.path() / "missing.ods");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message,
              "ファイルを読み込めません: " + (tmp.path() / "missing.ods").string() + "（見つかりません）");
}

TEST(SystemReason, CommonCausesInJapaneseOthersAsTheSystemSays)
{
    EXPECT_EQ(systemReason(std::make_error_code(std::errc::no_space_on_device)), "ディスクの空き容量が足りません");
    EXPECT_EQ(systemReason(std::make_error_code(std::errc::permission_denied)), "アクセスが許可されていません");
    EXPECT_EQ(systemReason(std::make_error_code(std::errc::read_only_file_system)), "読み取り専用のドライブです");
    const auto other = std::make_error_code(std::errc::too_many_links);
    EXPECT_EQ(systemReason(other), other.message());
}

// A replaced file keeps the permissions it had; a new file gets the usual ones.
TEST(WriteFileAtomic, ReplacedFileKeepsItsPermissions)
{
    TempDir tmp;
    const fs::path target = tmp.path() / "mv261213.idx";
    for (const auto perms : {fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                             fs::perms::owner_read | fs::perms::owner_write}) {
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
