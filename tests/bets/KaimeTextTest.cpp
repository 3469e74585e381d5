#include "bets/KaimeText.h"

#include "bets/BetCodes.h"

#include <gtest/gtest.h>

using namespace marovel;

namespace {

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i)
        text += (i ? "\n" : "") + lines[i];
    return text;
}

BetPlan planOf(std::array<int, 6> picks, BetLayout layout)
{
    BetPlan plan;
    plan.picks = picks;
    plan.layout = layout;
    FillCodes(plan);
    return plan;
}

}  // namespace

// The text the window shows before any plan, line by line.
TEST(KaimeText, SampleTextIsExact)
{
    const std::string pair = "12-13  12-13  12-13  12-13  12-13  12-13";
    const std::string triple = "12-13-14  12-13-14  12-13-14  12-13-14  12-13-14  12-13-14";
    const std::string expected = "[単勝] 計3点\n12  13  14\n\n"
                                 "[複勝] 計3点\n12  13  14\n\n"
                                 "[馬連] 計12点\n" + pair + "\n" + pair + "\n\n"
                                 "[馬単] 計12点\n" + pair + "\n" + pair + "\n\n"
                                 "[3連複] 計19点\n"
                                 "11-12-13  11-12-14  11-12-15  11-12-16  11-13-14  11-13-15\n"
                                 "11-13-16  11-14-15  11-14-16  11-15-16  12-13-14  12-13-15\n"
                                 "12-13-16  12-14-15  12-14-16  12-15-16  13-14-15  13-14-16\n"
                                 "13-15-16\n\n"
                                 "[3連単] 計36点\n" + triple + "\n" + triple + "\n" + triple + "\n" + triple + "\n" +
                                 triple + "\n" + triple;
    EXPECT_EQ(joined(KaimeLines(SampleKaimeSections())), expected);
}

// A standard plan lists its quinella, exacta and trifecta tickets; the four trifecta tickets that
// both formations hold are listed once.
TEST(KaimeText, StandardPlanSections)
{
    const auto lines = KaimeLines(PlanKaimeSections(planOf({5, 12, 3, 8, 1, 14}, BetLayout::Standard)));
    ASSERT_GE(lines.size(), 9u);
    EXPECT_EQ(lines[0], "[馬連] 計9点");
    EXPECT_EQ(lines[1], "5-12  3-5  5-8  1-5  5-14  3-12");
    EXPECT_EQ(lines[2], "8-12  1-12  12-14");
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], "[馬単] 計10点");
    EXPECT_EQ(lines[5], "5-12  5-3  5-8  5-1  5-14  12-5");
    EXPECT_EQ(lines[6], "12-3  12-8  12-1  12-14");
    EXPECT_EQ(lines[8], "[3連単] 計56点");
    EXPECT_EQ(lines[9], "5-12-3  5-12-8  5-12-1  5-12-14  5-3-12  5-3-8");
    EXPECT_EQ(lines.size(), 9u + 10u);  // 56 tickets on ten lines, none after the last section
}

// The single-axis plan has no quinella; missing picks drop the tickets that would name them; a
// race without picks has no text.
TEST(KaimeText, OtherPlans)
{
    const auto single = PlanKaimeSections(planOf({5, 12, 3, 8, 1, 14}, BetLayout::SingleAxis));
    ASSERT_EQ(single.size(), 2u);
    EXPECT_EQ(single[0].betName, "馬単");
    EXPECT_EQ(single[0].tickets.size(), 10u);
    EXPECT_EQ(single[1].tickets.size(), 60u);

    const auto few = PlanKaimeSections(planOf({5, 12, 3, 0, 0, 0}, BetLayout::Standard));
    ASSERT_EQ(few.size(), 3u);
    EXPECT_EQ(few[0].tickets, (std::vector<std::string>{"5-12", "3-5", "3-12"}));
    for (const KaimeSection& s : few)
        for (const std::string& t : s.tickets)
            EXPECT_EQ(t.find("-0"), std::string::npos) << t;

    EXPECT_TRUE(PlanKaimeSections(BetPlan{}).empty());
    EXPECT_TRUE(KaimeLines({}).empty());
}
