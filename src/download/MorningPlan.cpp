/*
 * Turns a race date and the filtered pay-per-file list into a plan for the morning run.
 * ParseMorningDate and ParseYenLimit check the command-line text first. PlanMorning picks the
 * Sunday-graded card ("hz") over the plain card ("hb"), and the odds ("j"), taking each from the
 * offer or else from the save folder. It gathers the rows to buy from the bottom of the list up,
 * checks their total against the limit, and lays out the steps: buys, the import of the card, then
 * the chosen exports. TickPurchases copies the plan's choices back onto the list.
 */
#include "download/MorningPlan.h"

#include "download/PayPerFileRules.h"

#include <algorithm>
#include <charconv>

namespace marovel {

namespace {

// Gives the last two decimal digits of a non-negative n: 7 gives "07", and 2026 gives "26" because
// of the n / 10 % 10.
std::string twoDigits(int n)
{
    return std::string(1, char('0' + n / 10 % 10)) + char('0' + n % 10);
}

bool isLeap(int y)
{
    // Gregorian rule: 2024 and 2000 are leap years, 2100 is not.
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(int y, int m)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Needs m in 1..12. ParseMorningDate rejects any other month before it calls this, because ||
    // stops at the first true test.
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

// Empty text, or text with a sign, space or other non-digit, gives nullopt. The callers pass at
// most four characters, so from_chars never overflows.
std::optional<int> digits(std::string_view text)
{
    int value = 0;
    if (text.empty() || !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

bool contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::ranges::find(names, name) != names.end();
}

} // namespace

std::string MorningDate::code() const
{
    // For 2026-12-13 this gives "26" + "12" + "13" = "261213".
    return twoDigits(year % 100) + twoDigits(month) + twoDigits(day);
}

std::string MorningDate::text() const
{
    return std::to_string(year) + "年" + std::to_string(month) + "月" + std::to_string(day) + "日";
}

std::optional<MorningDate> ParseMorningDate(std::string_view text)
{
    // Only the exact "YYYY-MM-DD" shape passes; "2026-2-3" has 8 characters and is rejected.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    const auto y = digits(text.substr(0, 4));
    const auto m = digits(text.substr(5, 2));
    const auto d = digits(text.substr(8, 2));
    // Rejects dates that do not exist: 2025-02-29 fails because 2025 is not a leap year and 29 >
    // 28. Year 0000 fails too.
    if (!y || !m || !d || *y < 1 || *m < 1 || *m > 12 || *d < 1 || *d > daysInMonth(*y, *m))
        return std::nullopt;
    return MorningDate{*y, *m, *d};
}

std::optional<long long> ParseYenLimit(std::string_view text)
{
    if (text.empty() || !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    long long value = 0;
    for (const char c : text) {
        // The check runs after each digit, so value never goes past 10 × kMaxYenLimit + 9.
        // "100000001" fails at its ninth digit, and "007" gives 7.
        value = value * 10 + (c - '0');
        if (value > kMaxYenLimit) // checked per digit: no text can overflow
            return std::nullopt;
    }
    return value;
}

Result<MorningPlan> PlanMorning(const std::vector<CatalogueEntry>& offered, const std::vector<std::string>& localNames,
                                const MorningRequest& request)
{
    // With the code 261213 the names are hz261213.lzh, hb261213.lzh and j261213.lzh.
    const std::string day = request.date.code();
    const std::string sunday = "hz" + day + ".lzh";
    const std::string plain = "hb" + day + ".lzh";
    const std::string odds = "j" + day + ".lzh";
    const auto onOffer = [&](const std::string& name) {
        return std::ranges::find(offered, name, &CatalogueEntry::name) != offered.end();
    };

    MorningPlan plan;
    std::vector<std::string> wanted;
    // The offer filter has already left out what the save folder holds, and the plain card of a
    // day whose Sunday-graded card is there; what is left on offer is new.
    if (onOffer(sunday))
        plan.cardName = sunday;
    else if (onOffer(plain))
        plan.cardName = plain;
    // Only a card taken from the offer is bought. A card already in the folder is enough for the
    // import without a purchase, and a card in neither place fails the plan.
    if (!plan.cardName.empty())
        wanted.push_back(plan.cardName);
    else if (contains(localNames, sunday))
        plan.cardName = sunday;
    else if (contains(localNames, plain))
        plan.cardName = plain;
    else
        return fail(ErrorCode::Other,
                    request.date.text() + "の出馬表はダウンロードできるファイルにも保存先にもありません。");

    // The odds are optional: with neither an offered nor a local odds file, oddsName stays empty
    // and planning goes on.
    if (onOffer(odds)) {
        plan.oddsName = odds;
        wanted.push_back(odds);
    } else if (contains(localNames, odds)) {
        plan.oddsName = odds;
    }

    // Fetched as the download window does: from the bottom of the list up.
    for (auto it = offered.rbegin(); it != offered.rend(); ++it) {
        if (!contains(wanted, it->name))
            continue;
        // The copy is ticked so that the purchase rows look as if the member had checked them.
        CatalogueEntry row = *it;
        row.checked = true;
        plan.purchases.push_back(std::move(row));
    }
    const auto total = PayPerFileTotal(plan.purchases);
    // A failure from PayPerFileTotal is passed on unchanged.
    if (!total)
        return std::unexpected(total.error());
    plan.total = *total;
    // The limit is inclusive: a total equal to maxYen is accepted.
    if (plan.total > request.maxYen)
        return fail(ErrorCode::Other, "購入するファイルの合計金額は" + std::to_string(plan.total) +
                                          "円(税込)で、上限の" + std::to_string(request.maxYen) +
                                          "円を超えるため購入しませんでした。");

    // Purchases come first so that the card exists before the import step, which names the card
    // whether it was bought or was already local. The exports follow in a fixed order: index,
    // bulk, html.
    for (const auto& row : plan.purchases)
        plan.steps.push_back({MorningStepKind::Buy, row.name});
    plan.steps.push_back({MorningStepKind::Import, plan.cardName});
    if (request.index)
        plan.steps.push_back({MorningStepKind::ExportIndex, {}});
    if (request.bulk)
        plan.steps.push_back({MorningStepKind::ExportBulk, {}});
    if (request.html)
        plan.steps.push_back({MorningStepKind::ExportHtml, {}});
    return plan;
}

void TickPurchases(std::vector<CatalogueEntry>& offered, const MorningPlan& plan)
{
    // Every row is set, so any tick from before is cleared unless the plan buys that row.
    for (auto& row : offered)
        row.checked = std::ranges::find(plan.purchases, row.name, &CatalogueEntry::name) != plan.purchases.end();
}

} // namespace marovel
