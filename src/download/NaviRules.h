#pragma once

// What the navigation window decides from the pages its browser reports: the instruction per
// provider, which login inputs get which stored value, and which page, address or title means
// the login worked.

#include "download/Endpoint.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marovel {

// The instruction once the login page has loaded; none for the pack provider (label unchanged).
std::optional<std::string_view> loginInstruction(int provider);

struct PageInput {
    std::string type;  // "text", "password", ...
    std::string name;
};

struct InputValue {
    std::size_t index;  // in document order
    std::string value;
};

// The values to put into the login page's inputs. BitCash fills its four card inputs only when
// both the stored cards and the field names have exactly four parts.
std::vector<InputValue> loginFormValues(const std::vector<PageInput>& inputs, int provider,
                                        const ServiceEndpoint& endpoint, std::string_view user,
                                        std::string_view password, std::string_view cards);

enum class NaviStep { Nothing, OpenDownload, GoToPortal, AskRegistration };

// A page reached (navigation complete): the member page opens the download window, or leads the
// pack provider on to its portal page. @nifty is judged by its title only.
NaviStep afterNavigation(int provider, std::string_view address, const ServiceEndpoint& endpoint);
// A new title: @nifty's success title, or BIGLOBE's no-entry page address as title.
NaviStep afterTitle(int provider, std::string_view title, const RecognisedPages& pages);
// The BitCash login result page's body.
NaviStep afterBitCashResult(std::string_view bodyHtml);

inline constexpr std::string_view FirstUseQuestion =
    "最初に定額制のプロバイダとコースの設定をしてください。\r\n\r\nいますぐ設定をはじめますか？";
inline constexpr std::string_view RegistrationQuestion =
    "このIDでまだ会員登録していない場合は、先に会員登録が必要になります。\r\n\r\n今すぐ登録ページを開きますか？";
inline constexpr std::string_view GoingToLogin = " ログインページに移動中です。しばらくお待ちください。";

// Without an embedded browser the login page opens in the member's own browser, and the member
// says here when the login is done.
inline constexpr std::string_view OwnBrowserInstruction =
    " ブラウザでログインしてから、[ログインしました]ボタンを押してください。";
inline constexpr std::string_view OwnBrowserSteps =
    "ログインページをお使いのブラウザで開きました。\n\n"
    "IDやパスワードは自動では入力されませんので、ブラウザでご自分で入力してログインしてください。\n"
    "ログインできたら、この画面に戻って[ログインしました]ボタンを押してください。";
inline constexpr std::string_view LoggedInCaption = "ログインしました";
inline constexpr std::string_view OpenLoginAgainCaption = "ログインページをもう一度開く";

}  // namespace marovel
