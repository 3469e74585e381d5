#include "common/TempFolder.h"
#include "bets/BetCodes.h"
#include "export/ExportNames.h"
#include "export/NyxFile.h"
#include "racedata/FileIo.h"
#include "racedata/SampleParts.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace marovel::test {
namespace {

// Course 05, 7 June 2009, race 11.
std::string raceLine()
{
    namespace race = layout::race;
    sample::Record r(race::ConvertedLength);
    r.text(race::CourseCode, "05").text(race::RaceDate, "20090607").text(race::RaceNumber, "11");
    return r.bytes();
}

BetPlan planOf(std::array<int, 6> picks, BetLayout layout)
{
    BetPlan plan;
    plan.picks = picks;
    plan.layout = layout;
    FillCodes(plan);
    return plan;
}

// A standard plan gives 9 quinella, 10 exacta and 60 trifecta lines of 19 characters.
TEST(NyxBetLines, StandardPlan)
{
    const auto lines = NyxBetLines(raceLine(), planOf({5, 12, 3, 8, 1, 14}, BetLayout::Standard), false);
    ASSERT_EQ(lines.size(), 79u);
    EXPECT_EQ(lines[0], "0520090607113051200");
    EXPECT_EQ(lines[9], "0520090607115051200");
    EXPECT_EQ(lines[19], "0520090607117051203");
    for (const auto& line : lines)
        EXPECT_EQ(line.size(), 19u) << line;
}

// A single-axis plan writes no quinella lines: 70 lines, the first an exacta.
TEST(NyxBetLines, SingleAxisPlanHasNoQuinellaLines)
{
    const auto lines = NyxBetLines(raceLine(), planOf({5, 12, 3, 8, 1, 14}, BetLayout::SingleAxis), false);
    ASSERT_EQ(lines.size(), 70u);
    EXPECT_EQ(lines[0], "0520090607115051200");
}

// The bulk file's variant starts with the rank line.
TEST(NyxBetLines, RankLineFirst)
{
    const auto lines = NyxBetLines(raceLine(), planOf({5, 12, 3, 8, 1, 14}, BetLayout::LongshotAxis), true);
    ASSERT_EQ(lines.size(), 80u);
    EXPECT_EQ(lines[0], "'rank=5,12,3,8,1,14");
    EXPECT_EQ(lines[1], "0520090607113051200");
}

// A pick of 0 is written as "00" inside the codes.
TEST(NyxBetLines, ZeroPickIsWrittenAsZeros)
{
    const auto lines = NyxBetLines(raceLine(), planOf({5, 12, 3, 0, 0, 0}, BetLayout::Standard), false);
    EXPECT_EQ(lines[2], "0520090607113000500");
}

class NyxFile : public testing::Test {
protected:
    void SetUp() override
    {
        folder_ = marovel::test::uniqueTempFolder("nyx-file");
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::filesystem::path folder_;
};

// The file is Shift-JIS with CR LF after every line, the last line too.
TEST_F(NyxFile, WritesCrLfLines)
{
    const auto file = folder_ / std::string(NyxFileName);
    ASSERT_TRUE(WriteNyxFile(file, raceLine(), planOf({5, 12, 3, 8, 1, 14}, BetLayout::Standard)));
    const auto bytes = readFile(file);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 79u * 21u);
    EXPECT_EQ(bytes->substr(0, 21), "0520090607113051200\r\n");
}

// A race without picks gives an empty file, replacing an earlier one.
TEST_F(NyxFile, RaceWithoutPicksGivesAnEmptyFile)
{
    const auto file = folder_ / "kaime.kmi";
    ASSERT_TRUE(writeFileAtomic(file, "old contents"));
    ASSERT_TRUE(WriteNyxFile(file, raceLine(), BetPlan{}));
    EXPECT_EQ(std::filesystem::file_size(file), 0u);
}

}  // namespace
}  // namespace marovel::test
