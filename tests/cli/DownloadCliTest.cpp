// marovel-cli download pay-per-file end to end against the local data service: the listing with
// prices, no purchase without --yes, two files bought, logged and the last one imported, and a
// file that keeps failing in the middle of a run.

#include "CliRunner.h"
#include "download/DataServiceFixture.h"
#include "racedata/Cp932.h"
#include "racedata/FolderLock.h"

#include <chrono>
#include <random>
#include <thread>

#ifndef _WIN32
#include <csignal>
#endif

namespace marovel::test {
namespace {

class DownloadCliTest : public CliFolderTest {
protected:
    void SetUp() override
    {
        CliFolderTest::SetUp();
        ASSERT_TRUE(service_.running()) << "the local data service did not start";
        day_ = service_.day();
    }
    // Runs the command with the password on standard input and the service's deployment file.
    int download(const std::string& provider, const std::string& user, const std::string& password,
                 const std::string& rest)
    {
        return run(arguments(provider, user, rest), environment(), password + "\n");
    }
    std::string arguments(const std::string& provider, const std::string& user, const std::string& rest) const
    {
        return "--data-dir " + file("data") + " download pay-per-file --provider " + provider + " --user " + user +
               " --password-stdin --save-dir " + file("zyp") + " " + rest;
    }
    std::string environment() const
    {
        return "MAROVEL_SERVICE_CONFIG=\"" + service_.deploymentFile().string() +
               "\" XDG_CONFIG_HOME=" + file("config") + " ";
    }
    // The partial files in the save folder.
    int partFiles() const
    {
        int n = 0;
        std::error_code ec;
        for (auto it = std::filesystem::directory_iterator(dir_ / "zyp", ec);
             !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
            if (it->path().filename().string().find(".part") != std::string::npos)
                ++n;
        return n;
    }
    std::string logText() const { return toUtf8(read("data/kakin.log")); }
    bool imported() const { return std::filesystem::exists(dir_ / "data" / "zyp_den1.uq2"); }

    LocalDataService service_;
    std::string day_;
};

TEST_F(DownloadCliTest, ListsAsksForYesBuysLogsAndImportsTheLastFile)
{
    ASSERT_EQ(download("BIGLOBE", "guest", "guest-pass", "--list"), 0) << read("err.txt");
    EXPECT_EQ(read("out.txt"), "guestはBIGLOBEゲストとして認証されています\n"
                               "hb" +
                                   day_ +
                                   ".lzh\t出馬表+競走馬\t105円\n"
                                   "hz" +
                                   day_ +
                                   ".lzh\t出馬表+競走馬(日曜重賞付)\t158円\n"
                                   "j" +
                                   day_ + ".lzh\t予想オッズ\t52円\n");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "data" / "settei.txt"));

    const std::string both = "--fetch hb" + day_ + ".lzh j" + day_ + ".lzh";
    EXPECT_EQ(download("BIGLOBE", "guest", "guest-pass", both), 1);
    EXPECT_NE(read("err.txt").find("チェックされたファイルの合計金額は157円(税込)になります。"), std::string::npos)
        << read("err.txt");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "zyp" / ("j" + day_ + ".lzh")));

    ASSERT_EQ(download("BIGLOBE", "guest", "guest-pass", both + " --yes"), 0) << read("err.txt");
    for (const std::string& name : {"hb" + day_ + ".lzh", "j" + day_ + ".lzh"})
        EXPECT_EQ(read("zyp/" + name), readFile(service_.archive("pay-per-file", name)).value_or("?")) << name;
    // Bottom row first, so the odds file is logged first and the race card imported last.
    const auto log = logText();
    const auto odds = log.find("    j" + day_ + ".lzh    52円    guest@BIGLOBE\r\n");
    const auto card = log.find("    hb" + day_ + ".lzh    105円    guest@BIGLOBE\r\n");
    ASSERT_NE(odds, std::string::npos) << log;
    ASSERT_NE(card, std::string::npos) << log;
    EXPECT_LT(odds, card);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2);
    EXPECT_TRUE(imported());
    EXPECT_TRUE(read("out.txt").ends_with("\n")) << read("out.txt");

    // Files on disk are not offered again; the Sunday edition of the day still is.
    ASSERT_EQ(download("BIGLOBE", "guest", "guest-pass", "--list"), 0);
    EXPECT_EQ(read("out.txt"), "guestはBIGLOBEゲストとして認証されています\n"
                               "hz" +
                                   day_ + ".lzh\t出馬表+競走馬(日曜重賞付)\t158円\n");
}

TEST_F(DownloadCliTest, AMiddleFileFailingFourTimesEndsTheRunWithoutImport)
{
    // The bottom row is answered well, then the middle one fails all four attempts.
    service_.setFault("drop", 4, 1);
    const std::string all = "--fetch hb" + day_ + ".lzh hz" + day_ + ".lzh j" + day_ + ".lzh --yes";
    EXPECT_EQ(download("@nifty", "member", "member-pass", all), 1);
    EXPECT_NE(
        read("err.txt").find(
            "hz" + day_ + ".lzhがダウンロードできませんでした。\r\n\r\n間をあけて再度ダウンロードを試みてください。"),
        std::string::npos)
        << read("err.txt");
    EXPECT_TRUE(std::filesystem::exists(dir_ / "zyp" / ("j" + day_ + ".lzh")));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "zyp" / ("hz" + day_ + ".lzh")));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "zyp" / ("hb" + day_ + ".lzh")));
    EXPECT_EQ(logText(), logText().substr(0, 19) + "    j" + day_ + ".lzh    31円    member@nifty\r\n");
    EXPECT_FALSE(imported());
}

