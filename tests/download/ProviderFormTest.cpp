#include "download/Endpoint.h"
#include "download/ProviderForm.h"

#include <gtest/gtest.h>

namespace marovel {
namespace {

// Every offered provider gets the fields and note its login needs; the note sits lower when the
// four card fields are shown.
TEST(ProviderFormRule, ByProviderName)
{
    for (int p = 0; p < OfferedProviderCount; ++p) {
        const auto name = Providers[static_cast<std::size_t>(p)].name;
        const ProviderFormRule rule = providerFormRule(name);
        SCOPED_TRACE(std::string(name));
        const bool bitCash = p == static_cast<int>(Provider::BitCash);
        const bool noId = p == static_cast<int>(Provider::Ocn) || p == static_cast<int>(Provider::WebMoney);
        EXPECT_EQ(rule.cardFields, bitCash);
        EXPECT_EQ(rule.idEnabled, !noId);
        EXPECT_EQ(rule.noteTop, bitCash ? 315 : 260);
        if (bitCash)
            EXPECT_EQ(rule.note, "BitCashのひらがなIDを各行4文字ずつ計16文字ご入力ください。");
        else if (noId)
            EXPECT_EQ(rule.note, "WebMoney、OCN の場合はユーザーID・パスワードの設定は必要ありません。");
        else
            EXPECT_EQ(rule.note, "上記で選択した月額コースのログインに使用しているプロバイダのユーザーID・パスワードをご入力ください。");
    }
    // An empty selection and an unknown name take the user-ID rule.
    EXPECT_TRUE(providerFormRule("").idEnabled);
    EXPECT_FALSE(providerFormRule("bitcash").cardFields);
}

// Only exactly four groups fill the card fields; joining always gives four fields back.
TEST(CardNumbers, SplitNeedsFourFieldsAndJoinKeepsEmptyOnes)
{
    EXPECT_EQ(splitCardNumbers("あいうえ;かきくけ;さしすせ;たちつて"),
              (CardNumbers{"あいうえ", "かきくけ", "さしすせ", "たちつて"}));
    EXPECT_EQ(splitCardNumbers(";;;"), (CardNumbers{"", "", "", ""}));
    for (const char* text : {"", "a;b;c", "a;b;c;d;e"})
        EXPECT_FALSE(splitCardNumbers(text).has_value()) << text;
    EXPECT_EQ(joinCardNumbers({"", "", "", ""}), ";;;");
    EXPECT_EQ(joinCardNumbers({"a", "", "c", ""}), "a;;c;");
    EXPECT_EQ(splitCardNumbers(joinCardNumbers({"a", "", "c", ""})), (CardNumbers{"a", "", "c", ""}));
}

}  // namespace
}  // namespace marovel
