/*
 * Checks how the service deployment is built. builtInDeployment gives fixed values, and
 * parseDeployment lays an INI text over them, replacing only the keys present and joining relative
 * paths to a given folder. loadDeployment finds the file through the ServiceConfigVariable
 * environment variable, or else DeploymentFileName in the program folder, or else uses the
 * built-in values. readDeployment reads a file from disk. Texts saved as UTF-8, UTF-8 with a byte
 * order mark, or Shift-JIS must all read alike, including Japanese paths.
 */
#include "download/Cipher.h"
#include "download/Deployment.h"

#include "common/TempFolder.h"
#include "racedata/Cp932.h"
#include "racedata/FileIo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace marovel {
namespace {

// Sets a variable, or removes it when value is null. On Windows, _putenv_s with an empty value
// removes it.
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
    // Each listed site must end in ".invalid", a top-level name reserved so that it never
    // resolves.
    const Deployment d = builtInDeployment();
    for (const std::string* site : {&d.sites.biglobeGateway, &d.sites.biglobeSite, &d.sites.niftyGateway,
                                    &d.sites.sonetLogin, &d.sites.sonetSite, &d.sites.ocnSite,
                                    &d.sites.webMoneySite, &d.sites.mainSite, &d.sites.bitCashSite,
                                    &d.sites.portalSite})
        EXPECT_TRUE(site->ends_with(".invalid")) << *site;
    EXPECT_NE(d.sites.bitCashRegistration.find(".invalid/"), std::string::npos);
    // The flat-rate configuration addresses are kept enciphered with the built-in key, so they are
    // deciphered before the check.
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
    // "/srv/service" is the folder that relative paths in the text, such as CaFile=ca.pem, are
    // joined to.
    const Deployment d = parseDeployment(text, "/srv/service");
    EXPECT_EQ(d.sites.biglobeSite, "http://127.0.0.1:8080");  // trailing slash dropped
    EXPECT_EQ(d.sites.portalSite, "https://127.0.0.1:8443");
    EXPECT_EQ(d.sites.mainSite, builtInDeployment().sites.mainSite);
    EXPECT_EQ(d.biglobeShopCode, "S1");
    EXPECT_EQ(d.biglobeGoodsCodes[2], "G3");
    EXPECT_EQ(d.sonetGroupNumbers[1], "8");
    // SonetGroupNumbers gave only two values, so the third slot stays empty.
    EXPECT_EQ(d.sonetGroupNumbers[2], "");
    // The plain User key fills every cell, and User.3.1 replaces only provider 3, course 1. So
    // cell [6][2] keeps the common value, and the password, having no key, keeps the built-in one.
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
    // The old value is saved and restored at the end, so later tests see the environment as it
    // was.
    const char* old = std::getenv(ServiceConfigVariable);
    const std::string saved = old ? old : "";

    setVariable(ServiceConfigVariable, file.string().c_str());
    auto d = loadDeployment(folder);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->payPerFileConfig, "https://127.0.0.1:1/settei/settei.txt");

    // A named file that is missing is an error; it does not fall back to the program folder or to
    // the built-in values.
    setVariable(ServiceConfigVariable, (folder / "missing.ini").string().c_str());
    d = loadDeployment(folder);
    ASSERT_FALSE(d.has_value());
    EXPECT_NE(d.error().message.find("サービス設定ファイルが読み込めませんでした。"), std::string::npos);

    // Not set: the file in the program folder, else the built-in values.
    setVariable(ServiceConfigVariable, nullptr);
    // With the variable unset and no file in "nowhere", the built-in values are used.
    d = loadDeployment(folder / "nowhere");
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->payPerFileConfig, builtInDeployment().payPerFileConfig);
    // Copying the file into the folder under DeploymentFileName makes the next load read it.
    std::filesystem::copy_file(file, folder / DeploymentFileName);
    d = loadDeployment(folder);
    EXPECT_EQ(d->payPerFileConfig, "https://127.0.0.1:1/settei/settei.txt");

    setVariable(ServiceConfigVariable, old ? saved.c_str() : nullptr);
    std::filesystem::remove_all(folder);
}

