// The pay-per-file transfers against the local data service: the membership check answers with
// the status-as-text rule, @nifty's HTTP/1.0 empty POST, the accepted types, the proxy with its
// credentials, and a failed purchase that keeps the earlier file.

#include "DataServiceFixture.h"

#include "download/Cipher.h"
#include "download/uniModHttp.h"
#include "racedata/Cp932.h"

namespace marovel::test {
namespace {

// This text appears in the member page. It is converted with toCp932 so it can be searched for in
// the raw response body.
const std::string kFrameText = toCp932("このページにはフレームが使用されていますが");

// Builds addresses on the fixture's local service, always on its https base. Only kProviderNifty
// gets the nifty paths; any other provider gets the biglobe ones.
class PayPerFileTransferTest : public DataServiceTest {
protected:
    PayPerFileSettings settings() const
    {
        // Starts from the service's own transfer options and leaves the proxy unset; the proxy
        // test fills it in on its own copy.
        PayPerFileSettings s;
        s.options = service_.options();
        return s;
    }
    std::string checkAddress(const std::string& provider) const
    {
        return service_.https() + (provider == kProviderNifty ? "/auth/nifty/check.html" : "/auth/biglobe/check.html");
    }
    std::string fileAddress(const std::string& provider, const std::string& name) const
    {
        return service_.https() + "/files/guest/" + (provider == kProviderNifty ? "nifty" : "biglobe") + "/ozz/" + name;
    }
    // The day's odds archive is "j" plus the service's day code; if day() returns 261213, the name
    // is j261213.lzh.
    std::string oddsName() const { return "j" + service_.day() + ".lzh"; }
};

TEST_F(PayPerFileTransferTest, MembershipCheckGivesTheBodyOrTheStatusAsText)
{
    const struct {
        const char* provider;
        const char* user;
        const char* password;
        const char* expected; // "frame", "guest200" or the exact text
    } cases[] = {
        {kProviderBiglobe, "member", "member-pass", "frame"}, {kProviderBiglobe, "guest", "guest-pass", "403\r\n"},
        {kProviderBiglobe, "member", "wrong", "401\r\n"},     {kProviderNifty, "member", "member-pass", "frame"},
        {kProviderNifty, "guest", "guest-pass", "guest200"},  {kProviderNifty, "nobody", "x", "401\r\n"},
        {kProviderBiglobe, "member", "", "401\r\n"}, // no password: no authentication sent at all
    };
    // A success returns the page body, and a refusal returns only the status number followed by
    // CRLF. The Nifty guest is the one success without the member page: its text carries 200 and
    // ends in CRLF.
    for (const auto& c : cases) {
        // Labels each failure with the provider and user, since all cases share one test.
        SCOPED_TRACE(std::string(c.provider) + " " + c.user);
        const auto text = PayPerFileGetText(c.provider, c.user, checkAddress(c.provider), c.password, settings());
        const std::string expected = c.expected;
        if (expected == "frame") {
            EXPECT_NE(text.find(kFrameText), std::string::npos) << text;
        } else if (expected == "guest200") {
            EXPECT_EQ(text.find(kFrameText), std::string::npos);
            EXPECT_NE(text.find("200"), std::string::npos) << text;
            EXPECT_TRUE(text.ends_with("\r\n"));
        } else {
            EXPECT_EQ(text, expected);
        }
    }
}

TEST_F(PayPerFileTransferTest, NiftyPostsEmptyOverHttp10AndBiglobeGets)
{
    // The expected bytes are read once from the service's archive, and both providers must write
    // exactly these bytes.
    const auto expected = read(service_.archive("pay-per-file", oddsName()));
    for (const std::string provider : {kProviderNifty, kProviderBiglobe}) {
        SCOPED_TRACE(provider);
        // Clearing the log means any line found below came from this provider's transfer.
        service_.resetLog();
        const auto target = work_ / oddsName();
        const auto result =
            PayPerFileGet(provider, "guest", target, fileAddress(provider, oddsName()), "guest-pass", settings());
        ASSERT_TRUE(result) << result.error->message;
        EXPECT_EQ(read(target), expected);
        const auto log = service_.requestLog();
        // The log is searched for an exact fragment. Nifty must POST over HTTP/1.0, and Biglobe
        // must GET over HTTP/1.1, both to the same path shape.
        const std::string line = provider == kProviderNifty
                                     ? "\"method\": \"POST\", \"path\": \"/files/guest/nifty/ozz/" + oddsName() +
                                           "\", \"version\": \"HTTP/1.0\""
                                     : "\"method\": \"GET\", \"path\": \"/files/guest/biglobe/ozz/" + oddsName() +
                                           "\", \"version\": \"HTTP/1.1\"";
        EXPECT_NE(log.find(line), std::string::npos) << log;
        // Both providers send the same Accept header.
        EXPECT_NE(log.find("\"accept\": \"text/html, */*\""), std::string::npos) << log;
    }
}

TEST_F(PayPerFileTransferTest, AFailedPurchaseKeepsTheEarlierFileAndLeavesNoPart)
{
    const auto target = work_ / oddsName();
    // The target holds earlier contents that each failed purchase must leave untouched.
    std::ofstream(target, std::ios::binary) << "bought before";
    for (const std::string fault : {"drop", "500"}) {
        SCOPED_TRACE(fault);
        service_.setFault(fault, 1);
        const auto result = PayPerFileGet(kProviderBiglobe, "guest", target, fileAddress(kProviderBiglobe, oddsName()),
                                          "guest-pass", settings());
        EXPECT_FALSE(result);
        EXPECT_EQ(read(target), "bought before");
        // One file in the work folder means the failed transfer left nothing beside the target.
        EXPECT_EQ(fileCount(), 1);
    }
    // Refused credentials fail as well; the next good try replaces the file.
    EXPECT_FALSE(
        PayPerFileGet(kProviderBiglobe, "guest", target, fileAddress(kProviderBiglobe, oddsName()), "bad", settings()));
    // After the refused password, the good credentials overwrite the earlier contents with the
    // archive's bytes.
    ASSERT_TRUE(PayPerFileGet(kProviderBiglobe, "guest", target, fileAddress(kProviderBiglobe, oddsName()),
                              "guest-pass", settings()));
    EXPECT_EQ(read(target), read(service_.archive("pay-per-file", oddsName())));
}

TEST_F(PayPerFileTransferTest, TheProxyGetsItsTrimmedCredentialsOnlyWhenBothAreSet)
{
    const auto port = std::stoi(service_.value("LocalService", "Proxy").substr(std::string("127.0.0.1:").size()));
    auto s = settings();
    // The host, user and password are padded with spaces. The log must show Basic credentials for
    // "proxy-user:proxy-pass" with the spaces trimmed.
    s.proxy = ProxySettings{" 127.0.0.1 ", port, " proxy-user ", "proxy-pass  "};
    service_.resetLog();
    const auto text = PayPerFileGetText(kProviderBiglobe, "member", checkAddress(kProviderBiglobe), "member-pass", s);
    EXPECT_NE(text.find(kFrameText), std::string::npos) << text;
    const auto log = service_.requestLog();
    // An https address reaches the service through a CONNECT tunnel at the proxy.
    EXPECT_NE(log.find("\"kind\": \"proxy\", \"method\": \"CONNECT\""), std::string::npos) << log;
    EXPECT_NE(log.find("\"proxyAuthorization\": \"Basic " + base64Encode("proxy-user:proxy-pass") + "\""),
              std::string::npos)
        << log;

    // Plain http goes through the proxy as an absolute address (the configuration's way).
    service_.resetLog();
    const auto config = work_ / "settei.txt";
    const auto address = service_.value("PayPerFile", "Config");
    // The configuration is fetched with an empty user and an empty password. The log must show the
    // full address as the request target.
    ASSERT_TRUE(PayPerFileGet(kProviderBiglobe, "", config, address, "", s));
    EXPECT_NE(read(config).find("[SITE_AUTH]"), std::string::npos);
    EXPECT_NE(service_.requestLog().find("\"method\": \"GET\", \"target\": \"" + address + "\""), std::string::npos)
        << service_.requestLog();

    // Without the password no credentials go to the proxy, which refuses the tunnel.
    s.proxy.password = "   ";
    // A password of only spaces counts as unset once trimmed. The proxy then gets an empty
    // authorization and refuses the tunnel, so the member page never arrives.
    service_.resetLog();
    const auto refused =
        PayPerFileGetText(kProviderBiglobe, "member", checkAddress(kProviderBiglobe), "member-pass", s);
    EXPECT_EQ(refused.find(kFrameText), std::string::npos);
    EXPECT_NE(service_.requestLog().find("\"proxyAuthorization\": \"\""), std::string::npos);
}

TEST(NormaliseLineEnds, EveryLineEndsInCrLf)
{
    // A bare LF and a bare CR each become CRLF, and a last line without an ending gets one. An
    // existing CRLF is kept as it is, and empty input stays empty.
    EXPECT_EQ(NormaliseLineEnds("a\nb\r\nc\rd"), "a\r\nb\r\nc\r\nd\r\n");
    EXPECT_EQ(NormaliseLineEnds(""), "");
    EXPECT_EQ(NormaliseLineEnds("x\r\n"), "x\r\n");
}

} // namespace
} // namespace marovel::test
