#include "index/UserOdds.h"

#include "racedata/Cp932.h"
#include "racedata/FileIo.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace marovel;
namespace fs = std::filesystem;

namespace {

RaceInfo Race(std::string course, std::string number)
{
    RaceInfo race;
    race.dateText = "2009/05/03(日)";
    race.courseName = std::move(course);
    race.raceNumberText = std::move(number);
    return race;
}

std::vector<TBachu> Runners(std::vector<int> popularities)
{
    std::vector<TBachu> runners(popularities.size());
    for (size_t k = 0; k < runners.size(); ++k)
        runners[k].popularity = popularities[k];
    return runners;
}

std::vector<int> Popularities(const std::vector<TBachu>& runners)
{
    std::vector<int> out;
    for (const auto& r : runners)
        out.push_back(r.popularity);
    return out;
}

class UserOddsFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = fs::path(MAROVEL_BINARY_DIR) / "test-userodds" /
                  ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    fs::path folder_;
};

}  // namespace

// The file is named after the race day and the section after the course and race number.
TEST(UserOdds, PathAndSection)
{
    const RaceInfo race = Race("東京", "11");
    EXPECT_EQ(UserOddsPath("/data", race), fs::path("/data") / "UserOdds" / "20090503.ods");
    EXPECT_EQ(UserOddsSection(race), "東京11R");
    EXPECT_EQ(UserOddsSection(Race("中山", "01")), "中山01R");
}

struct ApplyCase {
    std::string name;
    std::string saved;
    std::vector<int> before;
    RankingOutcome outcome;
    std::vector<int> after;
};

class UserOddsApply : public ::testing::TestWithParam<ApplyCase> {};

// A saved text without a comma changes nothing; a wrong count clears every popularity; otherwise
// each field is read as an integer, non-numbers as 0.
TEST_P(UserOddsApply, AppliesTheSavedText)
{
    auto runners = Runners(GetParam().before);
    EXPECT_EQ(ApplySavedRanking(GetParam().saved, runners), GetParam().outcome);
    EXPECT_EQ(Popularities(runners), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UserOddsApply,
    ::testing::Values(
        ApplyCase{"Applied", "3,1,2", {1, 2, 3}, RankingOutcome::Applied, {3, 1, 2}},
        ApplyCase{"EmptyTextUnchanged", "", {1, 2, 3}, RankingOutcome::Unchanged, {1, 2, 3}},
        ApplyCase{"SingleRunnerNeverReadBack", "4", {1}, RankingOutcome::Unchanged, {1}},
        ApplyCase{"WrongCountClears", "1,2", {1, 2, 3}, RankingOutcome::Cleared, {0, 0, 0}},
        ApplyCase{"TrailingCommaIsAField", "1,2,", {5, 5}, RankingOutcome::Cleared, {0, 0}},
        ApplyCase{"NonNumbersAreZero", "2,x,", {5, 5, 5}, RankingOutcome::Applied, {2, 0, 0}}),
    [](const auto& info) { return info.param.name; });

// The rank is the number between the opening paragraph tag and "位", in either literal's case.
TEST(UserOdds, RankFromPopularityCell)
{
    EXPECT_EQ(RankFromPopularityCell("<BR><P Align=\"center\">3位</p>"), 3);
    EXPECT_EQ(RankFromPopularityCell("<BR><P ALIGN=\"center\">12位</P>"), 12);
    EXPECT_EQ(RankFromPopularityCell("<BR><P Align=\"center\">x位</p>"), 0);
    EXPECT_EQ(RankFromPopularityCell("3位"), 0);
    EXPECT_EQ(RankFromPopularityCell(""), 0);
}

// Saving creates the folder, and a saved ranking reads back; a missing file reads as nothing.
TEST_F(UserOddsFiles, SaveThenReadBack)
{
    const fs::path file = UserOddsPath(folder_, Race("東京", "11"));
    EXPECT_EQ(ReadOddsRank(file, "東京11R"), std::nullopt);
    ASSERT_TRUE(SaveOddsRank(file, "東京11R", {3, 1, 2, 5, 4}));
    EXPECT_EQ(ReadOddsRank(file, "東京11R"), "3,1,2,5,4");
    EXPECT_EQ(ReadOddsRank(file, "東京12R"), "");
    EXPECT_EQ(*readFile(file), toCp932("[東京11R]\r\nOddsRank=3,1,2,5,4\r\n"));
    auto runners = Runners({0, 0, 0, 0, 0});
    EXPECT_EQ(ApplySavedRanking(*ReadOddsRank(file, "東京11R"), runners), RankingOutcome::Applied);
    EXPECT_EQ(Popularities(runners), (std::vector<int>{3, 1, 2, 5, 4}));
}

// Rewriting one race keeps every other section, key, comment and line byte for byte.
TEST_F(UserOddsFiles, OtherSectionsUntouched)
{
    const fs::path file = folder_ / "UserOdds" / "20090503.ods";
    fs::create_directories(file.parent_path());
    const std::string before = toCp932("; メモ\r\n[中山01R]\r\nOddsRank=1,2\r\nOther = x \r\n\r\n[東京11R]\r\nOddsRank=9,9\r\nNote=keep\r\n[阪神02R]\nOddsRank=2,1");
    std::ofstream(file, std::ios::binary) << before;
    ASSERT_TRUE(SaveOddsRank(file, "東京11R", {1, 2}));
    ASSERT_TRUE(SaveOddsRank(file, "京都05R", {2, 1}));
    const std::string expected = toCp932("; メモ\r\n[中山01R]\r\nOddsRank=1,2\r\nOther = x \r\n\r\n[東京11R]\r\nOddsRank=1,2\r\nNote=keep\r\n[阪神02R]\nOddsRank=2,1\r\n[京都05R]\r\nOddsRank=2,1\r\n");
    EXPECT_EQ(*readFile(file), expected);
}

// A single-runner race saves a value without a comma, which is never applied.
TEST_F(UserOddsFiles, SingleRunnerSavedButNotApplied)
{
    const fs::path file = folder_ / "UserOdds" / "20090503.ods";
    ASSERT_TRUE(SaveOddsRank(file, "東京11R", {1}));
    const auto saved = ReadOddsRank(file, "東京11R");
    EXPECT_EQ(saved, "1");
    auto runners = Runners({0});
    EXPECT_EQ(ApplySavedRanking(*saved, runners), RankingOutcome::Unchanged);
    EXPECT_EQ(runners[0].popularity, 0);
}

// When the folder cannot be created (a file stands in its place) the save fails with an
// input/output message and writes nothing.
TEST_F(UserOddsFiles, FolderCannotBeCreated)
{
    std::ofstream(folder_ / "UserOdds") << "not a folder";
    const auto result = SaveOddsRank(folder_ / "UserOdds" / "20090503.ods", "東京11R", {1, 2});
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code, ErrorCode::Io);
    EXPECT_TRUE(result.error().message.starts_with("ディレクトリを作成できません"));
}
