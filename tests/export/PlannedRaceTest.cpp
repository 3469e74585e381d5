/*
 * Checks that a planned race computed for the sample day can switch its SetNigeanaFilter mode or
 * its manual popularity in place. Each time, the bets are rebuilt to match a fresh computation in
 * the new mode, while a marker written into a runner cell beforehand survives. A third test checks
 * the marks the race view takes from the bets. All tests share the suite's loaded day; the manual
 * test works on a copy of its folder because it saves odds ranks there.
 */
#include "SampleDayFixture.h"

#include "bets/PlannedRace.h"
#include "index/UserOdds.h"

#include <gtest/gtest.h>

namespace marovel::test {
namespace {

using PlannedRaceTest = SampleDayTest;

// Compares every part of the plan the builder fills: picks, layout and the three code lists.
void expectSamePlan(const BetPlan& a, const BetPlan& b)
{
    EXPECT_EQ(a.picks, b.picks);
    EXPECT_EQ(a.layout, b.layout);
    EXPECT_EQ(a.quinellaCodes, b.quinellaCodes);
    EXPECT_EQ(a.exactaCodes, b.exactaCodes);
    EXPECT_EQ(a.trifectaCodes, b.trifectaCodes);
}

// Switching the filter rebuilds the bets on the runners in place, without computing the race again.
TEST_F(PlannedRaceTest, FilterSwitchRerunsOnlyTheBuilder)
{
    const int race = raceWithPicks(day(), folder());
    ASSERT_GE(race, 0);
    auto planned = ComputePlannedRace(day(), race, folder(), RaceModes{});
    ASSERT_TRUE(planned);
    const BetPlan standard = planned->bets.plan;
    // If a switch computed the race again, this cell would be refilled and the marker lost.
    planned->race.runners[0].cells[0] = "kept";

    SetNigeanaFilter(*planned, true);
    EXPECT_EQ(planned->race.runners[0].cells[0], "kept");
    EXPECT_NE(planned->bets.plan.layout, BetLayout::Standard);
    // RaceModes{false, true} is the filtered mode, so the in-place rebuild must equal a full
    // computation in that mode.
    expectSamePlan(planned->bets.plan, ComputePlannedRace(day(), race, folder(), RaceModes{false, true})->bets.plan);

    SetNigeanaFilter(*planned, false);
    expectSamePlan(planned->bets.plan, standard);
}

// Switching manual popularity reruns the popularity step and the builder; switching back
// restores the forecast ranks.
TEST_F(PlannedRaceTest, ManualSwitchReranksAndRebuilds)
{
    const int race = raceWithPicks(day(), folder());
    ASSERT_GE(race, 0);
    const auto copy = copyOfDay("manual");
    auto planned = ComputePlannedRace(day(), race, copy, RaceModes{});
    ASSERT_TRUE(planned);
    const int n = static_cast<int>(planned->race.runners.size());
    std::vector<int> forecast, reversed;
    for (const TBachu& r : planned->race.runners)
        forecast.push_back(r.popularity);
    // Reversed ranks give runner 1 rank n (for 16 runners, 16), which is what the later check on
    // runners[0] relies on.
    for (int h = 1; h <= n; ++h)
        reversed.push_back(n + 1 - h);
    const RaceInfo& info = planned->race.info;
    // Saved into the copy, so the shared folder the other tests read stays unchanged.
    ASSERT_TRUE(SaveOddsRank(UserOddsPath(copy, info), UserOddsSection(info), reversed));
    planned->race.runners[0].cells[0] = "kept";

    SetManualPopularity(*planned, day(), copy, true);
    EXPECT_EQ(planned->race.runners[0].cells[0], "kept");
    EXPECT_EQ(planned->race.runners[0].popularity, n);
    expectSamePlan(planned->bets.plan, ComputePlannedRace(day(), race, copy, RaceModes{true, false})->bets.plan);

    SetManualPopularity(*planned, day(), copy, false);
    for (int h = 1; h <= n; ++h)
        EXPECT_EQ(planned->race.runners[h - 1].popularity, forecast[h - 1]) << h;
}

// The race view takes the marks as cell texts, pick positions and the bomb flag.
TEST_F(PlannedRaceTest, MarksForTheRaceView)
{
    const int race = raceWithPicks(day(), folder());
    const auto planned = ComputePlannedRace(day(), race, folder(), RaceModes{});
    ASSERT_TRUE(planned);
    const RaceMarks marks = MarksOf(planned->bets);
    ASSERT_EQ(marks.runners.size(), planned->race.runners.size());
    const int pick1 = planned->bets.plan.picks[0];
    // Picks are 1-based runner numbers, hence the index pick1 - 1.
    EXPECT_EQ(marks.runners[pick1 - 1].cell, "<BR><P ALIGN=\"center\">◎</P>");
    EXPECT_EQ(marks.runners[pick1 - 1].pickPosition, 1);
    EXPECT_FALSE(marks.longshotAxis);
}

}  // namespace
}  // namespace marovel::test
