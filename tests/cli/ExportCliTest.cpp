#include "SampleDayCli.h"

#include "export/BulkFile.h"
#include "export/ExportNames.h"
#include "export/IndexFile.h"
#include "export/NyxFile.h"

namespace marovel::test {
namespace {

using ExportCli = SampleDayCli;

constexpr std::string_view OverwriteQuestion = "同名のファイルが存在します。上書きしてもよろしいですか？";

// The whole-day files are byte for byte what the core writes; no progress bar without a terminal.
TEST_F(ExportCli, DayFilesMatchTheCore)
{
    ASSERT_TRUE(ExportIndexFile(path("core.idx"), day(), dataDir(), RaceModes{}));
    ASSERT_EQ(run("export index " + quoted(path("cli.idx"))), 0) << read("err.txt");
    EXPECT_EQ(read("cli.idx"), read("core.idx"));
    EXPECT_EQ(read("err.txt"), "");

    ASSERT_TRUE(ExportBulkFile(path("core.kmi"), day(), dataDir(), RaceModes{false, true}));
    ASSERT_EQ(run("export bulk --nigeana " + quoted(path("cli.kmi"))), 0) << read("err.txt");
    EXPECT_EQ(read("cli.kmi"), read("core.kmi"));
}

// The bet file of one race, and an empty file for a race without picks.
TEST_F(ExportCli, NyxFileOfOneRace)
{
    int withPicks = -1, withoutPicks = -1;
    for (int k = 0; k < day().raceCount; ++k) {
        const auto planned = ComputePlannedRace(day(), k, dataDir(), RaceModes{});
        (planned->bets.eligible ? withPicks : withoutPicks) = k;
    }
    ASSERT_GE(withPicks, 0);
    ASSERT_GE(withoutPicks, 0);
    const auto planned = ComputePlannedRace(day(), withPicks, dataDir(), RaceModes{});
    ASSERT_TRUE(WriteNyxFile(path("core.kmi"), day().raceLines[withPicks], planned->bets.plan));
    ASSERT_EQ(run("export nyx " + std::to_string(withPicks) + " " + quoted(path("cli.kmi"))), 0) << read("err.txt");
    EXPECT_EQ(read("cli.kmi"), read("core.kmi"));

    ASSERT_EQ(run("export nyx " + std::to_string(withoutPicks) + " " + quoted(path("empty.kmi"))), 0);
    EXPECT_TRUE(std::filesystem::exists(path("empty.kmi")));
    EXPECT_EQ(read("empty.kmi"), "");
}

// An existing file is kept, with the question text and status 1, unless --force is given.
TEST_F(ExportCli, RefusesToReplaceWithoutForce)
{
    ASSERT_TRUE(writeFileAtomic(path("day.idx"), "keep"));
    EXPECT_EQ(run("export index " + quoted(path("day.idx"))), 1);
    EXPECT_EQ(read("err.txt"), std::string(OverwriteQuestion) + "\n");
    EXPECT_EQ(read("day.idx"), "keep");
    ASSERT_EQ(run("export index --force " + quoted(path("day.idx"))), 0) << read("err.txt");
    EXPECT_NE(read("day.idx"), "keep");
}

// A folder as FILE receives the name the save dialog offers.
TEST_F(ExportCli, FolderReceivesTheOfferedName)
{
    std::filesystem::create_directories(path("out"));
    ASSERT_EQ(run("export bulk " + quoted(path("out"))), 0) << read("err.txt");
    ASSERT_EQ(run("export nyx 0 " + quoted(path("out"))), 0) << read("err.txt");
    EXPECT_TRUE(std::filesystem::exists(path("out") / DayFileName(day(), BulkFileExtension)));
    EXPECT_TRUE(std::filesystem::exists(path("out") / std::string(NyxFileName)));
}

// Writing into a folder that does not exist fails with the write error message.
TEST_F(ExportCli, UnwritableTargetFails)
{
    EXPECT_EQ(run("export index " + quoted(path("missing") / "day.idx")), 1);
    EXPECT_NE(read("err.txt"), "");
}

}  // namespace
}  // namespace marovel::test
