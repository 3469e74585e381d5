#include "BetFixture.h"

#include "bets/BetCodes.h"
#include "bets/RankTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>

namespace marovel::test {
namespace {

using Picks = std::array<int, 6>;

std::vector<std::string> labelNames(const BetPanel& panel)
{
    std::vector<std::string> names;
    for (const PanelLabel& l : panel.labels)
        names.emplace_back(l.name);
    return names;
}

// ---- Races that get no plan -------------------------------------------------------------------

struct IneligibleCase {
    std::string name;
    std::vector<TBachu> runners;
    bool tableLoaded;
    std::string classLabel;
};

class IneligibleRace : public testing::TestWithParam<IneligibleCase> {};

// A race that fails one eligibility rule gets no picks, no marks, no panel and unused codes.
TEST_P(IneligibleRace, GetsAnEmptyPlan)
{
    const IneligibleCase& c = GetParam();
    const BetBuild build = BuildBets(BetInput{c.runners, c.tableLoaded, c.classLabel, false});
    EXPECT_FALSE(build.eligible);
    EXPECT_EQ(build.plan.picks, Picks{});
    EXPECT_EQ(build.plan.layout, BetLayout::Standard);
    EXPECT_FALSE(build.panel.visible());
    EXPECT_EQ(rankText(build.plan), "");
    ASSERT_EQ(build.marks.size(), c.runners.size());
    for (const PickMark& m : build.marks) {
        EXPECT_EQ(m.cellText(), "");
        EXPECT_EQ(m.pickPosition, NotPicked);
    }
    const auto unused = [](const std::string& code) { return code == UnusedCode; };
    EXPECT_TRUE(std::ranges::all_of(build.plan.quinellaCodes, unused));
    EXPECT_TRUE(std::ranges::all_of(build.plan.exactaCodes, unused));
    EXPECT_TRUE(std::ranges::all_of(build.plan.trifectaCodes, unused));
}

std::vector<TBachu> withoutPoints()
{
    auto runners = PlainField(8);
    for (TBachu& r : runners)
        r.winPoints = r.recoveryPoints = r.totalPoints = 0;
    return runners;
}

std::vector<TBachu> horseOneUnranked()
{
    auto runners = PlainField(8);
    runners[0].popularity = 0;
    return runners;
}

INSTANTIATE_TEST_SUITE_P(Eligibility, IneligibleRace,
    testing::Values(IneligibleCase{"Newcomers", PlainField(8), true, "新馬"},
                    IneligibleCase{"AllTotalsZero", withoutPoints(), true, "未勝利"},
                    IneligibleCase{"NoCourseTable", PlainField(8), false, "未勝利"},
                    IneligibleCase{"HorseOneWithoutPopularity", horseOneUnranked(), true, "未勝利"},
                    IneligibleCase{"NoRunners", {}, true, "未勝利"}),
    [](const auto& info) { return info.param.name; });

// ---- Picks ----------------------------------------------------------------------------------

struct PickCase {
    std::string name;
    std::vector<TBachu> runners;
    bool filter;
    BetLayout layout;
    Picks picks;
};

class PickOrder : public testing::TestWithParam<PickCase> {};

// The six picks follow the ranking steps for the mode.
TEST_P(PickOrder, PicksSixHorses)
{
    const PickCase& c = GetParam();
    const BetBuild build = Build(c.runners, c.filter);
    ASSERT_TRUE(build.eligible);
    EXPECT_EQ(build.plan.picks, c.picks);
    EXPECT_EQ(build.plan.layout, c.layout);
    EXPECT_FALSE(build.consistencyFailed);
}

INSTANTIATE_TEST_SUITE_P(Standard, PickOrder, testing::Values(
    // Horses 3 and 5 show 13.0 and both meet the condition: horse 2's higher win points do not
    // displace horse 5.
    PickCase{"EqualShownTotalsAreBothAxes",
             MakeRunners({{"D", 2, 1, 5}, {"SS", 5, 9, 3.5}, {"SS", 3, 5.04, 7.98}, {"D", 1, 1, 5},
                          {"SS", 4, 5, 8}, {"D", 6, 1, 5}, {"D", 7, 1, 5}}),
             false, BetLayout::Standard, {3, 5, 2, 4, 1, 6}},
    // Different totals: the second axis is the condition runner with the most win points.
    PickCase{"SecondAxisByWinPoints",
             MakeRunners({{"SS", 2, 6, 8}, {"S", 3, 5, 7}, {"SS", 6, 8, 3}, {"D", 1, 1, 5}, {"D", 4, 1, 5},
                          {"D", 5, 1, 5}, {"D", 7, 1, 5}}),
             false, BetLayout::Standard, {1, 3, 2, 4, 5, 6}},
    // The only condition runner is pick 1; pick 2 is the most popular of the rest.
    PickCase{"SecondAxisByPopularity",
             MakeRunners({{"D", 2, 1, 5}, {"SS", 5, 5, 8}, {"D", 1, 1, 5}, {"D", 3, 1, 5}, {"D", 4, 1, 5},
                          {"D", 6, 1, 5}, {"D", 7, 1, 5}}),
             false, BetLayout::Standard, {2, 3, 1, 4, 5, 6}},
    // Nobody meets the condition: the two most popular, ties to the higher RT, then the lower number.
    PickCase{"NoConditionTwoMostPopular",
             MakeRunners({{"D", 3, 1, 5, 50}, {"D", 2, 1, 5, 80}, {"D", 1, 1, 5, 10}, {"D", 2, 1, 5, 90},
                          {"D", 2, 1, 5, 90}, {"D", 6, 1, 5}, {"D", 7, 1, 5}}),
             false, BetLayout::Standard, {3, 4, 5, 2, 1, 6}},
    // Popularity 0 sorts before the favourite.
    PickCase{"PopularityZeroRanksFirst",
             MakeRunners({{"D", 1, 1, 5}, {"D", 0, 1, 5}, {"D", 2, 1, 5}, {"D", 3, 1, 5}, {"D", 4, 1, 5},
                          {"D", 5, 1, 5}}),
             false, BetLayout::Standard, {2, 1, 3, 4, 5, 6}},
    // Three condition partners: the two most popular of them are sure, picks 5 and 6 are the most
    // popular of the rest, which here leaves out the third condition runner (horse 5).
    PickCase{"ExactlyThreeConditionPartners",
             MakeRunners({{"SS", 1, 5, 8}, {"SS", 2, 5, 8}, {"S", 8, 5, 6}, {"S", 7, 5, 5}, {"SS", 9, 5, 8},
                          {"D", 3, 1, 5}, {"D", 4, 1, 5}, {"D", 10, 1, 5}}),
             false, BetLayout::Standard, {1, 2, 4, 3, 6, 7}},
    // Four condition partners: picks 3 to 6 are the first four rows.
    PickCase{"FourConditionPartners",
             MakeRunners({{"SS", 1, 5, 8}, {"SS", 2, 5, 8}, {"S", 8, 5, 6}, {"S", 7, 5, 5}, {"SS", 9, 5, 8},
                          {"D", 3, 1, 5}, {"D", 4, 1, 5}, {"S", 6, 5, 4}}),
             false, BetLayout::Standard, {1, 2, 8, 4, 3, 5}}),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(Filter, PickOrder, testing::Values(
    // No flagged runner: one axis and the five most popular partners.
    PickCase{"NoLongshotIsSingleAxis",
             MakeRunners({{"D", 3, 1, 5}, {"SS", 2, 5, 8}, {"D", 1, 1, 5}, {"D", 4, 1, 5}, {"D", 5, 1, 5},
                          {"D", 6, 1, 5}, {"D", 7, 1, 5}}),
             true, BetLayout::SingleAxis, {2, 3, 1, 4, 5, 6}},
    // Exactly four condition partners: three are sure, the last two go to popularity.
    PickCase{"SingleAxisFourConditionPartners",
             MakeRunners({{"SS", 5, 6, 9}, {"S", 8, 5, 6}, {"S", 7, 5, 5}, {"M", 2, 5, 4}, {"SS", 9, 5, 8},
                          {"D", 1, 1, 5}, {"D", 3, 1, 5}, {"D", 4, 1, 5}}),
             true, BetLayout::SingleAxis, {1, 4, 3, 2, 6, 7}},
    // Nobody meets the condition: pick 1 is the favourite, not the top total (horse 1); the
    // flagged runner is still pick 2.
    PickCase{"NoConditionPick1ByPopularity",
             MakeRunners({{"D", 3, 5, 8}, {"D", 2, 1, 5}, {"D", 1, 1, 5}, {"D", 4, 1, 5}, {"D", 5, 1, 5},
                          {"D", 6, 1, 3, 0, true}, {"D", 7, 1, 5}}),
             true, BetLayout::LongshotAxis, {3, 6, 2, 1, 4, 5}},
    // The flagged runner with the higher total is pick 2, whatever its popularity.
    PickCase{"FlaggedRunnerIsSecondAxis",
             MakeRunners({{"SS", 1, 5, 8}, {"D", 2, 1, 5}, {"D", 9, 1, 5, 0, true}, {"D", 3, 1, 5},
                          {"D", 4, 1, 5}, {"D", 5, 1, 5}, {"D", 6, 1, 3, 0, true}}),
             true, BetLayout::LongshotAxis, {1, 3, 2, 4, 5, 6}}),
    [](const auto& info) { return info.param.name; });

// ---- Marks, panel and codes of each layout ----------------------------------------------------

// The standard plan marks ◎ ○ and four △, shows kai0 to kai3 and writes pick positions.
TEST(BetBuilder, StandardMarksAndPanel)
{
    const BetBuild build = Build(PlainField(8));
    ASSERT_EQ(build.plan.picks, (Picks{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(build.marks[0].cellText(), "<BR><P ALIGN=\"center\">◎</P>");
    EXPECT_EQ(build.marks[1].cellText(), "<BR><P ALIGN=\"center\">○</P>");
    EXPECT_EQ(build.marks[5].cellText(), "<BR><P ALIGN=\"center\">△</P>");
    EXPECT_EQ(build.marks[5].pickPosition, 6);
    EXPECT_EQ(build.marks[6].cellText(), "");
    EXPECT_EQ(build.marks[6].pickPosition, NotPicked);
    EXPECT_FALSE(build.marks[1].bomb);
    EXPECT_EQ(build.panel.banners, (std::array<bool, 6>{true, true, true, true, false, false}));
    EXPECT_EQ(build.panel.labels.size(), 19u);
    EXPECT_EQ(build.panel.text("lblKai19"), "");
}

// A flagged pick 2 shows "●~" with the bomb picture and the standard banners and quinella tickets.
TEST(BetBuilder, LongshotAxisMarksThePick2WithTheBomb)
{
    const BetBuild build = Build(MakeRunners({{"SS", 1, 5, 8}, {"D", 2, 1, 5}, {"D", 9, 1, 5, 0, true},
                                              {"D", 3, 1, 5}, {"D", 4, 1, 5}, {"D", 5, 1, 5}, {"D", 6, 1, 5}}),
                                 true);
    ASSERT_EQ(build.plan.layout, BetLayout::LongshotAxis);
    EXPECT_EQ(build.marks[2].cellText(), "<BR><P ALIGN=\"center\">●~</P>");
    EXPECT_TRUE(build.marks[2].bomb);
    EXPECT_EQ(build.marks[2].pickPosition, 2);
    EXPECT_EQ(build.marks[0].mark, "◎");
    EXPECT_EQ(build.panel.banners, (std::array<bool, 6>{true, true, true, true, false, false}));
    EXPECT_EQ(build.plan.quinellaCodes[0], "010300");
}

// Filter mode without a flagged runner: ◎ and five △, kai4 and kai5, no quinella tickets,
// exacta both ways around pick 1 and the trifecta multi around pick 1.
TEST(BetBuilder, SingleAxisPlan)
{
    const BetBuild build = Build(MakeRunners({{"D", 3, 1, 5}, {"SS", 2, 5, 8}, {"D", 1, 1, 5}, {"D", 4, 1, 5},
                                              {"D", 5, 1, 5}, {"D", 6, 1, 5}, {"D", 7, 1, 5}}),
                                 true);
    ASSERT_EQ(build.plan.picks, (Picks{2, 3, 1, 4, 5, 6}));
    EXPECT_EQ(build.marks[1].mark, "◎");
    for (const int horse : {3, 1, 4, 5, 6})
        EXPECT_EQ(build.marks[horse - 1].mark, "△") << horse;
    EXPECT_EQ(build.marks[6].mark, "");
    EXPECT_EQ(build.panel.banners, (std::array<bool, 6>{false, false, false, false, true, true}));
    EXPECT_EQ(labelNames(build.panel),
              (std::vector<std::string>{"lblKai19", "lblKai20", "lblKai21", "lblKai22", "lblKai23", "lblKai24"}));
    EXPECT_EQ(build.panel.text("lblKai20"), "3・1・4・5・6");
    EXPECT_TRUE(std::ranges::all_of(build.plan.quinellaCodes, [](const auto& c) { return c == UnusedCode; }));
    EXPECT_EQ(build.plan.exactaCodes,
              (std::array<std::string, 10>{"020300", "020100", "020400", "020500", "020600", "030200", "010200",
                                           "040200", "050200", "060200"}));
    const auto& t = build.plan.trifectaCodes;
    EXPECT_EQ(t[0], "020301");
    EXPECT_EQ(t[20], "030201");
    EXPECT_EQ(t[40], "030102");
    EXPECT_EQ(t[59], "060502");
    EXPECT_EQ(std::set<std::string>(t.begin(), t.end()).size(), 60u);
}

// A race of three runners leaves picks 4 to 6 at 0: "0" on the panel and "00" in the codes.
TEST(BetBuilder, ShortFieldLeavesLaterPicksZero)
{
    const BetBuild build = Build(PlainField(3));
    EXPECT_EQ(build.plan.picks, (Picks{1, 2, 3, 0, 0, 0}));
    EXPECT_FALSE(build.consistencyFailed);
    EXPECT_EQ(build.panel.text("lblKai4"), "3・0・0・0");
    EXPECT_EQ(build.plan.quinellaCodes[3], "000100");
    EXPECT_EQ(build.plan.trifectaCodes[1], "010200");
    EXPECT_EQ(rankText(build.plan), "rank=1,2,3");
}

// A single runner cannot give two axes: the check reports "×" and the plan is still built.
TEST(BetBuilder, SingleRunnerFailsTheConsistencyCheckAndGoesOn)
{
    const BetBuild build = Build(PlainField(1));
    EXPECT_TRUE(build.consistencyFailed);
    EXPECT_EQ(build.plan.picks, (Picks{1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(build.marks[0].mark, "◎");
}

// With a single axis the table must lose one row, not two: a lone runner passes the check.
TEST(BetBuilder, SingleAxisChecksForOneRowFewer)
{
    const BetBuild build = Build(PlainField(1), true);
    EXPECT_EQ(build.plan.layout, BetLayout::SingleAxis);
    EXPECT_FALSE(build.consistencyFailed);
    EXPECT_EQ(build.plan.picks, (Picks{1, 0, 0, 0, 0, 0}));
}

// ---- Codes and texts of a given plan ----------------------------------------------------------

BetPlan standardPlan()
{
    BetPlan plan;
    plan.picks = {5, 12, 3, 8, 1, 14};
    FillCodes(plan);
    return plan;
}

// Quinella and exacta tickets in slot order, the smaller number first in a quinella.
TEST(BetCodes, StandardPairsInSlotOrder)
{
    const BetPlan plan = standardPlan();
    EXPECT_EQ(plan.quinellaCodes, (std::array<std::string, 9>{"051200", "030500", "050800", "010500", "051400",
                                                              "031200", "081200", "011200", "121400"}));
    EXPECT_EQ(plan.exactaCodes, (std::array<std::string, 10>{"051200", "050300", "050800", "050100", "051400",
                                                             "120500", "120300", "120800", "120100", "121400"}));
}

// The three trifecta blocks: 40 tickets of the formation, then 20; four tickets stand twice.
TEST(BetCodes, StandardTrifectaBlocks)
{
    const auto& t = standardPlan().trifectaCodes;
    EXPECT_EQ(std::vector<std::string>(t.begin(), t.begin() + 5),
              (std::vector<std::string>{"051203", "051208", "051201", "051214", "050312"}));
    EXPECT_EQ(std::vector<std::string>(t.begin() + 20, t.begin() + 24),
              (std::vector<std::string>{"120503", "120508", "120501", "120514"}));
    EXPECT_EQ(std::vector<std::string>(t.begin() + 40, t.begin() + 45),
              (std::vector<std::string>{"120503", "120508", "120501", "120514", "030512"}));
    EXPECT_EQ(t[59], "140501");
    EXPECT_EQ(std::set<std::string>(t.begin(), t.end()).size(), 56u);
}

// The panel labels of a standard plan: plain numbers joined by "・", fixed ticket counts.
TEST(BetPanel, StandardTexts)
{
    const BetPanel panel = MakeBetPanel(standardPlan());
    EXPECT_EQ(panel.text("lblKai0"), "9点");
    EXPECT_EQ(panel.text("lblKai1"), "5");
    EXPECT_EQ(panel.text("lblKai2"), "12・3・8・1・14");
    EXPECT_EQ(panel.text("lblKai4"), "3・8・1・14");
    EXPECT_EQ(panel.text("lblKai9"), "5・3・8・1・14");
    EXPECT_EQ(panel.text("lblKai11"), "5・12");
    EXPECT_EQ(panel.text("lblKai13"), "5・12・3・8・1・14");
    EXPECT_EQ(panel.text("lblkai14"), "20点");
    EXPECT_EQ(panel.text("lblKai18"), "3連単");
}

struct RankTextCase {
    std::string name;
    Picks picks;
    std::string text;
};

class RankTextOf : public testing::TestWithParam<RankTextCase> {};

// The rank line lists the picks up to the first 0.
TEST_P(RankTextOf, ListsPicksUpToTheFirstZero)
{
    BetPlan plan;
    plan.picks = GetParam().picks;
    EXPECT_EQ(rankText(plan), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Picks, RankTextOf,
    testing::Values(RankTextCase{"Six", {5, 12, 3, 8, 1, 14}, "rank=5,12,3,8,1,14"},
                    RankTextCase{"Three", {5, 12, 3, 0, 0, 0}, "rank=5,12,3"},
                    RankTextCase{"StopsAtFirstZero", {5, 0, 3, 8, 0, 0}, "rank=5"},
                    RankTextCase{"None", {0, 0, 0, 0, 0, 0}, ""}),
    [](const auto& info) { return info.param.name; });

// ---- The ranking table -------------------------------------------------------------------------

// Reading past the end gives an empty text, which equals neither "1" nor "0"; orderings are stable.
TEST(RankTable, PastTheEndAndStableOrder)
{
    const auto runners = MakeRunners({{"D", 2, 1, 5}, {"SS", 2, 5, 8}, {"D", 2, 1, 5}});
    RankTable table = RankTable::fromRunners(runners);
    EXPECT_EQ(table.text(4, RankColumn::MainAxis), "");
    EXPECT_EQ(table.horseAt(4), 0);
    EXPECT_EQ(table.text(2, RankColumn::MainAxis), "1");
    EXPECT_EQ(table.text(2, RankColumn::Total), "13.0");
    EXPECT_EQ(table.text(2, RankColumn::Type), "3");
    constexpr std::array<SortKey, 1> byPopularity{{{RankColumn::Popularity, Direction::Ascending}}};
    table.orderBy(byPopularity);
    EXPECT_EQ(table.horseAt(1), 1);
    EXPECT_EQ(table.horseAt(3), 3);
    constexpr std::array<SortKey, 1> byTotal{{{RankColumn::Total, Direction::Descending}}};
    table.orderBy(byTotal);
    EXPECT_EQ(table.horseAt(1), 2);
    EXPECT_EQ(table.horseAt(2), 1);
}

}  // namespace
}  // namespace marovel::test
