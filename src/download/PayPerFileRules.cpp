#include "download/PayPerFileRules.h"

#include "download/uniModHttp.h"
#include "racedata/Cp932.h"
#include "racedata/ZypHen.h"

namespace marovel {
namespace {

constexpr const char* kFrameText = "このページにはフレームが使用されていますが";

bool contains(std::string_view text, std::string_view utf8)
{
    // The service's pages are Shift-JIS; a page sent as UTF-8 is recognised as well.
    return text.find(toCp932(utf8)) != std::string_view::npos || text.find(utf8) != std::string_view::npos;
}

} // namespace

std::optional<bool> EvaluateMembership(std::string_view provider, std::string_view checkText)
{
    const std::string_view status = provider == kProviderNifty ? "200" : "403";
    if (contains(checkText, kFrameText))
        return true;
    if (checkText.find(status) != std::string_view::npos)
        return false;
    return std::nullopt;
}

std::string MembershipText(std::string_view provider, std::string_view user, bool member)
{
    const std::string_view name = provider == kProviderBiglobe ? "BIGLOBE" : "@nifty";
    return std::string(user) + "は" + std::string(name) + (member ? "メンバー" : "ゲスト") + "として認証されています";
}

bool IsPlainFileName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

long long PayPerFileTotal(const std::vector<CatalogueEntry>& rows)
{
    long long total = 0;
    for (const auto& row : rows)
        if (row.checked)
            total += ZypHen::SafeInt(row.price);
    return total;
}

std::string PayPerFileConfirmation(long long total)
{
    return "チェックされたファイルの合計金額は" + std::to_string(total) + "円(税込)になります。" + "\r\n\r\n" +
           "ダウンロードしてもよろしいですか？";
}

} // namespace marovel
