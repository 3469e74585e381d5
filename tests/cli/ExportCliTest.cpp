#include "SampleDayCli.h"

#include "export/BulkFile.h"
#include "export/ExportNames.h"
#include "export/IndexFile.h"
#include "export/NyxFile.h"
#include "racedata/CourseTableFile.h"

#include <algorithm>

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

// A malformed course table does not stop the whole-day files: each race that used it is named on
// standard error with the window's message, the file holds every race and the status is 0.
TEST_F(ExportCli, DayFilesReportMalformedTables)
{
    const auto bad = path("bad");
    std::filesystem::copy(dataDir(), bad, std::filesystem::copy_options::recursive);
    ASSERT_TRUE(writeFileAtomic(bad / "Data" / "05D1200.dat", EncodeCourseTable(std::vector<std::string>(8, "1,2"))));
    const auto walk = ExportIndexFile(path("core.idx"), day(), bad, RaceModes{});
    ASSERT_TRUE(walk);
    ASSERT_FALSE(walk->raceMessages.empty());
    std::string expected;
    for (const RaceMessage& m : walk->raceMessages)
        expected += RaceLabel(day().races[m.race]) + ": 05D1200.datが不正です。処理を中止します。\n";

    const std::string args = "--data-dir " + quoted(bad) + " export ";
    const std::string environment = "XDG_CONFIG_HOME=" + quoted(path("config")) + " ";
    ASSERT_EQ(CliFolderTest::run(args + "index " + quoted(path("cli.idx")), environment), 0) << read("err.txt");
    EXPECT_EQ(read("err.txt"), expected);
    EXPECT_EQ(read("cli.idx"), read("core.idx"));
    ASSERT_EQ(CliFolderTest::run(args + "bulk " + quoted(path("cli.kmi")), environment), 0) << read("err.txt");
    EXPECT_EQ(read("err.txt"), expected);
    EXPECT_NE(read("cli.kmi"), "");
}

// A day longer than 39 races is cut, and every command that loads it says what was left out.
TEST_F(ExportCli, DroppedRacesAreToldOnStandardError)
{
    const auto longDay = path("long");
    std::filesystem::copy(dataDir(), longDay, std::filesystem::copy_options::recursive);
    const auto raceFile = longDay / std::string(RaceFileName);
    std::string races = readFile(raceFile).value();
    for (int extra = 0; extra < 3; ++extra)  // 36 + 3 fit; the rest are dropped
        races += std::string(day().raceLines[0]) + "\r\n";
    for (int extra = 0; extra < 2; ++extra)
        races += std::string(day().raceLines[1]) + "\r\n";
    ASSERT_TRUE(writeFileAtomic(raceFile, races));
    const std::string environment = "XDG_CONFIG_HOME=" + quoted(path("config")) + " ";
    ASSERT_EQ(CliFolderTest::run("--data-dir " + quoted(longDay) + " races", environment), 0) << read("err.txt");
    EXPECT_EQ(read("err.txt"), "レース数が上限の39を超えています。40番目以降の2レースを読み込みませんでした（計2行）。\n");
    EXPECT_EQ(std::ranges::count(read("out.txt"), '\n'), 39);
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
