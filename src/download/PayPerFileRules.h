#pragma once

// The pay-per-file rules that need no server: who is a member, the membership text, which names
// may become local files, and the total the member is asked to confirm.

#include "download/Catalogue.h"
#include "racedata/Error.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marovel {

// Member (true), guest (false) or refused (nullopt) from the check page's text: the frame text
// makes a member; otherwise the status text ("200" for @nifty, "403" for the others) a guest.
std::optional<bool> EvaluateMembership(std::string_view provider, std::string_view checkText);

// "…はBIGLOBEメンバーとして認証されています" and the like.
std::string MembershipText(std::string_view provider, std::string_view user, bool member);

// A name from the service that may become a local file name: not empty, not "." or "..", and
// without a folder separator or drive colon, so that a configuration cannot write outside the
// save folder.
bool IsPlainFileName(std::string_view name);

// The highest tax-included price of one file that a purchase accepts. The service sells a race-day
// file for about a hundred yen; a thousand times that is still a price a member could mean, while
// anything above is a broken or hostile configuration. The sum of a whole list at this bound stays
// far inside 32 bits, so no front end can wrap it.
inline constexpr long long kMaxPayPerFilePrice = 100000;

// A row's price text read strictly: decimal digits only, from 0 to kMaxPayPerFilePrice; anything
// else (a sign, a space, an overlong number) is nullopt.
std::optional<long long> PayPerFilePrice(std::string_view priceText);

// The exact sum of the ticked rows' prices. Refuses the whole purchase, naming the file, when a
// ticked row's price is not a whole number from 0 to kMaxPayPerFilePrice.
Result<long long> PayPerFileTotal(const std::vector<CatalogueEntry>& rows);

// "チェックされたファイルの合計金額は263円(税込)になります。\r\n\r\nダウンロードしてもよろしいですか？"
std::string PayPerFileConfirmation(long long total);

} // namespace marovel
