// The service's CA trusted for its https server, named by host name and by address. Windows'
// TLS (Schannel, through libcurl 7.88) checks a server named by address against the certificate's
// DNS names only, so the same certificate that verifies for "localhost" fails for "127.0.0.1"
// there; OpenSSL matches the address entry as well.

#include "download/DataServiceFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace marovel::test {
namespace {

HttpResult fetchWithServiceCa(const LocalDataService& service, const std::string& address, std::string& body)
{
    HttpRequest req;
    req.address = address;
    req.proxy = ProxySettings{};
    req.options.extraCaFile = service.caFile();
    return HttpFetchText(req, body);
}

TEST_F(DataServiceTest, HttpsVerifiesTheServiceByNameAndByAddress)
{
    // The Windows stage names the https server "localhost" in the service's own addresses.
    const std::string port = service_.https().substr(service_.https().rfind(':') + 1);
    const std::string https = "https://127.0.0.1:" + port;

    std::string body;
    const HttpResult byName = fetchWithServiceCa(service_, "https://localhost:" + port + "/flat/settei2.txt", body);
    // The flat-rate configuration needs credentials: an answer with 401 shows the TLS check passed.
    EXPECT_EQ(byName.status, 401) << (byName.error ? byName.error->message : "");

    body.clear();
    const HttpResult byAddress = fetchWithServiceCa(service_, https + "/flat/settei2.txt", body);
#ifdef _WIN32
    ASSERT_FALSE(byAddress);
    EXPECT_EQ(byAddress.error->message, "サーバーの証明書を確認できませんでした: " + https + "/flat/settei2.txt");
#else
    EXPECT_EQ(byAddress.status, 401) << (byAddress.error ? byAddress.error->message : "");
#endif
}

}  // namespace
}  // namespace marovel::test
