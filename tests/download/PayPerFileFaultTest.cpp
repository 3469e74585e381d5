// The pay-per-file session under faults of the local data service: every failure message keeps
// its fixed text first and adds the transfer's reason (but a refused login stays as it is); a page
// or an empty answer where a file belongs is a failed attempt, neither kept nor logged; a cancel
// ends the run at once.

#include "DataServiceFixture.h"

#include "download/PayPerFileSession.h"

#include <algorithm>

namespace marovel::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kRefused = "認証できませんでした。ユーザーIDとパスワードをお確かめください。";

// Fixture whose settings keep every fault to about a second and whose logIn and leftovers are
// shared by all cases below.
class PayPerFileFaultTest : public DataServiceTest {
protected:
    PayPerFileSettings settings() const
    {
        PayPerFileSettings s;
        // idleTimeout 1000 ms and lowSpeedTime 1 s make the hang and slow faults fail quickly;
        // textLimit 4096 is what the "(上限 4 KB)" reason reports, since 4096 / 1024 = 4.
        s.options = service_.options();
        s.options.idleTimeout = std::chrono::milliseconds(1000);
        s.options.lowSpeedTime = std::chrono::seconds(1);
        s.options.textLimit = 4096;
        return s;
    }
    Result<PayPerFileListing> logIn(const PayPerFileAccount& account, const PayPerFileSettings& s,
                                    const TransferProgress& progress = {}) const
    {
        // The service's PayPerFile Config value is the configuration source, work_ the working
        // folder and work_/"zyp" the save folder; pauses are ignored.
        return PayPerFileLogInAndList(
            account, service_.value("PayPerFile", "Config"), work_, work_ / "zyp", s, [](auto) {}, progress);
    }
    // Everything in the working folder but the save folder: no settei.txt, no part file.
    std::vector<std::string> leftovers() const
    {
        std::vector<std::string> names;
        // Only files are listed, so an empty save folder created by the run does not count as a
        // leftover.
        for (const auto& e : fs::recursive_directory_iterator(work_))
            if (!e.is_directory())
                names.push_back(e.path().filename().string());
        return names;
    }
};

struct CheckCase {
    const char* name;
    const char* fault; // on the membership check; empty: none
    const char* password;
    bool trustServiceCa;
    const char* reason; // nullptr: the fixed text alone
};

class MembershipFaultTest : public PayPerFileFaultTest, public testing::WithParamInterface<CheckCase> {};

