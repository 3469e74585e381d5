/*
 * Maps a provider's display name to the credential fields, note and note position of the account
 * page, and converts the stored card-number text to and from four groups separated by ";".
 */
#include "download/ProviderForm.h"

#include "download/Endpoint.h"
#include "racedata/uniDivide.h"

namespace marovel {

namespace {

constexpr std::string_view bitCashNote = "BitCashのひらがなIDを各行4文字ずつ計16文字ご入力ください。";
constexpr std::string_view noIdNote = "WebMoney、OCN の場合はユーザーID・パスワードの設定は必要ありません。";
constexpr std::string_view userIdNote =
    "上記で選択した月額コースのログインに使用しているプロバイダのユーザーID・パスワードをご入力ください。";

// Providers is indexed by the enum value, so the enum order must follow the table.
std::string_view nameOf(Provider p) { return Providers[static_cast<std::size_t>(p)].name; }

}  // namespace

ProviderFormRule providerFormRule(std::string_view providerName)
{
    // The card rule shows the four card fields, keeps them editable and places the note at 315
    // instead of 260.
    if (providerName == nameOf(Provider::BitCash))
        return {true, true, bitCashNote, 315};
    if (providerName == nameOf(Provider::WebMoney) || providerName == nameOf(Provider::Ocn))
        return {false, false, noIdNote, 260};
    return {false, true, userIdNote, 260};
}

std::optional<CardNumbers> splitCardNumbers(std::string_view text)
{
    const TDivide fields(text, ';');
    // "a;b;c" and "a;b;c;d;e" both give nullopt.
    if (fields.Count() != 4)
        return std::nullopt;
    const auto& f = *fields.Fields();
    return CardNumbers{f[0], f[1], f[2], f[3]};
}

std::string joinCardNumbers(const CardNumbers& groups)
{
    return groups[0] + ";" + groups[1] + ";" + groups[2] + ";" + groups[3];
}

}  // namespace marovel
