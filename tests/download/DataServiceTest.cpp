// The local data service as the program sees it: its deployment file, the credentials it checks
// and the pages of the login automation.

#include "DataServiceFixture.h"

#include "download/Catalogue.h"
#include "download/Cipher.h"
#include "download/Deployment.h"
#include "download/Endpoint.h"
#include "download/FlatRateRun.h"
#include "download/FlatRateTransfer.h"
#include "racedata/ArchiveImport.h"

#include <regex>

namespace marovel::test {
namespace {

// The script keeps the server credentials as cipher text made once with `service encipher`; a
// change of key 2 must show here at once.
TEST(DataServiceScript, EncipheredCredentialsMatchThePlainOnesItChecks)
{
    // Reads the script from the source tree. If the file is missing the text is empty, and every
    // constant then reads as "<missing NAME>".
    const std::string script = readFile(MAROVEL_SOURCE_DIR "/scripts/data-service").value_or("");
    const auto constant = [&](const std::string& name) {
        std::smatch m;
        // The leading newline anchors the name at the start of a line, so a longer name that ends
        // in the same letters cannot match.
        const std::regex pattern("\n" + name + " = \"([^\"]*)\"");
        return std::regex_search(script, m, pattern) ? m[1].str() : std::string("<missing " + name + ">");
    };
    for (const std::string name : {"FLAT_USER", "FLAT_PASSWORD"}) {
        const auto plain = constant(name);
        // An empty plain value could match an empty cipher text, so an empty value fails the test
        // first.
        ASSERT_FALSE(plain.empty());
        // Deciphering the stored cipher text with the built-in key must give back the plain
        // constant exactly.
        EXPECT_EQ(DecryptSetting(constant(name + "_ENCIPHERED"), SettingKey::BuiltIn), plain) << name;
    }
}

class DataServiceDeploymentTest : public DataServiceTest {
protected:
    Deployment deployment() const
    {
        // A deployment that cannot be read fails the test but still returns a default Deployment,
        // so the caller can go on.
        auto d = readDeployment(service_.deploymentFile());
        EXPECT_TRUE(d.has_value());
        return d.value_or(Deployment{});
    }
};

TEST_F(DataServiceDeploymentTest, BothFlatRateConfigurationsArriveWithTheDeployedCredentials)
{
    const auto d = deployment();
    EXPECT_EQ(d.caFile, service_.caFile());
    const auto table = buildEndpointTable(d);
    ServiceEndpoint selected;
    // Copies the Sonet row's course-1 endpoint into selected. Its server credentials are stored
    // enciphered and are deciphered with the built-in key just below.
    SelectServiceEndpoint(table, int(Provider::Sonet), 1, selected);
    TransferOptions options;
    options.extraCaFile = d.caFile;
    const FlatRateClient client(DecryptSetting(selected.httpUser, SettingKey::BuiltIn),
                                DecryptSetting(selected.httpPassword, SettingKey::BuiltIn), options);
    for (const bool newData : {false, true}) {
        SCOPED_TRACE(newData);
        // false selects the first configuration, served over plain http; true selects the second,
        // over https with the service's own CA file.
        const auto address = flatRateConfigAddress(d, newData);
        EXPECT_TRUE((newData ? address.starts_with("https://127.0.0.1:") || address.starts_with("https://localhost:")
                           : address.starts_with("http://127.0.0.1:"))) << address;
        const auto target = work_ / "settei.tmp";
        const auto result = client.FetchToFile(address, target);
        ASSERT_TRUE(result) << result.error->message;
        const auto text = read(target);
        EXPECT_NE(text.find("[SITE_DATA]\r\nURL=" + service_.http().substr(7) + "\r\n"), std::string::npos) << text;
        EXPECT_NE(text.find("FILE=" + service_.day() + "/uq3_hb" + service_.day() + ".lzh"), std::string::npos);
    }
}

// The deployment file lists the credentials of every provider and course cell, as a real one does,
// and each cell deciphers to the account the data server checks.
TEST_F(DataServiceDeploymentTest, EveryCellHasItsOwnServerCredentials)
{
    for (int p = 0; p < ProviderCount; ++p)
        for (int c = 0; c < CourseCount; ++c) {
            const std::string cell = "." + std::to_string(p) + "." + std::to_string(c);
            SCOPED_TRACE(cell);
            // Every cell of ProviderCount × CourseCount must decipher to the same account the data
            // server checks.
            EXPECT_EQ(DecryptSetting(service_.value("FlatRate", "User" + cell), SettingKey::BuiltIn), "zypdata");
            EXPECT_EQ(DecryptSetting(service_.value("FlatRate", "Password" + cell), SettingKey::BuiltIn),
                      "zypdata-pass");
        }
}

TEST_F(DataServiceDeploymentTest, LoginPagesCarryTheFieldNamesOfTheirProvider)
{
    const auto table = buildEndpointTable(deployment());
    for (int p = 0; p < ProviderCount; ++p) {
        // The login page checked comes from course index 1 of each provider's row.
        const auto& endpoint = table[size_t(p)][1];
        SCOPED_TRACE(endpoint.loginPage);
        ASSERT_TRUE(endpoint.loginPage.starts_with("http://127.0.0.1:"));
        HttpRequest req;
        req.address = endpoint.loginPage;
        std::string page;
        ASSERT_TRUE(HttpFetchText(req, page));
        if (p == int(Provider::Sonet)) {
            // The inputs sit inside a frame of the login page.
            EXPECT_NE(page.find("<iframe"), std::string::npos);
            // Sonet's user field lives in the framed page, so it must not appear on the outer
            // page.
            EXPECT_EQ(page.find("name=\"usr_id\""), std::string::npos);
            continue;
        }
        for (const auto& field : std::vector<std::string>{endpoint.userIdField, endpoint.passwordField}) {
            // Empty field names, and names holding ";", are skipped; only single field names are
            // searched for on the page.
            if (!field.empty() && field.find(';') == std::string::npos) {
                EXPECT_NE(page.find("name=\"" + field + "\""), std::string::npos) << field;
            }
        }
        if (p == int(Provider::BitCash)) {
            // The BitCash page must also carry the fourth card number field.
            EXPECT_NE(page.find("name=\"CARD_NUMBER4\""), std::string::npos);
        }
    }
}

// The flat-rate path as the download window takes it: the configuration with the deployed
// credentials, the newest files of course B, every file fetched, the race card imported.
TEST_F(DataServiceDeploymentTest, FlatRateCatalogueFetchesAndImports)
{
    const auto d = deployment();
    ServiceEndpoint selected;
    SelectServiceEndpoint(buildEndpointTable(d), int(Provider::Biglobe), 1, selected);
    TransferOptions options;
    options.extraCaFile = d.caFile;
    const FlatRateClient client(DecryptSetting(selected.httpUser, SettingKey::BuiltIn),
                                DecryptSetting(selected.httpPassword, SettingKey::BuiltIn), options);
    const auto settei = work_ / "settei.tmp";
    ASSERT_TRUE(client.FetchToFile(flatRateConfigAddress(d, true), settei));
    const auto config = IniFile::read(settei);
    ASSERT_TRUE(config.has_value());

    FlatRateOptions flat;
    flat.course = 1;
    flat.dataFolder = (work_ / "ZypData").string();
    // The service day is YYMMDD text. Its first two digits plus 2000 give the year and the next
    // two give the month, so "090614" becomes June 2009.
    flat.today = YearMonth{2000 + std::stoi(service_.day().substr(0, 2)), std::stoi(service_.day().substr(2, 2))};
    const auto catalogue = buildFlatRateCatalogue(*config, flat);
    // With course 1 and the default option for the newest files only, the catalogue must hold
    // exactly two entries.
    ASSERT_EQ(catalogue.entries.size(), 2u);
    std::filesystem::path raceCard;
    for (const auto& entry : catalogue.entries) {
        SCOPED_TRACE(entry.name);
        EXPECT_TRUE(catalogue.hasNewMark(entry.name));
        std::filesystem::create_directories(entry.saveFolder);
        const auto local = std::filesystem::path(entry.saveFolder) / entry.name;
        const auto result = client.FetchToFile(entry.address, local);
        ASSERT_TRUE(result) << result.error->message;
        // Each fetched file must equal the service's stored archive byte for byte.
        EXPECT_EQ(read(local), read(service_.archive("flat-rate", entry.name)));
        if (entry.name.starts_with("uq3_hb"))
            raceCard = local;
    }
    RaceDayData day;
    // Only the uq3_hb race card is imported, and it must produce races.
    const auto imported = ImportArchive(raceCard, work_ / "data", day);
    ASSERT_TRUE(imported) << imported.error().message;
    EXPECT_TRUE(imported->hasRaces);
}

// A maintenance page where the configuration belongs gives an empty catalogue marked as a page,
// so that the window can say so; the real configuration is not marked.
TEST_F(DataServiceDeploymentTest, AMaintenancePageInPlaceOfTheConfigurationIsMarked)
{
    const auto d = deployment();
    ServiceEndpoint selected;
    // Course 0 this time, and saisinOnly is false, so the real catalogue below must not come out
    // empty.
    SelectServiceEndpoint(buildEndpointTable(d), int(Provider::Biglobe), 0, selected);
    TransferOptions options;
    options.extraCaFile = d.caFile;
    const FlatRateClient client(DecryptSetting(selected.httpUser, SettingKey::BuiltIn),
                                DecryptSetting(selected.httpPassword, SettingKey::BuiltIn), options);
    FlatRateOptions flat;
    flat.dataFolder = (work_ / "ZypData").string();
    flat.saisinOnly = false;
    flat.today = YearMonth{2000 + std::stoi(service_.day().substr(0, 2)), std::stoi(service_.day().substr(2, 2))};
    // One html fault on the configuration path makes the next configuration answer a page instead
    // of the settings.
    service_.setFault("html", 1, 0, "config");
    const auto page = LoadFlatRateCatalogue(client, flatRateConfigAddress(d, false), work_ / "settei.tmp", flat, "x");
    ASSERT_TRUE(page) << page.error().message;
    EXPECT_TRUE(page->entries.empty());
    EXPECT_TRUE(page->pageInstead);
    // The single fault is used up, so this second load gets the real configuration.
    const auto real = LoadFlatRateCatalogue(client, flatRateConfigAddress(d, false), work_ / "settei.tmp", flat, "x");
    ASSERT_TRUE(real) << real.error().message;
    EXPECT_FALSE(real->entries.empty());
    EXPECT_FALSE(real->pageInstead);
    // The temporary settei.tmp is gone after both loads, the page one and the real one.
    EXPECT_FALSE(std::filesystem::exists(work_ / "settei.tmp"));
}

} // namespace
} // namespace marovel::test