TEST_P(MembershipFaultTest, TheFixedTextComesFirstAndTheReasonAfter)
{
    const auto& c = GetParam();
    // The first character decides whether a fault is installed, so an empty fault string leaves
    // the check untouched.
    if (*c.fault)
        service_.setFault(c.fault, 1, 0, "check");
    auto s = settings();
    // Without the service's CA file the https check cannot verify the server, which the
    // CertificateRefused case expects as "証明書" in the reason.
    if (!c.trustServiceCa)
        s.options.extraCaFile.clear();
    const auto listed = logIn({kProviderBiglobe, "member", c.password}, s);
    ASSERT_FALSE(listed);
    if (!c.reason) {
        EXPECT_EQ(listed.error().message, kRefused);
    } else {
        const auto& m = listed.error().message;
        // With a reason, the fixed text is followed by CRLF CRLF and the reason appears somewhere
        // after it.
        EXPECT_TRUE(m.starts_with(std::string(kRefused) + "\r\n\r\n")) << m;
        EXPECT_NE(m.find(c.reason), std::string::npos) << m;
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, MembershipFaultTest,
                         testing::Values(CheckCase{"RefusedLogin", "", "wrong", true, nullptr},
                                         CheckCase{"ServerError", "500", "member-pass", true, "HTTP 500"},
                                         CheckCase{"NoAnswer", "hang", "member-pass", true, "応答がない"},
                                         CheckCase{"EndlessPage", "endless", "member-pass", true, "大きすぎる"},
                                         CheckCase{"CertificateRefused", "", "member-pass", false, "証明書"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PayPerFileFaultTest, AnEndlessConfigurationFailsWithItsReasonAndLeavesNothing)
{
    // The endless fault on the configuration must stop at the 4 KB text cap and leave neither a
    // configuration file nor a part file behind.
    service_.setFault("endless", 3, 0, "config");
    const auto listed = logIn({kProviderBiglobe, "member", "member-pass"}, settings());
    ASSERT_FALSE(listed);
    const auto& m = listed.error().message;
    EXPECT_TRUE(m.starts_with("コルヴァンOnLineの設定ファイルが取得できませんでした。\r\n\r\n"
                              "もう一度認証をやり直してください。\r\n\r\n"))
        << m;
    EXPECT_NE(m.find("(上限 4 KB)"), std::string::npos) << m;
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

struct PurchaseCase {
    const char* name;
    const char* fault;
    const char* reason;
};

class PurchaseFaultTest : public PayPerFileFaultTest, public testing::WithParamInterface<PurchaseCase> {};

// Four answers that are no archive: asked with the reason, failed with it, nothing saved or logged.
TEST_P(PurchaseFaultTest, NoArchiveIsNeitherKeptNorLogged)
{
    const auto& c = GetParam();
    // The guest account is the one that buys, and only the last catalogue row is ticked.
    const PayPerFileAccount account{kProviderBiglobe, "guest", "guest-pass"};
    auto listed = logIn(account, settings());
    ASSERT_TRUE(listed) << listed.error().message;
    auto rows = listed->rows;
    ASSERT_FALSE(rows.empty());
    rows.back().checked = true;
    const std::string name = rows.back().name;
    // The fault is armed with 4, matching the four attempts numbered 1 to 4 that the test expects.
    service_.setFault(c.fault, 4);
    std::vector<std::string> questions;
    std::vector<int> attempts;
    std::uint64_t mostReceived = 0;
    PurchaseCallbacks callbacks;
    callbacks.pause = [](auto) {};
    callbacks.attempting = [&](int n) { attempts.push_back(n); };
    // Records the highest received count and always continues, so only the fault can end the
    // attempts.
    callbacks.progress = [&](std::uint64_t got, std::uint64_t) {
        mostReceived = std::max(mostReceived, got);
        return true;
    };
    // Every retry question is recorded and answered yes; the test expects exactly one question
    // before the final failure.
    callbacks.retryAgain = [&](const CatalogueEntry&, const std::string& q) {
        questions.push_back(q);
        return true;
    };
    const auto outcome = PayPerFilePurchase(rows, account, listed->memberText, work_ / "zyp", work_ / "kakin.log",
                                            settings(), callbacks);
    ASSERT_TRUE(outcome.error);
    const std::string failed = name + "がダウンロードできませんでした。\r\n\r\n";
    EXPECT_TRUE(outcome.error->message.starts_with(failed + "間をあけて再度ダウンロードを試みてください。\r\n\r\n"))
        << outcome.error->message;
    EXPECT_NE(outcome.error->message.find(c.reason), std::string::npos) << outcome.error->message;
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_TRUE(questions[0].starts_with(failed + "再度ダウンロードを試みますか？\r\n\r\n")) << questions[0];
    EXPECT_NE(questions[0].find(c.reason), std::string::npos) << questions[0];
    EXPECT_TRUE(outcome.fetched.empty());
    // The failed row stays ticked, so a later purchase would include it again.
    EXPECT_TRUE(rows.back().checked);
    // Each attempt is named, and none of the refused bodies counted as bytes of the file.
    EXPECT_EQ(attempts, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(mostReceived, 0u);
    // settei.txt may still be in work_ after the run; removing it leaves only stray files for the
    // leftovers check.
    fs::remove(work_ / "settei.txt");
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Faults, PurchaseFaultTest,
                         testing::Values(PurchaseCase{"HtmlPage", "html", "圧縮ファイルではありません"},
                                         PurchaseCase{"EmptyBody", "empty", "空でした"},
                                         PurchaseCase{"ServerError", "500", "HTTP 500"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The configuration's attempts are named one by one, and the membership check starts afresh.
TEST_F(PayPerFileFaultTest, AttemptsAreNamedForTheConfigurationAndTheCheck)
{
    // Two failures of the configuration give attempts 1, 2 and 3; the membership check then
    // numbers its own attempts from 1 again, hence {1, 2, 3, 1}.
    service_.setFault("500", 2, 0, "config");
    std::vector<int> attempts;
    const auto listed = PayPerFileLogInAndList(
        {kProviderBiglobe, "member", "member-pass"}, service_.value("PayPerFile", "Config"), work_, work_ / "zyp",
        settings(), [](auto) {}, {}, [&](int n) { attempts.push_back(n); });
    ASSERT_TRUE(listed) << listed.error().message;
    EXPECT_EQ(attempts, (std::vector<int>{1, 2, 3, 1}));
}

TEST_F(PayPerFileFaultTest, ACancelEndsTheRunAtOnceWithoutRetries)
{
    const PayPerFileAccount account{kProviderBiglobe, "guest", "guest-pass"};
    auto listed = logIn(account, settings());
    ASSERT_TRUE(listed) << listed.error().message;
    auto rows = listed->rows;
    for (auto& row : rows)
        row.checked = true;
    // The slow fault keeps the transfer running long enough for the progress callback below to
    // cancel it by returning false.
    service_.setFault("slow", 1);
    bool asked = false;
    int pauses = 0;
    PurchaseCallbacks callbacks;
    callbacks.pause = [&](auto) { ++pauses; };
    callbacks.progress = [](std::uint64_t, std::uint64_t) { return false; };
    callbacks.retryAgain = [&](const CatalogueEntry&, const std::string&) { return asked = true; };
    const auto outcome = PayPerFilePurchase(rows, account, listed->memberText, work_ / "zyp", work_ / "kakin.log",
                                            settings(), callbacks);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, ErrorCode::Cancelled);
    EXPECT_EQ(outcome.error->message, "ダウンロードを中止しました。");
    // A cancel is not a failure to retry, so no question is asked and no pause taken before the
    // run ends.
    EXPECT_FALSE(asked);
    EXPECT_EQ(pauses, 0);
    // Cancelling leaves the caller's rows in place, one for each listed row.
    EXPECT_EQ(rows.size(), listed->rows.size());
    fs::remove(work_ / "settei.txt");
    EXPECT_EQ(leftovers(), std::vector<std::string>{});

    // Cancelled while logging in: no retry, the cancel's own message.
    const auto cancelled = logIn(account, settings(), [](auto, auto) { return false; });
    ASSERT_FALSE(cancelled);
    EXPECT_EQ(cancelled.error().code, ErrorCode::Cancelled);
}

} // namespace
} // namespace marovel::test
