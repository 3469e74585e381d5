/*
 * Judges a membership check page, builds the membership and confirmation texts, vets file names
 * from the service, and reads and sums the prices of ticked rows. Every function depends only on
 * its arguments. PayPerFileTotal runs PayPerFilePrice on each ticked row, and the session code
 * calls these before any transfer.
 */
#include "download/PayPerFileRules.h"

#include "download/uniModHttp.h"
#include "racedata/Cp932.h"

#include <algorithm>

namespace marovel {
namespace {

constexpr const char* kFrameText = "このページにはフレームが使用されていますが";

// True when the phrase is found in either form, its CP932 conversion or its UTF-8 text as given.
bool contains(std::string_view text, std::string_view utf8)
{
    // The service's pages are Shift-JIS; a page sent as UTF-8 is recognised as well.
    return text.find(toCp932(utf8)) != std::string_view::npos || text.find(utf8) != std::string_view::npos;
}

} // namespace

std::optional<bool> EvaluateMembership(std::string_view provider, std::string_view checkText)
{
    // A plain substring search follows, so "200" or "403" anywhere in the page counts, not only in
    // a status line.
    const std::string_view status = provider == kProviderNifty ? "200" : "403";
    // The frame text is tested first, so a page holding both it and the status text is a member.
    if (contains(checkText, kFrameText))
        return true;
    if (checkText.find(status) != std::string_view::npos)
        return false;
    // Neither was found, for example in the "0\r\n" that PayPerFileGetText gives for a transfer
    // with no answer.
    return std::nullopt;
}

std::string MembershipText(std::string_view provider, std::string_view user, bool member)
{
    // Any provider but kProviderBiglobe gets the other name.
    const std::string_view name = provider == kProviderBiglobe ? "BIGLOBE" : "@nifty";
    return std::string(user) + "は" + std::string(name) + (member ? "メンバー" : "ゲスト") + "として認証されています";
}

bool IsPlainFileName(std::string_view name)
{
    // Separators of both platforms and the drive colon are refused, so "a/b.lzh", "a\\b.lzh" and
    // "C:x" all fail.
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

std::optional<long long> PayPerFilePrice(std::string_view priceText)
{
    // Seven digits at most before reading: no text can overflow, however long.
    if (priceText.empty() || priceText.size() > 7 ||
        !std::ranges::all_of(priceText, [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // After the checks the text is 1 to 7 digits, so the value stays below 10,000,000. Leading
    // zeros are accepted: "0115" reads as 115.
    long long value = 0;
    for (const char c : priceText)
        value = value * 10 + (c - '0');
    // "100001" passes the length check but is refused here, while "100000" is accepted.
    if (value > kMaxPayPerFilePrice)
        return std::nullopt;
    return value;
}

Result<long long> PayPerFileTotal(const std::vector<CatalogueEntry>& rows)
{
    long long total = 0;
    for (const auto& row : rows) {
        // Unticked rows are never parsed, so a broken price there does not stop the purchase.
        if (!row.checked)
            continue;
        const auto price = PayPerFilePrice(row.price);
        // The first bad ticked row refuses the whole total, and later rows are not read.
        if (!price)
            return fail(ErrorCode::BadValue, row.name + "の価格「" + row.price + "円」は0円から" +
                                                 std::to_string(kMaxPayPerFilePrice) +
                                                 "円までの整数ではないため、購入しませんでした。");
        total += *price;
    }
    // An empty list, or one with nothing ticked, totals 0.
    return total;
}

std::string PayPerFileConfirmation(long long total)
{
    return "チェックされたファイルの合計金額は" + std::to_string(total) + "円(税込)になります。" + "\r\n\r\n" +
           "ダウンロードしてもよろしいですか？";
}

} // namespace marovel
