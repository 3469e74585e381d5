// The race morning's choices before any transfer: which card and odds of the date are bought,
// what the save folder already holds, the limit on the total, and the order of the steps.

#include "download/MorningPlan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include <string>
#include <vector>

namespace marovel {
namespace {

CatalogueEntry row(std::string name, std::string price)
{
    CatalogueEntry e;
    e.name = std::move(name);
    e.price = std::move(price);
    return e;
}

// The list as the service offers two days, in catalogue order (plain cards, Sunday cards, odds).
std::vector<CatalogueEntry> twoDays()
{
    return {row("hb261212.lzh", "105"), row("hb261213.lzh", "105"), row("hz261213.lzh", "158"),
            row("j261212.lzh", "52"), row("j261213.lzh", "52")};
}

std::vector<CatalogueEntry> without(std::vector<CatalogueEntry> rows, const std::vector<std::string>& names)
{
    std::erase_if(rows, [&](const CatalogueEntry& e) { return std::ranges::find(names, e.name) != names.end(); });
    return rows;
}

MorningRequest request(int day, long long maxYen = 1000)
{
    MorningRequest r;
    r.date = MorningDate{2026, 12, day};
    r.maxYen = maxYen;
    return r;
}

std::vector<std::string> bought(const MorningPlan& plan)
{
    std::vector<std::string> names;
    for (const auto& e : plan.purchases)
        names.push_back(e.name);
    return names;
}

struct ChoiceCase {
    const char* name;
    std::vector<CatalogueEntry> offered;
    std::vector<std::string> local;
    int day;
    std::vector<std::string> buys; // in fetch order
    std::string card;
    std::string odds; // "" for none
    long long total;
};

class MorningChoiceTest : public testing::TestWithParam<ChoiceCase> {};

TEST_P(MorningChoiceTest, BuysTheDaysCardAndOddsThatAreNotThereYet)
{
    const ChoiceCase& c = GetParam();
    const auto plan = PlanMorning(c.offered, c.local, request(c.day));
    ASSERT_TRUE(plan) << plan.error().message;
    EXPECT_EQ(bought(*plan), c.buys);
    EXPECT_EQ(plan->cardName, c.card);
    EXPECT_EQ(plan->oddsName.value_or(""), c.odds);
    EXPECT_EQ(plan->total, c.total);
    for (const auto& e : plan->purchases)
        EXPECT_TRUE(e.checked) << e.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, MorningChoiceTest,
    testing::Values(
        ChoiceCase{"SundayCardWhenOffered",
                   twoDays(),
                   {},
                   13,
                   {"j261213.lzh", "hz261213.lzh"},
                   "hz261213.lzh",
                   "j261213.lzh",
                   210},
        ChoiceCase{"PlainCardWithoutASundayCard",
                   twoDays(),
                   {},
                   12,
                   {"j261212.lzh", "hb261212.lzh"},
                   "hb261212.lzh",
                   "j261212.lzh",
                   157},
        // The offer filter left out both files of the day: nothing is bought, the card there is imported.
        ChoiceCase{"BothThere",
                   without(twoDays(), {"hz261213.lzh", "j261213.lzh", "hb261213.lzh"}),
                   {"hz261213.lzh", "j261213.lzh"},
                   13,
                   {},
                   "hz261213.lzh",
                   "j261213.lzh",
                   0},
        ChoiceCase{"OnlyTheOddsAreNew",
                   without(twoDays(), {"hz261213.lzh", "hb261213.lzh"}),
                   {"hz261213.lzh"},
                   13,
                   {"j261213.lzh"},
                   "hz261213.lzh",
                   "j261213.lzh",
                   52},
        ChoiceCase{"PlainCardThereAndNoSundayCardOnOffer",
                   without(twoDays(), {"hb261212.lzh"}),
                   {"hb261212.lzh"},
                   12,
                   {"j261212.lzh"},
                   "hb261212.lzh",
                   "j261212.lzh",
                   52},
        // The Sunday card is the card of the day when it is on offer, even beside a plain one bought by hand.
        ChoiceCase{"SundayCardBesideAPlainOneThere",
                   without(twoDays(), {"hb261213.lzh"}),
                   {"hb261213.lzh"},
                   13,
                   {"j261213.lzh", "hz261213.lzh"},
                   "hz261213.lzh",
                   "j261213.lzh",
                   210},
        ChoiceCase{
            "NoOddsOnOffer", without(twoDays(), {"j261213.lzh"}), {}, 13, {"hz261213.lzh"}, "hz261213.lzh", "", 158},
        ChoiceCase{"OtherDaysFilesAreNeverBought",
                   twoDays(),
                   {"hb261212.lzh"},
                   13,
                   {"j261213.lzh", "hz261213.lzh"},
                   "hz261213.lzh",
                   "j261213.lzh",
                   210}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MorningPlanTest, TotalOverTheLimitBuysNothingAndSaysTheTotal)
{
    // 210 yen on offer: the limit itself is enough, one yen less is not.
    EXPECT_TRUE(PlanMorning(twoDays(), {}, request(13, 210)));
    const auto over = PlanMorning(twoDays(), {}, request(13, 209));
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error().message,
              "購入するファイルの合計金額は210円(税込)で、上限の209円を超えるため購入しませんでした。");
    // Nothing to buy fits any limit, zero included.
    EXPECT_TRUE(PlanMorning({}, {"hb261213.lzh"}, request(13, 0)));
}

TEST(MorningPlanTest, APriceOutsideTheSaneRangeRefusesTheWholePurchase)
{
    // A price past 32 bits once counted as 0, and a negative one lowered the total.
    const struct {
        const char* cardPrice;
        bool accepted;
    } cases[] = {{"2205000000", false}, {"-210", false}, {"100001", false}, {"1e3", false},
                 {" 115", false},       {"", false},     {"100000", true},  {"0", true}};
    for (const auto& c : cases) {
        std::vector<CatalogueEntry> offered{row("hz261213.lzh", c.cardPrice), row("j261213.lzh", "31")};
        const auto plan = PlanMorning(offered, {}, request(13, 200000));
        EXPECT_EQ(static_cast<bool>(plan), c.accepted) << c.cardPrice;
        if (!plan) {
            EXPECT_EQ(plan.error().message, "hz261213.lzhの価格「" + std::string(c.cardPrice) +
                                                "円」は0円から100000円までの整数ではないため、購入しませんでした。");
        }
    }
    // The limit sees the exact total of sane prices, also where it passes 32 bits in a sum.
    const auto plan =
        PlanMorning({row("hz261213.lzh", "100000"), row("j261213.lzh", "99999")}, {}, request(13, 199998));
    ASSERT_FALSE(plan);
    EXPECT_NE(plan.error().message.find("199999円"), std::string::npos) << plan.error().message;
}

TEST(MorningPlanTest, TheLimitIsPlainDecimalDigits)
{
    // Read once as octal (00146 -> 102) and hexadecimal (0x92 -> 146), and past 2^63.
    const std::pair<const char*, std::optional<long long>> cases[] = {
        {"146", 146},      {"00146", 146}, {"0", 0},   {"100000000", 100000000},
        {"100000001", {}}, {"0x92", {}},   {"-1", {}}, {"+146", {}},
        {" 146", {}},      {"1.5", {}},    {"", {}},   {"99999999999999999999999999", {}}};
    for (const auto& [text, value] : cases)
        EXPECT_EQ(ParseYenLimit(text), value) << text;
}

TEST(MorningPlanTest, ADayWithoutACardFails)
{
    // Odds alone do not make a morning: there is nothing to show without the card.
    const auto plan = PlanMorning({row("j261214.lzh", "52")}, {"hz261213.lzh"}, request(14));
    ASSERT_FALSE(plan);
    EXPECT_EQ(plan.error().message, "2026年12月14日の出馬表はダウンロードできるファイルにも保存先にもありません。");
}

TEST(MorningPlanTest, StepsRunBuyingThenImportThenTheNamedExports)
{
    MorningRequest r = request(13);
    r.index = true;
    r.html = true;
    const auto plan = PlanMorning(twoDays(), {}, r);
    ASSERT_TRUE(plan);
    std::vector<std::pair<MorningStepKind, std::string>> steps;
    for (const auto& s : plan->steps)
        steps.emplace_back(s.kind, s.name);
    const std::vector<std::pair<MorningStepKind, std::string>> expected{{MorningStepKind::Buy, "j261213.lzh"},
                                                                        {MorningStepKind::Buy, "hz261213.lzh"},
                                                                        {MorningStepKind::Import, "hz261213.lzh"},
                                                                        {MorningStepKind::ExportIndex, ""},
                                                                        {MorningStepKind::ExportHtml, ""}};
    EXPECT_EQ(steps, expected);

    auto rows = twoDays();
    rows[0].checked = true; // a tick left from elsewhere does not survive
    TickPurchases(rows, *plan);
    std::vector<std::string> ticked;
    for (const auto& e : rows)
        if (e.checked)
            ticked.push_back(e.name);
    EXPECT_EQ(ticked, (std::vector<std::string>{"hz261213.lzh", "j261213.lzh"}));
}

TEST(MorningPlanTest, DatesAreCalendarDates)
{
    const auto d = ParseMorningDate("2026-12-06");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->code(), "261206");
    EXPECT_EQ(ParseMorningDate("2024-02-29")->code(), "240229");
    EXPECT_EQ(ParseMorningDate("2000-01-01")->code(), "000101");
    for (const char* bad : {"2026-02-29", "2026-13-01", "2026-00-10", "2026-04-31", "2026-1-01", "26-12-06",
                            "2026/12/06", "2026-12-6 ", "２０２６-12-06", ""})
        EXPECT_FALSE(ParseMorningDate(bad)) << bad;
}

} // namespace
} // namespace marovel