// The same file saved by different editors: UTF-8 with and without a byte order mark, and
// Shift-JIS. Japanese text in values and comments reads as written in every case.
struct EncodingCase {
    const char* name;
    // Turns the UTF-8 test text into the bytes one editor would save.
    std::string (*encode)(std::string_view utf8);
};

class DeploymentEncoding : public testing::TestWithParam<EncodingCase> {};

TEST_P(DeploymentEncoding, JapaneseValuesReadAsWritten)
{
    const std::string text = "; 本番用の設定（ローカル）\r\n"
                             "[Sites]\r\nBitCashRegistration=https://127.0.0.1:8443/登録.html\r\n"
                             "[Tls]\r\nCaFile=証明書/ルート認証局.pem\r\n";
    // The base folder is built with pathFromUtf8 so its Japanese name is kept, and the relative
    // CaFile path is joined under it.
    const Deployment d = parseDeployment(GetParam().encode(text), pathFromUtf8("/srv/配備"));
    EXPECT_EQ(d.sites.bitCashRegistration, "https://127.0.0.1:8443/登録.html");
    EXPECT_EQ(d.caFile, pathFromUtf8("/srv/配備/証明書/ルート認証局.pem")) << utf8Name(d.caFile);
}

INSTANTIATE_TEST_SUITE_P(
    Editors, DeploymentEncoding,
    testing::Values(EncodingCase{"Utf8", [](std::string_view t) { return std::string(t); }},
                    EncodingCase{"Utf8WithByteOrderMark", [](std::string_view t) { return "\xEF\xBB\xBF" + std::string(t); }},
                    EncodingCase{"ShiftJis", [](std::string_view t) { return toCp932(t); }}),
    [](const testing::TestParamInfo<EncodingCase>& info) { return std::string(info.param.name); });

// A UTF-8 file whose text has no Shift-JIS form keeps it: a folder name is not bent to "？".
TEST(Deployment, Utf8ValuesOutsideShiftJisStayWhole)
{
    // "ë" and the emoji have no Shift-JIS form, so this UTF-8 text must be read as UTF-8 and come
    // through unchanged.
    const Deployment d = parseDeployment("[Tls]\nCaFile=/certs/Zoë 🐎/ca.pem\n", "/srv");
    EXPECT_EQ(d.caFile, pathFromUtf8("/certs/Zoë 🐎/ca.pem")) << utf8Name(d.caFile);
}

// The file and its certificate in folders with Japanese names, the certificate named relative
// to the file: the path read leads to the real file.
TEST(Deployment, CaFileInJapaneseFoldersIsFound)
{
    const auto root = test::uniqueTempFolder("deployment-jp");
    const auto config = root / pathFromUtf8("サービス設定");
    const auto certs = root / pathFromUtf8("証明書 フォルダ");
    std::filesystem::create_directories(config);
    std::filesystem::create_directories(certs);
    ASSERT_TRUE(writeFileAtomic(certs / "ca.pem", "-----BEGIN CERTIFICATE-----\n"));
    const auto file = config / DeploymentFileName;
    // The file starts with a UTF-8 byte order mark and names the certificate with "..", relative
    // to its own folder.
    ASSERT_TRUE(writeFileAtomic(file, "\xEF\xBB\xBF[Tls]\r\nCaFile=../証明書 フォルダ/ca.pem\r\n"));

    const auto d = readDeployment(file);
    ASSERT_TRUE(d.has_value()) << d.error().message;
    // Reading the certificate through the parsed path shows that the Japanese folder names were
    // joined into a real, readable path.
    EXPECT_EQ(readFile(d->caFile).value_or("<unreadable>"), "-----BEGIN CERTIFICATE-----\n") << utf8Name(d->caFile);
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace marovel
