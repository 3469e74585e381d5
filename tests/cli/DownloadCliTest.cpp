// marovel-cli download pay-per-file end to end against the local data service: the listing with
// prices, no purchase without --yes, two files bought, logged and the last one imported, and a
// file that keeps failing in the middle of a run.

#include "CliRunner.h"
#include "download/DataServiceFixture.h"
#include "racedata/Cp932.h"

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
        return run("--data-dir " + file("data") + " download pay-per-file --provider " + provider + " --user " + user +
                       " --password-stdin --save-dir " + file("zyp") + " " + rest,
                   "MAROVEL_SERVICE_CONFIG=\"" + service_.deploymentFile().string() +
                       "\" XDG_CONFIG_HOME=" + file("config") + " ",
                   password + "\n");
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

TEST_F(DownloadCliTest, RefusedLoginAndUnknownFileAreReported)
{
    EXPECT_EQ(download("@nifty", "guest", "wrong", "--list"), 1);
    EXPECT_EQ(read("err.txt"), "認証できませんでした。ユーザーIDとパスワードをお確かめください。\n");
    EXPECT_EQ(download("BIGLOBE", "member", "member-pass", "--fetch nothing.lzh --yes"), 1);
    EXPECT_NE(read("err.txt").find("nothing.lzh"), std::string::npos);
    EXPECT_EQ(download("BIGLOBE", "member", "member-pass", ""), 2);
}

} // namespace
} // namespace marovel::test
