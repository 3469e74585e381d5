/*
 * Checks per-runner analysis and whole-race computation. AnalyseRunner reads a horse line built
 * with HorseLineBuilder against one fixed race context; the tests check the running style from
 * fourth-corner codes, which runs count, the distance pattern and the nigeana flag. Small helpers
 * follow: types from two figures, forecast-odds ranking and month arithmetic. ComputeRaceTest
 * writes a course table into a per-test temporary folder, builds a one-race RaceDayData in memory
 * and runs ComputeRace over it, checking points and types, error messages, and popularity drawn
 * from the odds line that carries the race's key.
 */
#include "index/AnalyseRunner.h"
#include "index/RaceComputation.h"

#include "RunnerFixture.h"
#include "racedata/CourseTableFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace marovel;
using marovel::testing::FieldValues;
using marovel::testing::HorseLineBuilder;
namespace p = layout::past;
using namespace std::chrono;

namespace {

// Today: a 1600 m turf race on 2026-12-13 in a 1000万 class.
RaceContext todaysRace()
{
    RaceContext race;
    // The race is on 2026-12-13 and "today" is two days earlier. The date-based form case measures
    // against these.
    race.raceDate = 2026y / December / 13d;
    race.surfaceName = "芝";
    race.distance = 1600;
    race.classCode = "01000";
    race.today = 2026y / December / 11d;
    return race;
}

// Every per-runner test analyses its line against this same race.
TBachu analyse(const HorseLineBuilder& b) { return AnalyseRunner(RecordView(b.line()), todaysRace()); }

}  // namespace

struct StyleCase {
    const char* name;
    std::vector<std::string> corners;  // fourth-corner codes of runs 0, 1, ...
    std::string style;
};

class RunningStyleFromCorners : public ::testing::TestWithParam<StyleCase> {};

// The style comes from the first two usable fourth-corner positions of valid runs.
TEST_P(RunningStyleFromCorners, Matches)
{
    const StyleCase& c = GetParam();
    HorseLineBuilder b;
    for (size_t j = 0; j < c.corners.size(); ++j)
        b.run(static_cast<int>(j), {{p::Corner4, c.corners[j]}});
    EXPECT_EQ(analyse(b).style, c.style);
}

// The order within the pair doesn't matter: 02/04 and 04/02 both give 逃げ. A 33 takes no slot, so
// 02 and 01 decide. A lone 07 gives 差し, and so does a lone 45. Corners 12 and 09 give 追込, and no
// runs give an empty style.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunningStyleFromCorners,
    ::testing::Values(StyleCase{"TwoFour", {"02", "04"}, "逃げ"}, StyleCase{"FourTwo", {"04", "02"}, "逃げ"},
                      StyleCase{"ThreeFive", {"03", "05"}, "差し"}, StyleCase{"TenOne", {"10", "01"}, "先行"},
                      StyleCase{"SingleSeven", {"07"}, "差し"}, StyleCase{"NoRuns", {}, ""},
                      StyleCase{"StopLeavesSlot", {"33", "02", "01"}, "逃げ"}, StyleCase{"FortyFiveIsFive", {"45"}, "差し"},
                      StyleCase{"NineOrMoreCloses", {"12", "09"}, "追込"}),
    [](const auto& info) { return std::string(info.param.name); });

// A run at a local course or over jumps counts for nothing but its cell is still shown.
TEST(AnalyseRunner, LocalAndJumpRunsSkippedButShown)
{
    HorseLineBuilder b;
    // Run 0 is at course 10 and run 1 carries the obstacle flag. Only run 2, at corner 07, counts,
    // so the style is 差し as for a lone 07.
    b.run(0, {{p::CourseCode, "10"}, {p::Corner4, "01"}}).run(1, {{p::ObstacleFlag, "1"}, {p::Corner4, "01"}}).run(2, {{p::Corner4, "07"}});
    const TBachu r = analyse(b);
    EXPECT_EQ(r.style, "差し");
    EXPECT_FALSE(r.runCounted[0]);
    EXPECT_FALSE(r.runCounted[1]);
    EXPECT_TRUE(r.runCounted[2]);
    EXPECT_FALSE(r.cells[0].empty());
    EXPECT_FALSE(r.cells[1].empty());
    // The jump run's surface is recorded as 3 even though the run is not counted.
    EXPECT_EQ(r.runSurfaces[1], 3);
    // The pattern comes from run 2, the most recent run that counts, not from the skipped runs 0
    // and 1.
    EXPECT_EQ(r.pattern, "短縮");
}

struct PatternCase {
    const char* name;
    FieldValues run;
    std::string pattern;
};

class DistancePatternOfLastValidRun : public ::testing::TestWithParam<PatternCase> {};

