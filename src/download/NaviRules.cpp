/*
 * Holds the navigation window's stateless decisions. It picks the instruction text for each
 * provider, matches the login page's inputs to the stored credentials, and chooses the next step
 * from a reached address, a page title or the BitCash result body. Callers pass the provider as an
 * int, and each function compares it with the Provider enum.
 */
#include "download/NaviRules.h"

#include "download/ProviderForm.h"
#include "racedata/uniDivide.h"

namespace marovel {

std::optional<std::string_view> loginInstruction(int provider)
{
    // Any provider without a case here gets nullopt.
    switch (static_cast<Provider>(provider)) {
    case Provider::Biglobe:
    case Provider::Sonet: return " ユーザーIDとパスワードを入力し、[ログイン]ボタンを押してください。";
    case Provider::Nifty: return " @nifty IDとパスワードを入力し、[次へ]ボタンを押してください。";
    case Provider::Ocn: return " IDとパスワードを入力し、[確認]ボタンを押してください。";
    case Provider::WebMoney: return " WebMoneyプリペイド番号入力し、決済を完了してください。";
    case Provider::BitCash: return " BitCashのひらがなIDを入力し、[ログイン]ボタンを押してください。";
    default: return std::nullopt;
    }
}

std::vector<InputValue> loginFormValues(const std::vector<PageInput>& inputs, int provider,
                                        const ServiceEndpoint& endpoint, std::string_view user,
                                        std::string_view password, std::string_view cards)
{
    std::vector<InputValue> values;
    // For BitCash, userIdField holds the four card-input names separated by ';', and cards holds
    // the four stored card numbers.
    const bool bitCash = provider == static_cast<int>(Provider::BitCash);
    const auto cardValues = splitCardNumbers(cards);
    const TDivide cardFields(endpoint.userIdField, ';');
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const PageInput& in = inputs[i];
        if (in.type == "text") {
            if (bitCash) {
                // If the card numbers do not split or there are not exactly four field names,
                // BitCash text inputs get no value at all.
                if (!cardValues || cardFields.Count() != 4)
                    continue;
                // The k-th card number goes to the input named by the k-th field; a text input
                // that matches no field gets nothing.
                for (std::size_t k = 0; k < 4; ++k)
                    if (in.name == (*cardFields.Fields())[k])
                        values.push_back({i, (*cardValues)[k]});
            } else if (in.name == endpoint.userIdField) {
                values.push_back({i, std::string(user)});
            }
        } else if (in.type == "password" && in.name == endpoint.passwordField) {
            values.push_back({i, std::string(password)});
        }
    }
    return values;
}

NaviStep afterNavigation(int provider, std::string_view address, const ServiceEndpoint& endpoint)
{
    // @nifty is never decided by address; every other provider moves on only at an exact match
    // with the member page.
    if (provider == static_cast<int>(Provider::Nifty) || address != endpoint.memberPage)
        return NaviStep::Nothing;
    return provider == static_cast<int>(Provider::Corvan) ? NaviStep::GoToPortal : NaviStep::OpenDownload;
}

NaviStep afterTitle(int provider, std::string_view title, const RecognisedPages& pages)
{
    if (provider == static_cast<int>(Provider::Nifty) && title == NiftySuccessTitle)
        return NaviStep::OpenDownload;
    // The emptiness check keeps an empty title from matching an unset no-entry page.
    if (provider == static_cast<int>(Provider::Biglobe) && !pages.biglobeNoEntry.empty() && title == pages.biglobeNoEntry)
        return NaviStep::OpenDownload;
    return NaviStep::Nothing;
}

NaviStep afterBitCashResult(std::string_view bodyHtml)
{
    // The success phrase is checked first, so a body that contains both phrases opens the download
    // window.
    if (bodyHtml.find("まで有効です") != std::string_view::npos)
        return NaviStep::OpenDownload;
    if (bodyHtml.find("会員登録が完了しておりません") != std::string_view::npos)
        return NaviStep::AskRegistration;
    return NaviStep::Nothing;
}

}  // namespace marovel