TEST_F(DownloadCliTest, ABuyerHoldingTheDataFolderMakesAPurchaseWaitThenFailUnpaid)
{
    // What a morning (or the window) buying into the same data folder holds for its whole run.
    std::filesystem::create_directories(dir_ / "data");
    std::error_code ec;
    const FolderLock held = FolderLock::acquire(dir_ / "data", std::chrono::milliseconds(0), ec);
    ASSERT_FALSE(ec) << ec.message();
    service_.resetLog();
    EXPECT_EQ(download("BIGLOBE", "guest", "guest-pass", "--fetch j" + day_ + ".lzh --yes"), 1);
    EXPECT_NE(read("err.txt").find("は別の取り込みが使用中です。"), std::string::npos) << read("err.txt");
    EXPECT_EQ(service_.requestLog().find("/files/"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "zyp" / ("j" + day_ + ".lzh")));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "data" / "kakin.log"));
    // A listing buys nothing and does not wait.
    EXPECT_EQ(download("BIGLOBE", "guest", "guest-pass", "--list"), 0) << read("err.txt");
}

TEST_F(DownloadCliTest, RefusedLoginAndUnknownFileAreReported)
{
    EXPECT_EQ(download("@nifty", "guest", "wrong", "--list"), 1);
    EXPECT_EQ(read("err.txt"), "認証できませんでした。ユーザーIDとパスワードをお確かめください。\n");
    EXPECT_EQ(download("BIGLOBE", "member", "member-pass", "--fetch nothing.lzh --yes"), 1);
    EXPECT_NE(read("err.txt").find("nothing.lzh"), std::string::npos);
    EXPECT_EQ(download("BIGLOBE", "member", "member-pass", ""), 2);
}

TEST_F(DownloadCliTest, APageInPlaceOfTheFileIsNeitherKeptNorLogged)
{
    service_.setFault("html", 4);
    EXPECT_EQ(download("BIGLOBE", "guest", "guest-pass", "--fetch j" + day_ + ".lzh --yes"), 1);
    EXPECT_NE(
        read("err.txt").find("j" + day_ +
                             ".lzhがダウンロードできませんでした。\r\n\r\n間をあけて再度ダウンロードを試みてください。"
                             "\r\n\r\nサーバーから届いたデータが圧縮ファイルではありません: https://"),
        std::string::npos)
        << read("err.txt");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "zyp" / ("j" + day_ + ".lzh")));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "data" / "kakin.log"));
    EXPECT_EQ(partFiles(), 0);
}

#ifndef _WIN32
// Ctrl+C (and a polite kill) while a file trickles in: the transfer returns, its partial file
// goes, nothing is logged, and the command fails with its message.
TEST_F(DownloadCliTest, AnInterruptCancelsTheRunningTransferAndLeavesNothing)
{
    for (const int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(sig);
        service_.setFault("trickle", 1);
        const pid_t pid = startCli(arguments("BIGLOBE", "guest", "--fetch j" + day_ + ".lzh --yes"), dir_,
                                   environment(), "guest-pass\n");
        ASSERT_GT(pid, 0);
        for (int i = 0; i < 400 && partFiles() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_EQ(partFiles(), 1) << "the transfer never started: " << read("err.txt");
        ::kill(pid, sig);
        EXPECT_EQ(waitCli(pid), 1);
        EXPECT_NE(read("err.txt").find("ダウンロードを中止しました。"), std::string::npos) << read("err.txt");
        EXPECT_EQ(partFiles(), 0);
        EXPECT_FALSE(std::filesystem::exists(dir_ / "zyp" / ("j" + day_ + ".lzh")));
        EXPECT_FALSE(std::filesystem::exists(dir_ / "data" / "kakin.log"));
        EXPECT_FALSE(std::filesystem::exists(dir_ / "data" / "settei.txt"));
    }
}

// Killed outright at random moments (no chance to clean up), then run again: the next transfer
// into the folder sweeps what the dead runs left.
TEST_F(DownloadCliTest, PartFilesOfKilledRunsAreSweptByTheNextRun)
{
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> moment(0, 1500);
    for (int round = 0; round < 4; ++round) {
        service_.setFault("trickle", 1);
        const pid_t pid = startCli(arguments("BIGLOBE", "guest", "--fetch j" + day_ + ".lzh --yes"), dir_,
                                   environment(), "guest-pass\n");
        ASSERT_GT(pid, 0);
        if (round == 3) // the last one surely mid-transfer
            for (int i = 0; i < 400 && partFiles() == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(moment(random)));
        ::kill(pid, SIGKILL);
        EXPECT_EQ(waitCli(pid), -1);
    }
    EXPECT_GE(partFiles(), 1);
    service_.setFault("", 0);
    ASSERT_EQ(download("BIGLOBE", "guest", "guest-pass", "--fetch j" + day_ + ".lzh --yes"), 0) << read("err.txt");
    EXPECT_EQ(partFiles(), 0);
    EXPECT_EQ(read("zyp/j" + day_ + ".lzh"),
              readFile(service_.archive("pay-per-file", "j" + day_ + ".lzh")).value_or("?"));
}
#endif

} // namespace
} // namespace marovel::test