// Today 1600 m turf compared with the most recent valid run.
TEST_P(DistancePatternOfLastValidRun, Matches)
{
    HorseLineBuilder b;
    b.run(0, GetParam().run);
    // Against today's 1600 m turf: 1800 gives 短縮, 1600 gives 同距離 and 1400 gives 延長. A turf flag of
    // 0 gives 別ﾄﾗｯｸ even at the same distance, and a blank flag gives no pattern.
    EXPECT_EQ(analyse(b).pattern, GetParam().pattern);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DistancePatternOfLastValidRun,
    ::testing::Values(PatternCase{"Longer", {{p::Distance, "1800"}}, "短縮"}, PatternCase{"Same", {{p::Distance, "1600"}}, "同距離"},
                      PatternCase{"Shorter", {{p::Distance, "1400"}}, "延長"},
                      PatternCase{"Dirt", {{p::Distance, "1600"}, {p::TurfFlag, "0"}}, "別ﾄﾗｯｸ"},
                      PatternCase{"NoSurface", {{p::TurfFlag, " "}}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct FormCase {
    const char* name;
    std::vector<std::string> corners;
    FieldValues lastRun;
    bool nigeana;
};

class FrontRunnerLongshot : public ::testing::TestWithParam<FormCase> {};

// The flag needs the front-runner condition and the recent-form condition of the last run.
TEST_P(FrontRunnerLongshot, Matches)
{
    const FormCase& c = GetParam();
    HorseLineBuilder b;
    // The last run's fields go in first, and set() then writes the corner over them, so lastRun
    // cannot change run 0's corner.
    b.run(0, c.lastRun).set(0, {{p::Corner4, c.corners[0]}});
    for (size_t j = 1; j < c.corners.size(); ++j)
        b.run(static_cast<int>(j), {{p::Corner4, c.corners[j]}});
    EXPECT_EQ(analyse(b).nigeana, c.nigeana);
}

// 01 then 02 flags the runner, but a third run at 03, or 01 then 03, does not. The August run
// date, four months before the race, clears the flag, as does a margin of 012 or 998 in the same
// class. At class 00500 against today's 01000, margin 005 flags, and margin 002 flags only with
// popularity 01. Winning with margin 005 flags.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrontRunnerLongshot,
    ::testing::Values(
        FormCase{"OneTwoSecondClose", {"01", "02"}, {}, true},
        FormCase{"OneTwoThree", {"01", "02", "03"}, {}, false},
        FormCase{"OneThree", {"01", "03"}, {}, false},
        FormCase{"FourMonthsAgo", {"01", "02"}, {{p::Date, "20260812"}}, false},
        FormCase{"SameClassBeatenFar", {"01", "02"}, {{p::Margin, "012"}}, false},
        FormCase{"StepUpHalfSecond", {"01", "02"}, {{p::ClassCode, "00500"}, {p::Margin, "005"}}, true},
        FormCase{"StepUpCloseFavourite", {"01", "02"}, {{p::ClassCode, "00500"}, {p::Margin, "002"}, {p::Popularity, "01"}}, true},
        FormCase{"StepUpCloseThirdFavourite", {"01", "02"}, {{p::ClassCode, "00500"}, {p::Margin, "002"}}, false},
        FormCase{"WonSameClass", {"01", "02"}, {{p::FinishingPosition, "01"}, {p::Margin, "005"}}, true},
        FormCase{"NoMarginSameClass", {"01", "02"}, {{p::Margin, "998"}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Types from the two figures, at their boundaries.
TEST(TypeFromPoints, Boundaries)
{
    // The SS/S split lies between 8.0 and 7.9 in the second figure, and the M/D split between 4.9
    // and 5.0. D needs only a high second figure, and 4.9/4.9 gives no type.
    EXPECT_EQ(TypeFromPoints(5.0, 8.0), "SS");
    EXPECT_EQ(TypeFromPoints(5.0, 7.9), "S");
    EXPECT_EQ(TypeFromPoints(7.0, 4.9), "M");
    EXPECT_EQ(TypeFromPoints(4.9, 9.0), "D");
    EXPECT_EQ(TypeFromPoints(4.9, 4.9), "");
}

// Forecast odds rank with ties sharing a rank; "*" reads as 00500.
TEST(RankForecastOdds, CompetitionRanking)
{
    sample::Record line(layout::odds::Length);
    line.text(layout::odds::winOdds(1), "00035").text(layout::odds::winOdds(2), "00035");
    line.text(layout::odds::winOdds(3), "00050").text(layout::odds::winOdds(4), "  *  ");
    // Two 00035 odds share rank 1, and 00050 then takes rank 3, not 2. The "*" reads as 00500 and
    // ranks last at 4.
    const auto rows = RankForecastOdds(line.bytes(), 4);
    // Indexed by horse number; slot 0 stays unused at 0.
    std::vector<int> ranks(5);
    for (const auto& row : rows)
        ranks[row.horseNumber] = row.rank;
    EXPECT_EQ(ranks, (std::vector<int>{0, 1, 1, 3, 4}));
}

// Calendar months clamp to the month's end.
TEST(AddMonths, ClampsDay)
{
    // 30 November plus three months would be 30 February, so it clamps to 28 February 2027.
    EXPECT_EQ(AddMonths(2026y / November / 30d, 3), 2027y / February / 28d);
    EXPECT_EQ(AddMonths(2026y / September / 13d, 3), 2026y / December / 13d);
}

namespace {

// A one-race day at 東京, 1600 m turf, with a course table whose halves tell apart: lines 1-4 give
// 逃げ 2.0/9.0 (type D) and 追込 5.0/5.0 (S), lines 5-8 give 逃げ 6.0/8.0 (SS).
class ComputeRaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Naming the folder after the test keeps each test's files apart.
        folder_ = std::filesystem::temp_directory_path() / (std::string("marovel-compute-") + info->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "Data");
        tableLines_ = {row("2.0", "9.0"), row("1.0", "1.0"), row("1.0", "1.0"), row("5.0", "5.0"),
                       row("6.0", "8.0"), row("1.0", "1.0"), row("1.0", "1.0"), row("1.0", "1.0")};
        writeTable();
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    static std::string row(const std::string& win, const std::string& recovery)
    {
        std::string line;
        for (int g = 0; g < 6; ++g)
            line += (g ? "," : "") + win + "," + recovery + ",50";
        return line;
    }
    void writeTable()
    {
        // Binary mode writes the encoded table bytes unchanged; the name matches course 04, turf,
        // 1600 m.
        std::ofstream(folder_ / "Data" / "04S1600.dat", std::ios::binary) << EncodeCourseTable(tableLines_);
    }

    // Runners with the given fourth-corner codes of their two last runs; odds in horse order.
    RaceDayData day(const std::vector<std::array<std::string_view, 2>>& corners,
                    const std::vector<std::string_view>& odds, std::string_view oddsKeyCourse = "04")
    {
        namespace r = layout::race;
        namespace e = layout::entry;
        RaceDayData d;
        d.raceCount = 1;
        sample::Record race(r::ConvertedLength);
        race.text(r::CourseCode, "04").text(r::Year, "2026").text(r::Month, "12").text(r::Day, "13");
        race.text(r::RaceNumber, "11").text(r::ObstacleFlag, "0").text(r::TurfFlag, "1").text(r::CourseSideCode, "0");
        race.text(r::Distance, "1600").text(r::ClassCode, "01000");
        // The runner count follows the corner list, one entry and one horse line per runner.
        race.number(r::RunnerCount, static_cast<long long>(corners.size()));
        d.raceLines.set(0, race.bytes());
        // The race info must be rebuilt from the line just set; later edits of raceLines do the
        // same.
        d.races[0] = MakeRaceInfo(d.raceLines[0]);
        for (size_t i = 0; i < corners.size(); ++i) {
            sample::Record entry(e::ConvertedLength);
            // A weight of 570 is shown as 57.0 and a rating of 080 reads as 80, as the first race
            // test checks.
            entry.text(e::SexCode, "0").text(e::Age, "04").text(e::WeightCarried, "570");
            entry.text(e::Jockey, "武豊").text(e::Rating, "080");
            d.entryLines.set(i, entry.bytes());
            HorseLineBuilder horse;
            horse.run(0, {{p::Corner4, corners[i][0]}}).run(1, {{p::Corner4, corners[i][1]}});
            d.horseLines.set(i, horse.line());
        }
        sample::Record oddsLine(layout::odds::Length);
        // The odds line's key is the race key, with the course code changed when asked.
        oddsLine.text(layout::odds::RaceKey, d.raceLines[0].substr(0, 22));
        // Writing another course code over the key makes the odds line belong to no race on the
        // day.
        oddsLine.text(layout::race::CourseCode, oddsKeyCourse);
        for (size_t i = 0; i < odds.size(); ++i)
            oddsLine.text(layout::odds::winOdds(static_cast<int>(i) + 1), odds[i]);
        d.oddsLines.set(0, oddsLine.bytes());
        return d;
    }

    ComputedRace compute(const RaceDayData& d)
    {
        auto race = ComputeRace(d, 0, folder_, RaceModes{});
        EXPECT_TRUE(race.has_value());
        // value_or lets a failed computation still return an object; the EXPECT above has already
        // recorded the failure.
        return race.value_or(ComputedRace{});
    }

    std::filesystem::path folder_;
    std::vector<std::string> tableLines_;
};

}  // namespace

// Three front-runners read the second half of the table; two read the first, each style its line.
TEST_F(ComputeRaceTest, FrontRunnerCountChoosesPointsAndTypes)
{
    const ComputedRace three = compute(day({{"01", "02"}, {"02", "01"}, {"01", "01"}}, {"00035", "00035", "00050"}));
    EXPECT_EQ(three.frontRunnerCount, 3);
    EXPECT_EQ(three.frontRunnerText, "逃げ頭数⇒3頭");
    ASSERT_TRUE(three.courseTable.loaded);
    for (const TBachu& r : three.runners) {
        EXPECT_EQ(r.style, "逃げ");
        EXPECT_DOUBLE_EQ(r.winPoints, 6.0);
        EXPECT_DOUBLE_EQ(r.totalPoints, 14.0);
        EXPECT_EQ(r.type, "SS");
        EXPECT_EQ(r.weight, "57.0");
        EXPECT_EQ(r.jockey, "武豊");
        EXPECT_EQ(r.rating, 80);
    }
    EXPECT_EQ(three.cards[0].profileText, "牡4   鹿毛  ");

    const ComputedRace two = compute(day({{"01", "02"}, {"02", "01"}, {"12", "12"}}, {"00035", "00035", "00050"}));
    EXPECT_EQ(two.frontRunnerText, "逃げ頭数⇒2頭");
    EXPECT_EQ(two.runners[0].type, "D");
    EXPECT_DOUBLE_EQ(two.runners[0].recoveryPoints, 9.0);
    EXPECT_EQ(two.runners[2].style, "追込");
    EXPECT_EQ(two.runners[2].type, "S");
}

// A malformed used line shows its message; the race goes on with styles but without points.
TEST_F(ComputeRaceTest, MalformedTableLeavesNoPoints)
{
    tableLines_[5] += ",";
    writeTable();
    const ComputedRace race = compute(day({{"01", "02"}, {"02", "01"}, {"01", "01"}}, {"00035", "00035", "00050"}));
    EXPECT_EQ(race.courseTableMessage, "04S1600.datが不正です。処理を中止します。");
    EXPECT_FALSE(race.courseTable.loaded);
    for (const TBachu& r : race.runners) {
        EXPECT_EQ(r.style, "逃げ");
        EXPECT_EQ(r.totalPoints, 0.0);
        EXPECT_EQ(r.type, "");
    }
}

// Popularity comes from the race's own odds line only.
// A strictly read value that is not a number stops the race with its own text first, then where
// it stands: the file, the line and the race (and the horse for a runner's value).
TEST_F(ComputeRaceTest, BadStrictValueNamesFileLineAndRace)
{
    RaceDayData d = day({{"01", "02"}, {"02", "01"}, {"01", "01"}}, {"00035", "00035", "00050"});
    sample::Record entry(layout::entry::ConvertedLength);
    entry.text(layout::entry::WeightCarried, "5x0");
    d.entryLines.set(1, entry.bytes());
    const auto weight = ComputeRace(d, 0, folder_, RaceModes{});
    ASSERT_FALSE(weight);
    EXPECT_EQ(weight.error().message, "「5x0」は有効な整数ではありません。（zyp_den2.uq2 の 2 行目、東京11R 2番）");

    sample::Record race(layout::race::ConvertedLength);
    race.text(layout::race::CourseCode, "04").text(layout::race::RaceNumber, "11").text(layout::race::Month, "1a");
    race.number(layout::race::RunnerCount, 3);
    d.raceLines.set(0, race.bytes());
    d.races[0] = MakeRaceInfo(d.raceLines[0]);
    const auto date = ComputeRace(d, 0, folder_, RaceModes{});
    ASSERT_FALSE(date);
    EXPECT_TRUE(date.error().message.ends_with("は有効な整数ではありません。（zyp_den1.uq2 の 1 行目、東京11R）"))
        << date.error().message;
}

TEST_F(ComputeRaceTest, PopularityNeedsTheRaceKey)
{
    const auto ranks = [](const ComputedRace& race) {
        std::vector<int> out;
        for (const TBachu& r : race.runners)
            out.push_back(r.popularity);
        return out;
    };
    const std::vector<std::array<std::string_view, 2>> runners{{"01", "02"}, {"05", "06"}, {"09", "09"}};
    // The odds 00050, "  -  " and 00035 give ranks 2, 3 and 1; the dash ranks behind both numbers.
    EXPECT_EQ(ranks(compute(day(runners, {"00050", "  -  ", "00035"}))), (std::vector<int>{2, 3, 1}));
    // With the odds key at course 05 no odds line matches, so every popularity is 0 and the race
    // holds no odds.
    const ComputedRace other = compute(day(runners, {"00050", "00040", "00035"}, "05"));
    EXPECT_EQ(ranks(other), (std::vector<int>{0, 0, 0}));
    EXPECT_TRUE(other.odds.empty());
}
