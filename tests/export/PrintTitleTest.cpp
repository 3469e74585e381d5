#include "bets/BetCodes.h"
#include "export/PrintTitle.h"
#include "racedata/Cp932.h"

#include <gtest/gtest.h>

namespace marovel::test {
namespace {

BetPlan planOf(std::array<int, 6> picks, BetLayout layout)
{
    BetPlan plan;
    plan.picks = picks;
    plan.layout = layout;
    return plan;
}

// A cell of the title block: the text followed by spaces up to 32 CP932 bytes.
std::string cell(const std::string& text) { return text + std::string(32 - cp932Width(text), ' '); }

std::vector<std::string> title(const BetPlan& plan) { return PrintTitleLines("東京11R", "日本ダービー", "逃げ頭数⇒2頭", plan); }

// Without a plan only the two titles and the front-runner count are printed.
TEST(PrintTitle, RaceWithoutPlan)
{
    EXPECT_EQ(title(BetPlan{}), (std::vector<std::string>{"東京11R", "日本ダービー", "", "逃げ頭数⇒2頭", ""}));
}

// The two-axis block: two 32-byte cells per line; a single-digit pick gets a leading space.
TEST(PrintTitle, TwoAxisBlock)
{
    for (const BetLayout layout : {BetLayout::Standard, BetLayout::LongshotAxis}) {
        const auto lines = title(planOf({5, 12, 3, 8, 1, 14}, layout));
        ASSERT_EQ(lines.size(), 13u);
        EXPECT_EQ(lines[5], cell("馬連(流し) 買い目数9点") + cell("馬単(流し) 買い目数10点"));
        EXPECT_EQ(lines[6], cell(" 5軸⇒12・3・8・1・14") + cell(" 5軸⇒12・3・8・1・14"));
        EXPECT_EQ(lines[7], cell("12軸⇒3・8・1・14") + cell("12軸⇒5・3・8・1・14"));
        EXPECT_EQ(lines[8], "");
        EXPECT_EQ(lines[9], cell("3連単(ﾌｫｰﾒｰｼｮﾝ) 買い目数40点") + cell("3連単(ﾌｫｰﾒｰｼｮﾝ) 買い目数20点"));
        EXPECT_EQ(lines[10], cell("1着⇒5・12") + cell("1着⇒12・3・8・1・14"));
        EXPECT_EQ(lines[11], cell("2着⇒5・12・3・8・1・14") + cell("2着⇒5"));
        EXPECT_EQ(lines[12], cell("3着⇒5・12・3・8・1・14") + cell("3着⇒12・3・8・1・14"));
        // Padding counted by hand: ⇒ and ・ take two bytes.
        EXPECT_EQ(lines[10].substr(0, std::string("1着⇒5・12").size() + 22), "1着⇒5・12" + std::string(22, ' '));
        for (int i = 5; i < 13; ++i)
            EXPECT_EQ(cp932Width(lines[i]), i == 8 ? 0u : 64u) << i;
    }
}

// The single-axis block: one cell per line, half-width ﾌｫｰﾒｰｼｮﾝ and ﾏﾙﾁ.
TEST(PrintTitle, SingleAxisBlock)
{
    const auto lines = title(planOf({5, 12, 3, 8, 1, 14}, BetLayout::SingleAxis));
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[5], cell("馬単(ﾌｫｰﾒｰｼｮﾝ) 買い目数10点"));
    EXPECT_EQ(lines[6], cell("1着⇒5  2着⇒12・3・8・1・14"));
    EXPECT_EQ(lines[7], cell("2着⇒5  1着⇒12・3・8・1・14"));
    EXPECT_EQ(lines[8], "");
    EXPECT_EQ(lines[9], cell("3連単(1頭軸ﾏﾙﾁ) 買い目数60点"));
    EXPECT_EQ(lines[10], cell("　軸⇒5"));
    EXPECT_EQ(lines[11], cell("相手⇒12・3・8・1・14"));
    // Padding counted by hand: half-width ﾏﾙﾁ takes one byte a character, the full-width space two.
    EXPECT_EQ(lines[9], "3連単(1頭軸ﾏﾙﾁ) 買い目数60点" + std::string(4, ' '));
    EXPECT_EQ(lines[10], "　軸⇒5" + std::string(25, ' '));
}

}  // namespace
}  // namespace marovel::test
