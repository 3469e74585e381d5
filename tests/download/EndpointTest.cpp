/*
 * Tests how a parsed deployment becomes the provider-by-course endpoint table. It checks the pages
 * and form fields of chosen cells, how SelectServiceEndpoint copies a cell only when both indices
 * fall inside the table, and the course names, recognised pages and configuration addresses taken
 * from the same deployment. Every test builds on localDeployment, so each expected address can be
 * traced back to the test host it names.
 */
#include "download/Cipher.h"
#include "download/Endpoint.h"

#include <gtest/gtest.h>

namespace marovel {
namespace {

// Each site key points at its own .test host, so an expected address shows which key it came from.
// The course index picks among the three goods codes and group numbers: course 1 on Biglobe gives
// GwGoodsCode=GB, and course 0 on Sonet gives GRP_NO=11.
Deployment localDeployment()
{
    return parseDeployment(
        "[Sites]\nBiglobeGateway=https://gw.test\nBiglobeSite=https://bg.test\nNiftyGateway=https://nf.test\n"
        "SonetLogin=https://sl.test\nSonetSite=https://ss.test\nOcnSite=https://oc.test\n"
        "WebMoneySite=https://wm.test\nMainSite=https://main.test\nBitCashSite=https://bc.test\n"
        "PortalSite=https://portal.test\n"
        "[Query]\nBiglobeShopCode=SHOP\nBiglobeGoodsCodes=GA,GB,GC\nSonetGroupNumbers=11,12,13\n",
        ".");
}

// One cell's expectations. WebMoney expects empty field names, BitCash expects an empty password
// field, and BitCash's user field is four names joined by semicolons.
struct EndpointCase {
    const char* name;
    Provider provider;
    int course;
    const char* login;
    const char* member;
    const char* userField;
    const char* passwordField;
};

class EndpointCells : public testing::TestWithParam<EndpointCase> {};

TEST_P(EndpointCells, PagesAndFieldsOfTheCell)
{
    const auto& c = GetParam();
    const EndpointTable table = buildEndpointTable(localDeployment());
    // The table is indexed by provider first, then course, with the enum value cast to a row
    // index.
    const ServiceEndpoint& e = table[size_t(c.provider)][size_t(c.course)];
    EXPECT_EQ(e.loginPage, c.login);
    EXPECT_EQ(e.memberPage, c.member);
    EXPECT_EQ(e.userIdField, c.userField);
    EXPECT_EQ(e.passwordField, c.passwordField);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EndpointCells,
    testing::Values(
        EndpointCase{"BiglobeB", Provider::Biglobe, 1, "https://gw.test/cgi-bin/base/gwcharge.cgi?GwShopCode=SHOP&GwGoodsCode=GB",
                     "https://bg.test/m3-member/index.html", "BiglobeId", "BiglobePwd"},
        EndpointCase{"NiftyCLoginIsMember", Provider::Nifty, 2, "https://nf.test/member/service/g-way/corvane_c/m4-member/",
                     "https://nf.test/member/service/g-way/corvane_c/m4-member/", "CRSRED", "CRSBLU"},
        EndpointCase{"SonetA", Provider::Sonet, 0, "https://sl.test/corvane/subscribe-m/cgi-bin/loginindex.cgi?GRP_NO=11",
                     "https://ss.test/m2-member/", "usr_id", "passwd"},
        EndpointCase{"OcnB", Provider::Ocn, 1, "https://oc.test/corvane/m3-member/index_login.html",
                     "https://oc.test/corvane/m3-member/index.html", "ID", "IDPWD"},
        EndpointCase{"WebMoneyC", Provider::WebMoney, 2, "https://wm.test/cgi-bin/wm_member/m_gotowm4.cgi",
                     "https://wm.test/m4-member/index.html", "", ""},
        EndpointCase{"BitCashA", Provider::BitCash, 0, "https://main.test/bitcash/auth/login_m2.html", "https://bc.test/m2-member/",
                     "CARD_NUMBER1;CARD_NUMBER2;CARD_NUMBER3;CARD_NUMBER4", ""},
        EndpointCase{"CorvanB", Provider::Corvan, 1, "https://portal.test/", "https://portal.test/zyp/Facade.php?pid=1000", "uid", "pwd"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SelectServiceEndpoint, CopiesOnlyASetCellInsideTheTable)
{
    const EndpointTable table = buildEndpointTable(localDeployment());
    ServiceEndpoint selected;
    SelectServiceEndpoint(table, -1, 0, selected);
    SelectServiceEndpoint(table, 0, -1, selected);
    // Each call had one negative index, so the default-constructed selection was left as it was
    // and its login page is still empty.
    EXPECT_EQ(selected.loginPage, "");
    // Course 2 is honoured although the options window cannot offer it.
    SelectServiceEndpoint(table, 3, 2, selected);
    // Provider 3 with course 2 lands on the Ocn row, whose course-2 member page is the m4 one.
    EXPECT_EQ(selected.memberPage, "https://oc.test/corvane/m4-member/index.html");
    // A hand-edited store can hold any number: the selection stays as it was.
    SelectServiceEndpoint(table, 7, 0, selected);
    SelectServiceEndpoint(table, 0, 3, selected);
    // Provider 7 and course 3 are both one past the end, so the Ocn cell copied earlier remains.
    EXPECT_EQ(selected.memberPage, "https://oc.test/corvane/m4-member/index.html");
}

TEST(Endpoint, CourseNamesRecognisedPagesAndConfigAddresses)
{
    // Course names come from provider and course together. Provider 6 has its own name for course
    // 0, and a negative course gives an empty name.
    EXPECT_EQ(courseName(0, 1), "Bコース");
    EXPECT_EQ(courseName(6, 0), "ぜいたくパック");
    EXPECT_EQ(courseName(0, -1), "");
    Deployment d = localDeployment();
    const RecognisedPages pages = recognisedPages(d);
    EXPECT_EQ(pages.bitCashLoginResult, "https://main.test/bitcash/auth/login.cgi");
    EXPECT_EQ(pages.portalFollowOn, "https://portal.test/zyp/Facade.php?pid=1400");
    EXPECT_EQ(pages.biglobeNoEntry, "https://bg.test/no_entry.html");
    // The configuration addresses are stored encrypted with the built-in key, and
    // flatRateConfigAddress decrypts them. True picks the second one and false the first. Nothing
    // is fetched from port 1 here.
    d.flatRateConfig1 = EncryptSetting("http://127.0.0.1:1/one.txt", SettingKey::BuiltIn);
    d.flatRateConfig2 = EncryptSetting("http://127.0.0.1:1/two.txt", SettingKey::BuiltIn);
    EXPECT_EQ(flatRateConfigAddress(d, true), "http://127.0.0.1:1/two.txt");
    EXPECT_EQ(flatRateConfigAddress(d, false), "http://127.0.0.1:1/one.txt");
    EXPECT_EQ(flatRateConfigFailure(true), "設定ファイル2が取得できませんでした。処理を中止します。");
}

}  // namespace
}  // namespace marovel
