#include "index/AnalyseRunner.h"
#include "index/RaceComputation.h"

#include "RunnerFixture.h"

#include <gtest/gtest.h>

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
    race.raceDate = 2026y / December / 13d;
    race.surfaceName = "芝";
    race.distance = 1600;
    race.classCode = "01000";
    race.today = 2026y / December / 11d;
    return race;
}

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
    b.run(0, {{p::CourseCode, "10"}, {p::Corner4, "01"}}).run(1, {{p::ObstacleFlag, "1"}, {p::Corner4, "01"}}).run(2, {{p::Corner4, "07"}});
    const TBachu r = analyse(b);
    EXPECT_EQ(r.style, "差し");
    EXPECT_FALSE(r.runCounted[0]);
    EXPECT_FALSE(r.runCounted[1]);
    EXPECT_TRUE(r.runCounted[2]);
    EXPECT_FALSE(r.cells[0].empty());
    EXPECT_FALSE(r.cells[1].empty());
    EXPECT_EQ(r.runSurfaces[1], 3);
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
    b.run(0, c.lastRun).set(0, {{p::Corner4, c.corners[0]}});
    for (size_t j = 1; j < c.corners.size(); ++j)
        b.run(static_cast<int>(j), {{p::Corner4, c.corners[j]}});
    EXPECT_EQ(analyse(b).nigeana, c.nigeana);
}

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
    const auto rows = RankForecastOdds(line.bytes(), 4);
    std::vector<int> ranks(5);
    for (const auto& row : rows)
        ranks[row.horseNumber] = row.rank;
    EXPECT_EQ(ranks, (std::vector<int>{0, 1, 1, 3, 4}));
}

// Calendar months clamp to the month's end.
TEST(AddMonths, ClampsDay)
{
    EXPECT_EQ(AddMonths(2026y / November / 30d, 3), 2027y / February / 28d);
    EXPECT_EQ(AddMonths(2026y / September / 13d, 3), 2026y / December / 13d);
}
