// The rules of the pay-per-file log-in and purchase that need no server: who is a member, the
// membership text, the total asked for, and which names may become local files.

#include "download/PayPerFileRules.h"
#include "download/uniModHttp.h"
#include "racedata/Cp932.h"

#include <gtest/gtest.h>

namespace marovel {
namespace {

TEST(PayPerFileSession, MembershipFromTheCheckText)
{
    const std::string frame = toCp932("<noframes>このページにはフレームが使用されていますが、...</noframes>");
    const struct {
        const char* provider;
        std::string text;
        std::optional<bool> member;
    } cases[] = {
        {kProviderBiglobe, frame, true},
        {kProviderNifty, frame, true},
        {kProviderBiglobe, "403\r\n", false},
        {kProviderNifty, "<title>200 OK</title>\r\n", false}, // @nifty guests get a page holding "200"
        {kProviderBiglobe, "401\r\n", std::nullopt},
        {kProviderNifty, "403\r\n", std::nullopt}, // the status text differs per provider
        {kProviderBiglobe, "<title>200 OK</title>\r\n", std::nullopt},
        {kProviderNifty, "0\r\n", std::nullopt}, // no answer at all
    };
    for (const auto& c : cases)
        EXPECT_EQ(EvaluateMembership(c.provider, c.text), c.member) << c.provider << " " << c.text;
}

TEST(PayPerFileSession, MembershipTextAndTheTotalQuestion)
{
    EXPECT_EQ(MembershipText(kProviderBiglobe, "taro", true), "taroはBIGLOBEメンバーとして認証されています");
    EXPECT_EQ(MembershipText(kProviderNifty, "hana", false), "hanaは@niftyゲストとして認証されています");
    std::vector<CatalogueEntry> rows(3);
    rows[0].price = "105";
    rows[0].checked = true;
    rows[1].price = "999";
    rows[2].price = "158";
    rows[2].checked = true;
    EXPECT_EQ(PayPerFileTotal(rows), 263);
    // Only ticked rows are read: an untouched bad price elsewhere does not stop a purchase.
    rows[1].price = "-5";
    EXPECT_EQ(PayPerFileTotal(rows), 263);
    rows[1].checked = true;
    rows[1].name = "j090614.lzh";
    const auto refused = PayPerFileTotal(rows);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message,
              "j090614.lzhの価格「-5円」は0円から100000円までの整数ではないため、購入しませんでした。");
    EXPECT_EQ(PayPerFileConfirmation(263),
              "チェックされたファイルの合計金額は263円(税込)になります。\r\n\r\nダウンロードしてもよろしいですか？");
}

TEST(PayPerFileSession, OnlyPlainFileNamesBecomeLocalFiles)
{
    for (const char* good : {"hb090614.lzh", "j090614.lzh", "a..b"})
        EXPECT_TRUE(IsPlainFileName(good)) << good;
    for (const char* bad : {"", ".", "..", "../evil.lzh", "sub/x.lzh", "..\\evil.lzh", "C:evil.lzh", "/etc/passwd"})
        EXPECT_FALSE(IsPlainFileName(bad)) << bad;
}

} // namespace
} // namespace marovel
