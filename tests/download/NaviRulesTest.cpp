/*
 * Checks the login-navigation rules that need no server: which page inputs get the stored user ID,
 * password or BitCash card groups, and which next step follows a navigation, a page title or a
 * BitCash result page. endpointOf gives each test an endpoint that differs only in the provider's
 * field names, with fixed login and member addresses.
 */
#include "download/NaviRules.h"

#include <gtest/gtest.h>

namespace marovel {
namespace {

ServiceEndpoint endpointOf(Provider p)
{
    // Providers is indexed by the enum value, so the order of Provider must match the order of the
    // Providers table.
    const auto& info = Providers[static_cast<std::size_t>(p)];
    return {"https://login.test/", "https://member.test/m2-member/", std::string(info.userIdField),
            std::string(info.passwordField), "", ""};
}

// The hidden input between the second and third card fields puts the third field at index 3, not
// 2.
const std::vector<PageInput> bitCashPage = {{"text", "CARD_NUMBER1"}, {"text", "CARD_NUMBER2"}, {"hidden", "x"},
                                            {"text", "CARD_NUMBER3"}, {"text", "CARD_NUMBER4"}};

// Inputs are matched by type and name; other inputs and the submit button are left alone.
TEST(LoginFormValues, UserIdAndPasswordByName)
{
    // A hidden input carries the user-ID name before the text one; the expected index 2 shows that
    // the type must match as well as the name.
    const std::vector<PageInput> page = {{"hidden", "BiglobeId"}, {"text", "other"}, {"text", "BiglobeId"},
                                         {"password", "BiglobePwd"}, {"submit", ""}};
    const auto values = loginFormValues(page, 0, endpointOf(Provider::Biglobe), "taro", "pw", "");
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].index, 2u);
    EXPECT_EQ(values[0].value, "taro");
    EXPECT_EQ(values[1].index, 3u);
    EXPECT_EQ(values[1].value, "pw");
}

// BitCash fills its four card inputs only from exactly four stored groups.
TEST(LoginFormValues, BitCashNeedsFourGroups)
{
    const auto ep = endpointOf(Provider::BitCash);
    // The stored text is split on ';' into groups; the third group "IJKL" lands on index 3 because
    // the hidden input at index 2 is passed over.
    const auto four = loginFormValues(bitCashPage, 5, ep, "user", "", "ABCD;EFGH;IJKL;MNOP");
    ASSERT_EQ(four.size(), 4u);
    EXPECT_EQ(four[2].index, 3u);
    EXPECT_EQ(four[2].value, "IJKL");
    // Three groups fill nothing at all rather than three of the four fields.
    EXPECT_TRUE(loginFormValues(bitCashPage, 5, ep, "user", "", "ABCD;EFGH;IJKL").empty());
}

// Which page, address or title means a successful login, per provider.
TEST(NaviSteps, MemberPageTitleAndResultPage)
{
    const RecognisedPages pages{"https://main.test/bitcash/auth/login.cgi", "https://reg.test/",
                                "https://portal.test/zyp/Facade.php?pid=1400", "https://bg.test/no_entry.html"};
    const auto member = endpointOf(Provider::Biglobe).memberPage;
    // The first argument picks the provider's rule: 0 opens the download on the exact member page,
    // 1 ignores the address, and 6 goes to the portal instead.
    EXPECT_EQ(afterNavigation(0, member, endpointOf(Provider::Biglobe)), NaviStep::OpenDownload);
    EXPECT_EQ(afterNavigation(0, "https://member.test/other", endpointOf(Provider::Biglobe)), NaviStep::Nothing);
    EXPECT_EQ(afterNavigation(1, member, endpointOf(Provider::Nifty)), NaviStep::Nothing);  // @nifty: title only
    EXPECT_EQ(afterNavigation(6, member, endpointOf(Provider::Corvan)), NaviStep::GoToPortal);
    // The same title opens the download only under rule 1; under rule 0 a title equal to the
    // recognised no_entry address does.
    EXPECT_EQ(afterTitle(1, "コルヴァンOnLine - nifty", pages), NaviStep::OpenDownload);
    EXPECT_EQ(afterTitle(0, "コルヴァンOnLine - nifty", pages), NaviStep::Nothing);
    EXPECT_EQ(afterTitle(0, "https://bg.test/no_entry.html", pages), NaviStep::OpenDownload);
    // Only the result body's text decides: a validity notice opens the download, the
    // not-registered notice asks about registration, anything else does nothing.
    EXPECT_EQ(afterBitCashResult("<p>2026/12/31まで有効です</p>"), NaviStep::OpenDownload);
    EXPECT_EQ(afterBitCashResult("会員登録が完了しておりません"), NaviStep::AskRegistration);
    EXPECT_EQ(afterBitCashResult("エラー"), NaviStep::Nothing);
    EXPECT_FALSE(loginInstruction(6).has_value());
    EXPECT_EQ(loginInstruction(3), std::optional<std::string_view>(" IDとパスワードを入力し、[確認]ボタンを押してください。"));
}

}  // namespace
}  // namespace marovel
