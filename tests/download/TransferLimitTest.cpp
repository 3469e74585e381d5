// What a hostile or broken server cannot do to a transfer: trickle for ever, fill the disk or the
// memory, pass off a page or an empty answer as an archive, or leave partial files behind. Small
// limits keep every case to a second or two.

#include "DataServiceFixture.h"

#include "download/FlatRateTransfer.h"
#include "racedata/OwnerProcess.h"

#include <chrono>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#endif

namespace marovel::test {
namespace {

namespace fs = std::filesystem;

TransferOptions tight(TransferOptions o)
{
    o.lowSpeedBytes = 1024;
    o.lowSpeedTime = std::chrono::seconds(1);
    o.idleTimeout = std::chrono::milliseconds(5000);
    o.textLimit = 4096;
    o.fileLimit = 64 * 1024;
    return o;
}

struct HostileCase {
    const char* name;
    const char* path; // on the plain http server, behind the flat-rate credentials
    TransferKind kind;
    const char* messagePart;
};

class HostileServerTest : public DataServiceTest, public testing::WithParamInterface<HostileCase> {};

// The transfer fails with its reason, the earlier file stays byte for byte, nothing else is left.
TEST_P(HostileServerTest, FailsKeepsTheEarlierFileAndLeavesNothing)
{
    const auto& c = GetParam();
    const FlatRateClient client("zypdata", "zypdata-pass", tight(service_.options()));
    const auto target = work_ / "uq3_hb090614.lzh";
    std::ofstream(target, std::ios::binary) << "earlier good file";
    std::uint64_t most = 0;
    const auto result = client.FetchToFile(service_.http() + c.path, target, c.kind, [&](std::uint64_t got, auto) {
        most = std::max(most, got);
        return true;
    });
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error->code, ErrorCode::Network);
    EXPECT_NE(result.error->message.find(c.messagePart), std::string::npos) << result.error->message;
    EXPECT_EQ(read(target), "earlier good file");
    EXPECT_EQ(fileCount(), 1);
    EXPECT_LE(most, 64u * 1024u + 64u * 1024u) << "took far more than the cap";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, HostileServerTest,
    testing::Values(
        HostileCase{"TrickleEndsAtTheLowSpeedLimit", "/fault/trickle/blob/5000", TransferKind::Archive, "遅すぎる"},
        HostileCase{"EndlessBodyStopsAtTheCap", "/fault/endless", TransferKind::File, "大きすぎる"},
        HostileCase{"HugeAnnouncedSizeIsRefusedAtOnce", "/fault/huge", TransferKind::File, "(上限 64 KB)"},
        HostileCase{"TextCapForAConfiguration", "/fault/endless", TransferKind::Text, "(上限 4 KB)"},
        HostileCase{"PageInPlaceOfAnArchive", "/fault/html", TransferKind::Archive, "圧縮ファイルではありません"},
        HostileCase{"EmptyAnswerInPlaceOfAnArchive", "/fault/empty", TransferKind::Archive, "空でした"},
        HostileCase{"BlobThatIsNoArchive", "/basic/blob/3000", TransferKind::Archive, "圧縮ファイルではありません"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataServiceTest, AnArchiveIsKeptAndAnyFileIsNotCheckedForOne)
{
    const FlatRateClient client("zypdata", "zypdata-pass", tight(service_.options()));
    const std::string name = "uq3_jb" + service_.day() + ".lzh";
    // The data file's name alone makes it an archive to check.
    ASSERT_TRUE(client.FetchToFile(service_.http() + "/zyp/uq3a/" + service_.day() + "/" + name, work_ / name));
    EXPECT_EQ(read(work_ / name), read(service_.archive("flat-rate", name)));
    ASSERT_TRUE(client.FetchToFile(service_.http() + "/basic/blob/3000", work_ / "plain.bin", TransferKind::File));
    EXPECT_FALSE(
        client.FetchToFile(service_.http() + "/basic/blob/3000", work_ / ("uq3_hb" + service_.day() + ".lzh")));
    EXPECT_EQ(fileCount(), 2);
}

TEST_F(DataServiceTest, TextsStopAtTheirCapAndDeadlineAndKeepNoBody)
{
    HttpRequest req;
    req.options = tight(service_.options());
    req.address = service_.http() + "/fault/endless";
    std::string body;
    auto result = HttpFetchText(req, body);
    ASSERT_FALSE(result);
    EXPECT_NE(result.error->message.find("大きすぎる"), std::string::npos) << result.error->message;
    EXPECT_TRUE(body.empty());

    // A trickle above the speed limit still ends at the text deadline.
    req.options.lowSpeedBytes = 0;
    req.options.textDeadline = std::chrono::milliseconds(1500);
    req.address = service_.http() + "/fault/trickle/blob/100";
    result = HttpFetchText(req, body);
    ASSERT_FALSE(result);
    EXPECT_NE(result.error->message.find("時間がかかりすぎた"), std::string::npos) << result.error->message;
    EXPECT_TRUE(body.empty());

    // A refusal keeps its page: the status is the server's whole answer.
    req.address = service_.http() + "/fault/status/503";
    result = HttpFetchText(req, body);
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.failedByStatus);
    EXPECT_NE(body.find("status 503"), std::string::npos);
}

#ifndef _WIN32
// A write that the system refuses (here the file size limit, as a full disk would) names the file
// and the system's reason, and leaves no part file.
TEST_F(DataServiceTest, AWriteFailureGivesTheSystemsReason)
{
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 20000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const FlatRateClient client("zypdata", "zypdata-pass", service_.options());
    const auto result =
        client.FetchToFile(service_.http() + "/basic/blob/200000", work_ / "big.bin", TransferKind::File);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error->code, ErrorCode::Io);
    EXPECT_NE(result.error->message.find("big.bin（ファイルが大きすぎます）"), std::string::npos)
        << result.error->message;
    EXPECT_EQ(fileCount(), 0);
}
#endif

// Part files of processes that are gone are swept before a transfer into their folder; those of
// running processes, and names that are not part files, stay.
TEST_F(DataServiceTest, StalePartFilesOfDeadProcessesAreSweptBeforeATransfer)
{
    const std::string self = std::to_string(currentProcessId());
    const char* dead = "999999999"; // above any process id the systems hand out
    const std::vector<std::string> stale = {std::string(".uq3_hb090614.lzh.part") + dead + "_0",
                                            std::string(".x.part.lzh.part") + dead + "_12"};
    const std::vector<std::string> kept = {".uq3_hb090614.lzh.part" + self + "_3", ".y.part12",
                                           "z.lzh.part" + std::string(dead) + "_1",
                                           ".w.part" + std::string(dead) + "_x"};
    for (const auto& name : stale)
        std::ofstream(work_ / name) << "stale";
    for (const auto& name : kept)
        std::ofstream(work_ / name) << "kept";
    EXPECT_EQ(fileCount(), 6);
    const FlatRateClient client("zypdata", "zypdata-pass", service_.options());
    ASSERT_TRUE(client.FetchToFile(service_.http() + "/basic/blob/10", work_ / "new.bin", TransferKind::File));
    for (const auto& name : stale)
        EXPECT_FALSE(fs::exists(work_ / name)) << name;
    for (const auto& name : kept)
        EXPECT_TRUE(fs::exists(work_ / name)) << name;
    EXPECT_EQ(RemoveStalePartFiles(work_), 0u);

    // The stage folder of a killed export goes with its pages; a live process's folder stays, and
    // a link named like a stale folder is removed without touching what it points at.
    const fs::path deadPages = work_ / (std::string(".pages.part") + dead + "_4");
    const fs::path ownPages = work_ / (".pages.part" + self + "_5");
    fs::create_directories(deadPages / "sub");
    fs::create_directories(ownPages);
    std::ofstream(deadPages / "sub" / "mvm261213_a.html") << "half";
    fs::create_directories(work_ / "target");
    std::ofstream(work_ / "target" / "keep.txt") << "kept";
    std::error_code noLinks; // a system without links skips that case
    fs::create_directory_symlink(work_ / "target", work_ / (std::string(".link.part") + dead + "_6"), noLinks);
    EXPECT_EQ(RemoveStalePartFiles(work_), noLinks ? 1u : 2u);
    EXPECT_FALSE(fs::exists(deadPages));
    EXPECT_TRUE(fs::exists(ownPages));
    EXPECT_TRUE(fs::exists(work_ / "target" / "keep.txt"));
    EXPECT_TRUE(PartFileFor(work_ / "a.lzh").filename().string().starts_with(".a.lzh.part" + self + "_"));
}

TEST(LooksLikeArchive, KnowsLzhAndZipHeadersOnly)
{
    const std::pair<std::string, bool> cases[] = {
        {std::string("\x22\x00-lh5-abc", 10), true},
        {std::string("\x1f\x00-lh0-", 7), true},
        {std::string("PK\x03\x04rest", 8), true},
        {"<html><head>", false},
        {"", false},
        {std::string("\x22\x00-lh5", 6), false},
        {"-lh5-xx", false},
        {std::string("PK\x05\x06", 4), false},
    };
    for (const auto& [head, archive] : cases)
        EXPECT_EQ(LooksLikeArchive(head), archive) << head;
}

} // namespace
} // namespace marovel::test
