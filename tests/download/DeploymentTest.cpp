#include "download/Cipher.h"
#include "download/Deployment.h"

#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace marovel {
namespace {

void setVariable(const char* name, const char* value)
{
#ifdef _WIN32
    _putenv_s(name, value ? value : "");
#else
    if (value)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
#endif
}

// Without a deployment file every address names a host that can never resolve.
TEST(Deployment, BuiltInValuesNeverNameARealHost)
{
    const Deployment d = builtInDeployment();
    for (const std::string* site : {&d.sites.biglobeGateway, &d.sites.biglobeSite, &d.sites.niftyGateway,
                                    &d.sites.sonetLogin, &d.sites.sonetSite, &d.sites.ocnSite,
                                    &d.sites.webMoneySite, &d.sites.mainSite, &d.sites.bitCashSite,
                                    &d.sites.portalSite})
        EXPECT_TRUE(site->ends_with(".invalid")) << *site;
    EXPECT_NE(d.sites.bitCashRegistration.find(".invalid/"), std::string::npos);
    EXPECT_NE(DecryptSetting(d.flatRateConfig1, SettingKey::BuiltIn).find(".invalid/"), std::string::npos);
    EXPECT_NE(DecryptSetting(d.flatRateConfig2, SettingKey::BuiltIn).find(".invalid/"), std::string::npos);
    EXPECT_NE(d.payPerFileConfig.find(".invalid/"), std::string::npos);
    EXPECT_TRUE(d.payPerFileConfig.ends_with("/settei/settei.txt"));
    EXPECT_TRUE(d.caFile.empty());
}

TEST(Deployment, FileOverridesKeysAndCellsOverrideTheCommonCredentials)
{
    const std::string user = EncryptSetting("member", SettingKey::BuiltIn);
    const std::string cellUser = EncryptSetting("ocn-b", SettingKey::BuiltIn);
    const std::string text =
        "; local service\r\n"
        "[Sites]\r\nBiglobeSite=http://127.0.0.1:8080/\r\nPortalSite=https://127.0.0.1:8443\r\n"
        "[Query]\r\nBiglobeShopCode=S1\r\nBiglobeGoodsCodes=G1,G2,G3\r\nSonetGroupNumbers=7,8\r\n"
        "[FlatRate]\r\nUser=" + user + "\r\nUser.3.1=" + cellUser + "\r\nConfig2=abc\r\n"
        "[Tls]\r\nCaFile=ca.pem\r\n";
    const Deployment d = parseDeployment(text, "/srv/service");
    EXPECT_EQ(d.sites.biglobeSite, "http://127.0.0.1:8080");  // trailing slash dropped
    EXPECT_EQ(d.sites.portalSite, "https://127.0.0.1:8443");
    EXPECT_EQ(d.sites.mainSite, builtInDeployment().sites.mainSite);
    EXPECT_EQ(d.biglobeShopCode, "S1");
    EXPECT_EQ(d.biglobeGoodsCodes[2], "G3");
    EXPECT_EQ(d.sonetGroupNumbers[1], "8");
    EXPECT_EQ(d.sonetGroupNumbers[2], "");
    EXPECT_EQ(d.serverUser[0][0], user);
    EXPECT_EQ(d.serverUser[3][1], cellUser);
    EXPECT_EQ(d.serverUser[6][2], user);
    EXPECT_EQ(d.serverPassword[0][0], builtInDeployment().serverPassword[0][0]);
    EXPECT_EQ(d.flatRateConfig2, "abc");
    // Without its own key the pay-per-file configuration follows the BIGLOBE site.
    EXPECT_EQ(d.payPerFileConfig, "http://127.0.0.1:8080/settei/settei.txt");
    EXPECT_EQ(d.caFile, std::filesystem::path("/srv/service/ca.pem"));
}

TEST(Deployment, EnvironmentVariableNamesTheFileAndAMissingOneIsAnError)
{
    const auto folder = test::uniqueTempFolder("deployment");
    std::filesystem::create_directories(folder);
    const auto file = folder / "svc.ini";
    std::ofstream(file) << "[PayPerFile]\nConfig=https://127.0.0.1:1/settei/settei.txt\n";
    const char* old = std::getenv(ServiceConfigVariable);
    const std::string saved = old ? old : "";

    setVariable(ServiceConfigVariable, file.string().c_str());
    auto d = loadDeployment(folder);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->payPerFileConfig, "https://127.0.0.1:1/settei/settei.txt");

    setVariable(ServiceConfigVariable, (folder / "missing.ini").string().c_str());
    d = loadDeployment(folder);
    ASSERT_FALSE(d.has_value());
    EXPECT_NE(d.error().message.find("サービス設定ファイルが読み込めませんでした。"), std::string::npos);

    // Not set: the file in the program folder, else the built-in values.
    setVariable(ServiceConfigVariable, nullptr);
    d = loadDeployment(folder / "nowhere");
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->payPerFileConfig, builtInDeployment().payPerFileConfig);
    std::filesystem::copy_file(file, folder / DeploymentFileName);
    d = loadDeployment(folder);
    EXPECT_EQ(d->payPerFileConfig, "https://127.0.0.1:1/settei/settei.txt");

    setVariable(ServiceConfigVariable, old ? saved.c_str() : nullptr);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace marovel
