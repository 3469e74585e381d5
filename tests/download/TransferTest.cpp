// Whole transfers against the local data service: the flat-rate fetch with basic auth, the
// failures it must report (and the earlier file it must keep), redirects, missing sizes,
// timeouts, cancel and https with the service's own CA.

#include "DataServiceFixture.h"

#include "download/FlatRateTransfer.h"

#include <chrono>
#include <vector>

namespace marovel::test {
namespace {

// The account that the successful fetches use against the local data service; the refused case
// keeps this user and swaps only the password.
constexpr const char* kUser = "zypdata";
constexpr const char* kPassword = "zypdata-pass";

// Gives each test a client bound to the local service's options, plus helpers for course addresses
// and a pre-existing file; work_, read, fileCount and service_ come from DataServiceTest.
class FlatRateTransferTest : public DataServiceTest {
protected:
    // Built on service_.options(), so the https test can trust the service's own CA; the arguments
    // exist only so a failure case can pass a wrong password.
    FlatRateClient client(const char* user = kUser, const char* password = kPassword) const
    {
        return FlatRateClient(user, password, service_.options());
    }
    std::string courseFile(const std::string& name) const
    {
        // Joins the plain http base, the flat-rate course folder and the service's day folder,
        // e.g. name "uq3_hb" + day + ".lzh" gives http-base/zyp/uq3a/day/uq3_hb day .lzh.
        return service_.http() + "/zyp/uq3a/" + service_.day() + "/" + name;
    }
    // An earlier good file that a failed transfer must leave as it is.
    std::filesystem::path earlierFile() const
    {
        // Written before the fetch, so a later comparison against "earlier good file" shows
        // whether a failed transfer touched it.
        const auto path = work_ / "earlier.lzh";
        std::ofstream(path, std::ios::binary) << "earlier good file";
        return path;
    }
};

TEST_F(FlatRateTransferTest, FetchesACourseFileWithTheServerCredentials)
{
    const std::string name = "uq3_hb" + service_.day() + ".lzh";
    const auto target = work_ / name;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> reports;
    // The callback receives (bytes received, announced size) and returns true to let the transfer
    // go on.
    const auto result = client().FetchToFile(courseFile(name), target, [&](std::uint64_t got, std::uint64_t size) {
        reports.emplace_back(got, size);
        return true;
    });
    ASSERT_TRUE(result) << result.error->message;
    EXPECT_EQ(result.status, 200);
    const std::string expected = read(service_.archive("flat-rate", name));
    EXPECT_EQ(read(target), expected);
    ASSERT_FALSE(reports.empty());
    // The last report must equal the archive's full length on both counts, so the gauge ends
    // complete.
    EXPECT_EQ(reports.back().first, expected.size());
    EXPECT_EQ(reports.back().second, expected.size());
    for (size_t i = 1; i < reports.size(); ++i)
        EXPECT_LE(reports[i - 1].first, reports[i].first);
    // Exactly one file in work_ means the target alone is left, with no temporary file beside it.
    EXPECT_EQ(fileCount(), 1);
}

// Every failure keeps the earlier file byte for byte and leaves no partial or temporary file.
struct FailureCase {
    const char* name;
    // A DAY placeholder in the path is replaced with the service's day before use.
    const char* path; // on the plain http server
    bool goodCredentials;
    // A substring, not the whole message, because messages can carry more text around the status
    // or reason.
    const char* messagePart;
};

class FlatRateFailureTest : public FlatRateTransferTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(FlatRateFailureTest, FailsAndKeepsTheEarlierFile)
{
    const auto& c = GetParam();
    const auto target = earlierFile();
    std::string path = c.path;
    // Replaces the first DAY found with the service's day folder.
    if (const auto at = path.find("DAY"); at != std::string::npos)
        path.replace(at, 3, service_.day());
    const auto result =
        (c.goodCredentials ? client() : client("zypdata", "wrong")).FetchToFile(service_.http() + path, target);
    ASSERT_FALSE(result);
    // HTTP status failures, a dropped connection and redirect loops are all expected to be
    // reported as ErrorCode::Network.
    EXPECT_EQ(result.error->code, ErrorCode::Network);
    EXPECT_NE(result.error->message.find(c.messagePart), std::string::npos) << result.error->message;
    EXPECT_EQ(read(target), "earlier good file");
    EXPECT_EQ(fileCount(), 1);
}

// Each case's name becomes the test's suffix. EndlessRedirects takes 30 hops and must fail, so the
// client has to give up before reaching the end of that chain.
INSTANTIATE_TEST_SUITE_P(
    Faults, FlatRateFailureTest,
    testing::Values(FailureCase{"RefusedCredentials", "/zyp/uq3a/DAY/uq3_hbDAY.lzh", false, "HTTP 401"},
                    FailureCase{"NotFound", "/zyp/uq3a/DAY/missing.lzh", true, "HTTP 404"},
                    FailureCase{"ServerError", "/fault/500", true, "HTTP 500"},
                    FailureCase{"RedirectAnswerIsFinal", "/fault/status/302", true, "HTTP 302"},
                    FailureCase{"ConnectionDroppedMidBody", "/fault/drop/blob/200000", true, "接続が切れました"},
                    FailureCase{"EndlessRedirects", "/fault/redirect/30/blob/10", true, "転送先"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlatRateTransferTest, FollowsARedirectChainAndReadsABodyWithoutASize)
{
    const struct {
        const char* path;
        std::uint64_t size;
    } cases[] = {{"/fault/redirect/4/blob/3000", 3000}, {"/fault/nolength/blob/150000", 150000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto target = work_ / "file.bin";
        // Starts at 1 so that a final 0 proves the callback itself reported no size, rather than
        // simply never running.
        std::uint64_t announced = 1;
        const auto result = client().FetchToFile(service_.http() + c.path, target, [&](std::uint64_t, std::uint64_t a) {
            announced = a;
            return true;
        });
        ASSERT_TRUE(result) << result.error->message;
        EXPECT_EQ(read(target).size(), c.size);
        if (std::string(c.path).find("nolength") != std::string::npos) {
            // ProgressPercent returns 0 whenever the size is 0, so a body without a length keeps
            // the gauge at 0 until it ends.
            EXPECT_EQ(announced, 0u); // no size announced: the percentage stays 0
        }
    }
}

// A body the transfer will not keep fills no gauge: an error page, a redirect's own page or a page
// where an archive belongs is reported as nothing received, while a kept body counts in full.
TEST_F(FlatRateTransferTest, OnlyAKeptBodyCountsAsProgress)
{
    const std::string archive = "uq3_hb" + service_.day() + ".lzh";
    const struct {
        const char* path;
        std::string target;
        bool kept;
    } cases[] = {{"/fault/500", "earlier.lzh", false},
                 {"/fault/status/302", "earlier.lzh", false},
                 {"/fault/status/404", "earlier.lzh", false},
                 {"/fault/html", archive, false},
                 {"/fault/redirect/3/blob/3000", "file.bin", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<std::pair<std::uint64_t, std::uint64_t>> reports;
        const auto result = client().FetchToFile(service_.http() + c.path, work_ / c.target,
                                                 [&](std::uint64_t got, std::uint64_t size) {
                                                     reports.emplace_back(got, size);
                                                     return true;
                                                 });
        EXPECT_EQ(static_cast<bool>(result), c.kept);
        ASSERT_FALSE(reports.empty());
        if (c.kept) {
            // Three redirects come first, yet the last report is exactly 3000/3000, because the
            // redirect pages never add to the count.
            EXPECT_EQ(reports.back(), std::make_pair(std::uint64_t(3000), std::uint64_t(3000)));
            for (const auto& [got, size] : reports)
                EXPECT_LE(got, 3000u); // the redirects' pages are not counted
        } else {
            for (const auto& [got, size] : reports)
                EXPECT_EQ(got, 0u);
        }
    }
}

TEST_F(FlatRateTransferTest, AHungServerEndsAfterTheIdleTimeout)
{
    auto options = service_.options();
    // Set to 1.5 s, well below the 20 s bound checked below, so an idle server ends the fetch long
    // before the slow path would.
    options.idleTimeout = std::chrono::milliseconds(1500);
    const FlatRateClient hurried(kUser, kPassword, options);
    const auto target = earlierFile();
    const auto start = std::chrono::steady_clock::now();
    const auto result = hurried.FetchToFile(service_.http() + "/fault/hang", target);
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_FALSE(result);
    EXPECT_NE(result.error->message.find("応答がない"), std::string::npos) << result.error->message;
    // A loose upper bound that keeps the test from failing on a slow machine while still catching
    // a fetch that waits with no limit.
    EXPECT_LT(took, std::chrono::seconds(20));
    EXPECT_EQ(read(target), "earlier good file");
}

TEST_F(FlatRateTransferTest, CancelFromTheProgressCallbackKeepsTheEarlierFile)
{
    const auto target = earlierFile();
    int calls = 0;
    const auto result =
        client().FetchToFile(service_.http() + "/fault/slow/blob/400000", target,
                             [&](std::uint64_t got, std::uint64_t) { return ++calls < 3 && got < 400000; });
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error->code, ErrorCode::Cancelled);
    EXPECT_EQ(read(target), "earlier good file");
    EXPECT_EQ(fileCount(), 1);
}

TEST_F(FlatRateTransferTest, HttpsTrustsTheServiceCaOnlyWhenTheDeploymentNamesIt)
{
    const std::string address = service_.https() + "/basic/blob/5000";
    ASSERT_TRUE(client().FetchToFile(address, work_ / "a.bin")) << "with the extra CA";
    EXPECT_EQ(read(work_ / "a.bin").size(), 5000u);

    // Default options leave out the service's CA, so the self-issued certificate is rejected
    // before any file is created.
    const FlatRateClient withoutCa(kUser, kPassword, TransferOptions{});
    const auto result = withoutCa.FetchToFile(address, work_ / "b.bin");
    ASSERT_FALSE(result);
    EXPECT_NE(result.error->message.find("証明書"), std::string::npos) << result.error->message;
    EXPECT_FALSE(std::filesystem::exists(work_ / "b.bin"));
}

TEST_F(FlatRateTransferTest, FailureMessagesNeverShowTheCredentials)
{
    // Credentials in the address itself, carried through a redirect to a refusal.
    std::string address = service_.http();
    // Places user:password@ directly after "//", in front of the host.
    address.insert(address.find("//") + 2, "zypdata:zypdata-pass@");
    const auto result = client().FetchToFile(address + "/fault/redirect/2/fault/status/404", work_ / "x.bin");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error->message.find("zypdata-pass"), std::string::npos) << result.error->message;
    // The redirect chain counts down to /fault/redirect/0/..., so the message names the last
    // address reached, with the user information removed.
    EXPECT_NE(result.error->message.find("/fault/redirect/0/fault/status/404"), std::string::npos)
        << result.error->message;
}

TEST(RedactAddress, DropsTheUserInformationOnly)
{
    // Everything up to the last @ before the host is dropped; an @ in the path or query stays, and
    // an address without a scheme is returned unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"http://u:p@example.jp/a/b?c=d@e", "http://example.jp/a/b?c=d@e"},
        {"https://user@host.invalid:8443/x", "https://host.invalid:8443/x"},
        {"http://a:b@c@host.test", "http://host.test"},
        {"http://host.test/path@x", "http://host.test/path@x"},
        {"host.test/x", "host.test/x"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(RedactAddress(in), out) << in;
}

TEST(ProgressPercent, RoundsHalvesToEvenAndStaysInRange)
{
    const std::tuple<std::uint64_t, std::uint64_t, int> cases[] = {
        {0, 0, 0}, {500, 0, 0}, {1, 200, 0}, {3, 200, 2}, {1, 199, 1}, {199, 200, 100}, {300, 100, 100}};
    for (const auto& [got, size, percent] : cases)
        EXPECT_EQ(ProgressPercent(got, size), percent) << got << "/" << size;
}

} // namespace
} // namespace marovel::test
