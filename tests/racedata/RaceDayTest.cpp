#include "racedata/RaceDay.h"
#include "racedata/SampleParts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <fstream>
#include <utility>
#include <vector>

namespace marovel {
namespace {
namespace fs = std::filesystem;
namespace race = layout::race;
using FieldValues = std::vector<std::pair<layout::Field, std::string>>;

// A race line from named fields; everything else stays blank.
std::string makeLine(int length, const FieldValues& fields)
{
    sample::Record r(length);
    for (const auto& [field, value] : fields)
        r.text(field, value);
    return r.bytes();
}

FieldValues japanCup()
{
    return {{race::CourseCode, "04"}, {race::MeetingNumber, "05"}, {race::MeetingDay, "08"}, {race::RaceNumber, "10"},
            {race::Year, "2008"}, {race::Month, "11"}, {race::Day, "30"}, {race::WeekdayCode, "02"},
            {race::ObstacleFlag, "0"}, {race::EditionNumber, "028"}, {race::RaceName, "ジャパンカップ"},
            {race::GradeCode, "0"}, {race::WeightRuleCode, "03"}, {race::ConditionCode, "29"},
            {race::DesignationCode, "01"}, {race::RaceKindCode, "3"}, {race::ClassCode, "00004"},
            {race::TurfFlag, "1"}, {race::DirectionCode, "1"}, {race::CourseSideCode, "0"},
            {race::RailPositionCode, "0"}, {race::Distance, "2400"}, {race::StartTime, "15:40"},
            {race::RunnerCount, "18"}, {race::LocalGradeFlag, "0"}};
}

std::string japanCupWith(const FieldValues& changes)
{
    FieldValues fields = japanCup();
    fields.insert(fields.end(), changes.begin(), changes.end());
    return makeLine(race::ConvertedLength, fields);
}

// Every text of a race header is built from the race line as the title lines and menus show it.
TEST(RaceInfo, BuildsEveryTextOfAGradedRace)
{
    const RaceInfo info = MakeRaceInfo(japanCupWith({}));
    EXPECT_EQ(info.dateText, "2008/11/30(日)");
    EXPECT_EQ(info.courseName, "東京");
    EXPECT_EQ(info.meetingLabel, "5回東京8日目");
    EXPECT_EQ(info.runnerCountText, "18");
    EXPECT_EQ(info.raceNumberText, "10");
    EXPECT_EQ(info.distanceText, "2400");
    EXPECT_EQ(info.surfaceName, "芝");
    EXPECT_EQ(info.courseSideName, "内");
    EXPECT_EQ(info.classLabel, "オープン");
    EXPECT_EQ(info.title1, "5回東京8日目10R　第28回　ジャパンＣ (G1)  発走15:40");
    EXPECT_EQ(info.title2, "2008年11月30日(日) サラ3歳以上オープン (指定) 国際 定量 芝左内A2400m 18頭");
    EXPECT_EQ(info.summaryText, "サラ3歳以上 オープン 定量 ジャパンＣ G1 ");
    EXPECT_EQ(info.menuCaption, "東京10R サラ3歳以上 オープン ジャパンカップ G1 ");
}

struct GradeCase {
    const char* name;
    FieldValues changes;
    std::string gradeLabel;
    std::string gradeSuffix;
    std::string editionText;
};

class RaceInfoGrade : public testing::TestWithParam<GradeCase> {};

// The grade label, its suffix and the edition part of the first title line follow the grade code,
// the local-grade flag and the edition number.
TEST_P(RaceInfoGrade, LabelsAndEdition)
{
    const GradeCase& c = GetParam();
    const RaceInfo info = MakeRaceInfo(japanCupWith(c.changes));
    EXPECT_EQ(info.gradeLabel, c.gradeLabel);
    EXPECT_EQ(info.gradeSuffix, c.gradeSuffix);
    EXPECT_EQ(info.editionText, c.editionText);
    EXPECT_EQ(info.title1, "5回東京8日目10R" + c.editionText + "  発走15:40");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RaceInfoGrade,
    testing::Values(
        GradeCase{"G1", {}, "G1", "G1 ", "　第28回　ジャパンＣ (G1)"},
        GradeCase{"LocalGradeG1", {{race::LocalGradeFlag, "1"}}, "Jpn(G1)", "Jpn(G1) ", "　第28回　ジャパンＣ (Jpn(G1))"},
        GradeCase{"LocalGradeG3", {{race::GradeCode, "2"}, {race::LocalGradeFlag, "1"}}, "Jpn(G3)", "Jpn(G3) ",
                  "　第28回　ジャパンＣ (Jpn(G3))"},
        GradeCase{"UngradedNoEdition", {{race::GradeCode, " "}, {race::EditionNumber, "000"}, {race::RaceName, "浦安特別"},
                                        {race::ClassCode, "10000"}},
                  "1000万", "", "　浦安特別"},
        GradeCase{"UngradedWithEdition", {{race::GradeCode, " "}, {race::EditionNumber, "005"},
                                          {race::RaceName, "師走ステークス"}},
                  "オープン", "", "　第5回　師走Ｓ ()"},
        GradeCase{"BlankEditionNoName", {{race::GradeCode, " "}, {race::EditionNumber, "   "}, {race::RaceName, ""},
                                         {race::ClassCode, "00003"}},
                  "未勝利", "", ""},
        GradeCase{"JumpGradeIsAClass", {{race::GradeCode, "3"}, {race::ObstacleFlag, "1"}}, "オープン", "",
                  "　第28回　ジャパンＣ ()"}),
    [](const auto& info) { return info.param.name; });

struct StrictCase {
    const char* name;
    std::string text;
    bool valid;
    int value;
};

class StrictIntCase : public testing::TestWithParam<StrictCase> {};

// Only whole decimal numbers pass; a failure names the value exactly as it stands.
TEST_P(StrictIntCase, ConvertsOrNamesTheValue)
{
    const StrictCase& c = GetParam();
    const Result<int> r = StrictInt(c.text);
    ASSERT_EQ(r.has_value(), c.valid);
    if (c.valid) {
        EXPECT_EQ(*r, c.value);
    } else {
        EXPECT_EQ(r.error().code, ErrorCode::BadValue);
        EXPECT_EQ(r.error().message, "「" + c.text + "」は有効な整数ではありません。");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StrictIntCase,
                         testing::Values(StrictCase{"TwoDigits", "08", true, 8}, StrictCase{"LeadingSpace", " 8", true, 8},
                                         StrictCase{"Plus", "+3", true, 3}, StrictCase{"Minus", "-1", true, -1},
                                         StrictCase{"Empty", "", false, 0}, StrictCase{"Spaces", "  ", false, 0},
                                         StrictCase{"TrailingSpace", "1 ", false, 0}, StrictCase{"Letters", "1a", false, 0},
                                         StrictCase{"Decimal", "1.5", false, 0}, StrictCase{"TwoSigns", "+-1", false, 0},
                                         StrictCase{"TooLarge", "99999999999", false, 0},
                                         StrictCase{"FullWidth", "１２", false, 0}),
                         [](const auto& info) { return info.param.name; });

// A race day in memory with the given runner counts; entry line i holds its own index.
RaceDayData dayWithCounts(const std::vector<std::string>& counts)
{
    RaceDayData day;
    day.raceCount = static_cast<int>(counts.size());
    for (size_t k = 0; k < counts.size(); ++k) {
        day.raceLines.set(k, japanCupWith({{race::RunnerCount, counts[k]}, {race::RaceNumber, std::to_string(10 + k)}}));
        day.oddsLines.set(k, std::string(day.raceLines[k].substr(0, 22)) + "odds");
        day.races[k] = MakeRaceInfo(day.raceLines[k]);
    }
    for (size_t i = 0; i < MaxRunners; ++i) {
        day.entryLines.set(i, std::to_string(i));
        day.horseLines.set(i, std::to_string(i));
    }
    return day;
}

// Race k's runners start after the runners of all earlier races, matched by position.
TEST(JoinRule, RunnersFollowTheCountsOfEarlierRaces)
{
    const RaceDayData day = dayWithCounts(std::vector<std::string>(36, "16"));
    const RunnerRange r2 = day.runnerRange(2).value();
    EXPECT_EQ(r2.first, 32);
    EXPECT_EQ(r2.count, 16);
    EXPECT_EQ(day.runner(r2, 1).entry.line(), "32");
    EXPECT_EQ(day.runner(r2, 16).horse.line(), "47");
    EXPECT_EQ(day.runner(r2, 16).horseNumber, 16);
    EXPECT_EQ(day.runnerRange(35).value().first, 560);

    const RaceDayData mixed = dayWithCounts({"10", "12"});
    EXPECT_EQ(mixed.runnerRange(1).value().first, 10);
    EXPECT_EQ(mixed.runner(mixed.runnerRange(1).value(), 12).entry.line(), "21");
}

// A runner count off by one shifts every later race; the format has nothing to catch it.
TEST(JoinRule, AWrongCountShiftsLaterRaces)
{
    const RaceDayData day = dayWithCounts({"16", "15", "16", "16"});
    EXPECT_EQ(day.runnerRange(2).value().first, 31);
    EXPECT_EQ(day.runnerRange(3).value().first, 47);
}

// A count that is not a number stops the races from it on, with a message naming it and where it
// stands (file, line, race); earlier races are unaffected. Runner numbers outside the tables read as blank lines.
TEST(JoinRule, BadCountsFailAndStrayNumbersReadBlank)
{
    const RaceDayData day = dayWithCounts({"16", "1x", "16"});
    EXPECT_TRUE(day.runnerRange(0).has_value());
    for (int k : {1, 2}) {
        const auto r = day.runnerRange(k);
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error().message, "「1x」は有効な整数ではありません。（zyp_den1.uq2 の 2 行目、東京11R）");
    }
    EXPECT_FALSE(dayWithCounts({"-5", "16"}).runnerRange(1).has_value());
    EXPECT_FALSE(day.runnerRange(3).has_value());
    EXPECT_FALSE(day.runnerRange(-1).has_value());
    EXPECT_TRUE(day.runner(RunnerRange{990, 18}, 18).entry.line().empty());
    EXPECT_TRUE(day.runner(RunnerRange{0, 18}, 0).horse.line().empty());
}

// An odds line belongs to its race only when the race keys agree; one stray line costs one race.
TEST(JoinRule, OddsLineNeedsTheSameRaceKey)
{
    RaceDayData day = dayWithCounts({"16", "16", "16", "16"});
    day.oddsLines.set(2, std::string(day.raceLines[3].substr(0, 22)) + "odds");
    EXPECT_EQ(day.matchingOddsLine(0), day.oddsLines[0]);
    EXPECT_TRUE(day.matchingOddsLine(2).empty());
    EXPECT_EQ(day.matchingOddsLine(3), day.oddsLines[3]);
    day.raceLines.set(1, "");
    day.oddsLines.set(1, "");
    EXPECT_TRUE(day.matchingOddsLine(1).empty()) << "two blank lines are no match";
}

// A past run block is read at its own offset in the horse line.
TEST(PastRunView, ReadsItsOwnBlock)
{
    const std::string line = makeLine(layout::horse::Length, {{layout::past::inBlock(layout::past::CourseCode, 3), "05"},
                                                              {layout::past::inBlock(layout::past::Jockey, 3), "田中勝"}});
    const PastRun run(line, 3);
    EXPECT_EQ(run.raw(layout::past::CourseCode), "05");
    EXPECT_EQ(run.trimmed(layout::past::Jockey), "田中勝");
    EXPECT_EQ(PastRun(line, 0).raw(layout::past::CourseCode), "  ");
}

class LoadDataSetTest : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::path(MAROVEL_BINARY_DIR) / "test-tmp" /
               (std::string("raceday-") + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void write(std::string_view name, const std::string& bytes)
    {
        std::ofstream(dir_ / std::string(name), std::ios::binary) << bytes;
    }
    void writeDay(int races, const std::string& lineEnd = "\r\n")
    {
        std::string raceText, entryText;
        for (int k = 0; k < races; ++k) {
            raceText += japanCupWith({{race::RunnerCount, "02"}, {race::RaceNumber, std::to_string(10 + k)}}) + lineEnd;
            entryText += "E" + std::to_string(2 * k) + lineEnd + "E" + std::to_string(2 * k + 1) + lineEnd;
        }
        write(RaceFileName, raceText);
        write(EntryFileName, entryText);
        write(HorseFileName, entryText);
    }
    fs::path dir_;
};

// The three race-card files are read line by line without their ends, each race decoded.
TEST_F(LoadDataSetTest, ReadsLinesAndDecodesRaces)
{
    writeDay(3);
    write(EntryFileName, "E0\r\nE1\r\nE2\nE3\rE4\r\nE5");  // bare ends and a last line without one
    RaceDayData day;
    ASSERT_TRUE(LoadDataSet(day, dir_));
    EXPECT_EQ(day.raceCount, 3);
    EXPECT_EQ(day.races[1].raceNumberText, "11");
    EXPECT_EQ(day.races[2].courseName, "東京");
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(day.entryLines[static_cast<size_t>(i)], "E" + std::to_string(i));
    EXPECT_EQ(day.raceLines[0].size(), static_cast<size_t>(race::ConvertedLength));
    EXPECT_EQ(day.currentRace, -1);
    EXPECT_EQ(day.droppedLines, 0);
}

// Without all three race-card files nothing changes; the odds file is read on its own.
TEST_F(LoadDataSetTest, MissingFilesLeaveTheDayAsItWas)
{
    writeDay(2);
    write(OddsFileName, "old odds\r\n");
    RaceDayData day;
    ASSERT_TRUE(LoadDataSet(day, dir_));
    fs::remove(dir_ / std::string(HorseFileName));
    write(RaceFileName, "changed\r\n");
    write(OddsFileName, "new odds\r\n");
    EXPECT_FALSE(LoadDataSet(day, dir_));
    EXPECT_EQ(day.raceCount, 2);
    EXPECT_EQ(day.races[0].courseName, "東京");
    EXPECT_EQ(day.oddsLines[0], "new odds");

    fs::remove(dir_ / std::string(OddsFileName));
    writeDay(1);
    ASSERT_TRUE(LoadDataSet(day, dir_));
    EXPECT_EQ(day.oddsLines[0], "new odds") << "a missing odds file keeps the earlier odds";
}

// A reload replaces the lines it reads and leaves the ones beyond them alone.
TEST_F(LoadDataSetTest, ReloadKeepsLinesBeyondThoseRead)
{
    writeDay(3);
    RaceDayData day;
    ASSERT_TRUE(LoadDataSet(day, dir_));
    writeDay(1);
    ASSERT_TRUE(LoadDataSet(day, dir_));
    EXPECT_EQ(day.raceCount, 1);
    EXPECT_EQ(day.entryLines[4], "E4");
    EXPECT_EQ(day.races[2].raceNumberText, "12");
}

// Lines are views into the file buffers the race day holds. A copy, and a day moved away, keep
// the lines they were loaded with after the original is gone and the copy is reloaded; the entry
// file here is short enough to sit inside a string object, where a moved string takes its bytes.
TEST_F(LoadDataSetTest, CopiesAndMovesKeepTheirLines)
{
    writeDay(3);
    write(EntryFileName, "E0\r\nE1\r\nE2");
    auto original = std::make_unique<RaceDayData>();
    ASSERT_TRUE(LoadDataSet(*original, dir_));
    RaceDayData copy = *original;
    const RaceDayData moved = std::move(*original);
    original.reset();
    writeDay(1);
    write(EntryFileName, "N0");
    ASSERT_TRUE(LoadDataSet(copy, dir_));
    EXPECT_EQ(copy.entryLines[0], "N0");
    EXPECT_EQ(copy.entryLines[2], "E2") << "a line beyond those read still points into the first file";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(moved.entryLines[static_cast<size_t>(i)], "E" + std::to_string(i));
    EXPECT_EQ(moved.raceLines[2].size(), static_cast<size_t>(race::ConvertedLength));
    EXPECT_EQ(MakeRaceInfo(moved.raceLines[2]).raceNumberText, "12");
}

// Files longer than the tables fill them and the rest is counted, never written past the end.
TEST_F(LoadDataSetTest, DropsLinesBeyondTheCapacities)
{
    writeDay(MaxRaces + 6);
    std::string odds;
    for (int i = 0; i < MaxOddsLines + 2; ++i)
        odds += "odds\r\n";
    write(OddsFileName, odds);
    std::string entries;
    for (int i = 0; i < MaxRunners + 5; ++i)
        entries += "E\r\n";
    write(EntryFileName, entries);
    RaceDayData day;
    ASSERT_TRUE(LoadDataSet(day, dir_));
    EXPECT_EQ(day.raceCount, MaxRaces);
    EXPECT_EQ(day.raceLines.size(), static_cast<size_t>(MaxRaces));
    EXPECT_EQ(day.entryLines.size(), static_cast<size_t>(MaxRunners));
    EXPECT_EQ(day.droppedLines, 6 + 5 + 2);
    EXPECT_EQ(day.droppedRaces, 6);
    EXPECT_EQ(DroppedLinesMessage(day), "レース数が上限の39を超えています。40番目以降の6レースを読み込みませんでした（計13行）。");

    // Without extra races the message names the lines alone; a day that fits says nothing.
    writeDay(3);
    write(EntryFileName, entries);
    ASSERT_TRUE(LoadDataSet(day, dir_));
    EXPECT_EQ(day.droppedRaces, 0);
    EXPECT_EQ(DroppedLinesMessage(day), "データ件数が上限（出走馬1000頭、オッズ40レース）を超えています。計7行を読み込みませんでした。");
    fs::remove(dir_ / std::string(OddsFileName));
    writeDay(3);
    ASSERT_TRUE(LoadDataSet(day, dir_));
    EXPECT_EQ(DroppedLinesMessage(day), "");
}

}  // namespace
}  // namespace marovel
