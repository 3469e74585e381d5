// A deployment file saved in UTF-8 in a folder with a Japanese name, its CA certificate in another:
// the transfer trusts the local service's certificate through the path the file gives.

#include "DataServiceFixture.h"

#include "download/Cipher.h"
#include "download/Deployment.h"
#include "download/Endpoint.h"
#include "download/FlatRateTransfer.h"

namespace marovel::test {
namespace {

TEST_F(DataServiceTest, CaFileInJapaneseFoldersIsTrusted)
{
    const auto config = work_ / pathFromUtf8("サービス設定");
    const auto certs = work_ / pathFromUtf8("証明書 フォルダ");
    std::filesystem::create_directories(config);
    std::filesystem::create_directories(certs);
    std::filesystem::copy_file(service_.caFile(), certs / "ca.pem");
    std::string text = read(service_.deploymentFile());
    const auto at = text.find("CaFile=ca.pem");
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, 13, "CaFile=../証明書 フォルダ/ca.pem");
    ASSERT_TRUE(writeFileAtomic(config / DeploymentFileName, "\xEF\xBB\xBF" + text));

    const auto d = readDeployment(config / DeploymentFileName);
    ASSERT_TRUE(d.has_value()) << d.error().message;
    ServiceEndpoint selected;
    SelectServiceEndpoint(buildEndpointTable(*d), int(Provider::Biglobe), 1, selected);
    TransferOptions options;
    options.extraCaFile = d->caFile;
    const FlatRateClient client(DecryptSetting(selected.httpUser, SettingKey::BuiltIn),
                                DecryptSetting(selected.httpPassword, SettingKey::BuiltIn), options);
    const auto address = flatRateConfigAddress(*d, true);
    // The Windows stage's service names itself "localhost" in https addresses.
    ASSERT_TRUE(address.starts_with("https://127.0.0.1:") || address.starts_with("https://localhost:")) << address;
    const auto result = client.FetchToFile(address, work_ / "settei.tmp");
    ASSERT_TRUE(result) << result.error->message;
    EXPECT_NE(read(work_ / "settei.tmp").find("[SITE_DATA]"), std::string::npos);
}

}  // namespace
}  // namespace marovel::test
