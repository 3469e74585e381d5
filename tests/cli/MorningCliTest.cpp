// marovel-cli morning end to end against the local data service: the day bought within the
// limit, imported and exported exactly as the separate commands do; a limit below the total, a
// failing card, a dropped connection, a second morning, another day and a busy data folder.

#include "CliRunner.h"
#include "download/DataServiceFixture.h"
#include "racedata/Cp932.h"
#include "racedata/FolderLock.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <thread>

namespace marovel::test {
namespace {

namespace fs = std::filesystem;

// Every file under a folder with its bytes, by path relative to it.
std::map<std::string, std::string> snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file())
            files[fs::relative(it->path(), folder).generic_string()] = readFile(it->path()).value_or("?");
    return files;
}

class MorningCliTest : public CliFolderTest {
protected:
    // One service for the suite: each start costs seconds.
    static void SetUpTestSuite() { service_ = new LocalDataService; }
    static void TearDownTestSuite()
    {
        delete service_;
        service_ = nullptr;
    }

    void SetUp() override
    {
        CliFolderTest::SetUp();
        ASSERT_TRUE(service_->running()) << "the local data service did not start";
        service_->resetLog();
        day_ = service_->day();
        fs::create_directories(dir_ / "out" / "html");
        ASSERT_EQ(run("--data-dir " + file("data") + " install-tables \"" +
                      service_->archive("pay-per-file", "").parent_path().string() + "\""),
                  0)
            << read("err.txt");
    }

    std::string environment() const
    {
        return "MAROVEL_SERVICE_CONFIG=\"" + service_->deploymentFile().string() +
               "\" XDG_CONFIG_HOME=" + file("config") + " ";
    }
    // A member's morning with the three exports into out/.
    int morning(const std::string& rest, std::string exports = "all")
    {
        if (exports == "all")
            exports = "--index " + file("out") + " --bulk " + file("out") + " --html " + file("out/html");
        return run("--data-dir " + file("data") +
                       " morning --provider BIGLOBE --user member --password-stdin --save-dir " + file("zyp") + " " +
                       exports + " " + rest,
                   environment(), "member-pass\n");
    }
    std::string chargeLog() const { return toUtf8(read("data/kakin.log")); }
    // The service answered a request of the file servers: something was bought.
    bool anythingFetched() const { return service_->requestLog().find("/files/") != std::string::npos; }
    std::string archive(const std::string& name) const
    {
        return readFile(service_->archive("pay-per-file", name)).value_or("?");
    }

    static LocalDataService* service_;
    std::string day_;
};

LocalDataService* MorningCliTest::service_ = nullptr;

TEST_F(MorningCliTest, BuysImportsAndWritesTheSameExportsAsTheSeparateCommands)
{
    ASSERT_EQ(morning("--max-yen 146 --date 2026-12-13"), 0) << read("err.txt");
    // The Sunday card (member price 115 yen) and the odds (31 yen): 146 yen, the limit exactly.
    EXPECT_EQ(read("zyp/hz" + day_ + ".lzh"), archive("hz" + day_ + ".lzh"));
    EXPECT_EQ(read("zyp/j" + day_ + ".lzh"), archive("j" + day_ + ".lzh"));
    EXPECT_FALSE(fs::exists(dir_ / "zyp" / ("hb" + day_ + ".lzh")));
    const std::string log = chargeLog();
    EXPECT_TRUE(std::regex_search(log, std::regex("^\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d    j" + day_ +
                                                  "\\.lzh    31円    member@BIGLOBE\r\n"
                                                  "\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d    hz" +
                                                  day_ + "\\.lzh    115円    member@BIGLOBE\r\n$")))
        << log;
    EXPECT_NE(read("out.txt").find("\n36\n"), std::string::npos) << read("out.txt");
    // Not a terminal: plain dated lines, no progress bar.
    const std::string err = read("err.txt");
    EXPECT_TRUE(std::regex_search(err, std::regex("^\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d memberはBIGLOBE")))
        << err;
    EXPECT_EQ(err.find('\r'), std::string::npos);
    EXPECT_FALSE(fs::exists(dir_ / "data" / "settei.txt"));

    const auto exported = snapshot(dir_ / "out");
    const std::vector<std::string> names{"mv" + day_ + ".idx", "mv" + day_ + ".kmi", "html/mvm" + day_ + "_a.html",
                                         "html/mvm" + day_ + "_b.html", "html/mvm" + day_ + "_c.html"};
    std::vector<std::string> found;
    for (const auto& [name, bytes] : exported)
        found.push_back(name);
    EXPECT_EQ(found, (std::vector<std::string>{names[2], names[3], names[4], names[0], names[1]}))
        << "only the exports, no staging files left";

    fs::create_directories(dir_ / "hand" / "html");
    for (const std::string& cmd :
         {"export index " + file("hand"), "export bulk " + file("hand"), "export html " + file("hand/html")})
        ASSERT_EQ(run("--data-dir " + file("data") + " " + cmd), 0) << cmd << ": " << read("err.txt");
    EXPECT_EQ(snapshot(dir_ / "hand"), exported);
}

TEST_F(MorningCliTest, ASecondMorningBuysNothingAndStillImportsAndExports)
{
    ASSERT_EQ(morning("--max-yen 1000 --date 2026-12-13"), 0) << read("err.txt");
    const std::string log = chargeLog();
    const auto bought = snapshot(dir_ / "zyp");
    const auto exported = snapshot(dir_ / "out");
    // The race day of the folder is replaced by hand; the second morning brings the card back.
    fs::remove(dir_ / "data" / "zyp_den1.uq2");
    // What a morning killed while writing its exports left behind (its process is gone).
    std::ofstream(dir_ / "out" / (".mv" + day_ + ".idx.part999999_1")) << "half";
    fs::create_directories(dir_ / "out" / "html" / ".pages.part999999_2");
    std::ofstream(dir_ / "out" / "html" / ".pages.part999999_2" / ("mvm" + day_ + "_a.html")) << "half";
    service_->resetLog();

    // Not even a limit of 0 yen stops it: there is nothing to pay. The exports hold the same
    // bytes, so they need no --force.
    EXPECT_EQ(morning("--max-yen 0 --date 2026-12-13"), 3) << read("err.txt");
    EXPECT_NE(read("err.txt").find("新しく購入するファイルはありません。"), std::string::npos) << read("err.txt");
    EXPECT_FALSE(anythingFetched());
    EXPECT_EQ(chargeLog(), log);
    EXPECT_EQ(snapshot(dir_ / "zyp"), bought);
    EXPECT_TRUE(fs::exists(dir_ / "data" / "zyp_den1.uq2"));
    EXPECT_EQ(snapshot(dir_ / "out"), exported);
}

TEST_F(MorningCliTest, ALimitBelowTheTotalBuysNothing)
{
    EXPECT_EQ(morning("--max-yen 145 --date 2026-12-13"), 1);
    // The failure is dated like every other line of a log.
    EXPECT_TRUE(std::regex_match(
        read("err.txt").substr(read("err.txt").find('\n') + 1),
        std::regex("\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d "
                   "購入するファイルの合計金額は146円\\(税込\\)で、上限の145円を超えるため購入しませんでした。\n")))
        << read("err.txt");
    EXPECT_FALSE(anythingFetched());
    EXPECT_FALSE(fs::exists(dir_ / "data" / "kakin.log"));
    EXPECT_FALSE(fs::exists(dir_ / "zyp"));
    EXPECT_FALSE(fs::exists(dir_ / "data" / "zyp_den1.uq2"));
    EXPECT_TRUE(snapshot(dir_ / "out").empty());
    // Leading zeros are decimal (once read as octal: 00145 was 101).
    EXPECT_EQ(morning("--max-yen 00145 --date 2026-12-13"), 1);
    EXPECT_NE(read("err.txt").find("上限の145円を超える"), std::string::npos) << read("err.txt");
    // No limit at all, or one that is not plain decimal digits within the range, is a usage error
    // that states the range readably.
    EXPECT_EQ(morning("--date 2026-12-13"), 2);
    EXPECT_EQ(morning("--max-yen 500 --date 2026-02-30"), 2);
    for (const char* bad : {"0x92", "-1", "1e3", "146.0", "99999999999999999999999"}) {
        EXPECT_EQ(morning(std::string("--max-yen ") + bad + " --date 2026-12-13"), 2) << bad;
        EXPECT_NE(read("err.txt").find("from 0 to 100000000"), std::string::npos) << read("err.txt");
        EXPECT_LT(read("err.txt").size(), 400u) << read("err.txt");
    }
    EXPECT_FALSE(anythingFetched());
}

TEST_F(MorningCliTest, AFailingCardLeavesTheEarlierDayAndExportsAsTheyWere)
{
    // An earlier race day in the folder, and its exports under fixed names.
    ASSERT_EQ(run("sample-season " + file("season") + " --days 1"), 0) << read("err.txt");
    ASSERT_EQ(run("--data-dir " + file("data") + " import " + file("season/hb261205.lzh")), 0) << read("err.txt");
    for (const std::string& cmd : {"export index " + file("out/day.idx"), "export bulk " + file("out/day.kmi"),
                                   "export html " + file("out/html")})
        ASSERT_EQ(run("--data-dir " + file("data") + " " + cmd), 0) << cmd << ": " << read("err.txt");
    const auto day = snapshot(dir_ / "data");
    const auto exported = snapshot(dir_ / "out");

    // The odds come (the bottom row first), then the card answers 500 to all four attempts.
    service_->setFault("500", 4, 1);
    EXPECT_EQ(
        morning("--max-yen 1000 --date 2026-12-13 --force",
                "--index " + file("out/day.idx") + " --bulk " + file("out/day.kmi") + " --html " + file("out/html")),
        1);
    // For a log: every line dated, the retry question and the failure too, and no CR anywhere.
    const std::string err = read("err.txt");
    EXPECT_EQ(err.find('\r'), std::string::npos) << err;
    const std::regex dated("^\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d \\S.*");
    for (const auto line : splitLines(err))
        EXPECT_TRUE(std::regex_match(std::string(line), dated)) << "undated: " << line;
    const std::string stamp = "\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d ";
    const std::string failed = stamp + "hz" + day_ + "\\.lzhがダウンロードできませんでした。\n";
    EXPECT_TRUE(std::regex_search(err, std::regex(failed + stamp + "再度ダウンロードを試みますか？\n")));
    EXPECT_TRUE(std::regex_search(err, std::regex(failed + stamp + "間をあけて再度ダウンロードを試みてください。\n")))
        << err;
    EXPECT_EQ(read("zyp/j" + day_ + ".lzh"), archive("j" + day_ + ".lzh"));
    EXPECT_FALSE(fs::exists(dir_ / "zyp" / ("hz" + day_ + ".lzh")));
    // The odds were paid for and are logged; the card was not.
    auto after = snapshot(dir_ / "data");
    const std::string log = toUtf8(after["kakin.log"]);
    EXPECT_NE(log.find("    j" + day_ + ".lzh    31円    member@BIGLOBE\r\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("hz" + day_), std::string::npos) << log;
    after.erase("kakin.log");
    EXPECT_EQ(after, day);
    EXPECT_EQ(snapshot(dir_ / "out"), exported);
}

TEST_F(MorningCliTest, AnExportThatCannotBeWrittenLeavesTheOthersAsTheyWere)
{
    std::ofstream(dir_ / "out" / "day.idx") << "yesterday";
    EXPECT_EQ(morning("--max-yen 1000 --date 2026-12-13 --force",
                      "--index " + file("out/day.idx") + " --bulk " + file("missing/day.kmi")),
              1);
    // Found before the first yen, and the message names the target, not a temporary file.
    EXPECT_NE(read("err.txt").find("ファイルを書き込めません: " + utf8Name(dir_ / "missing/day.kmi") +
                                   "（見つかりません）"),
              std::string::npos)
        << read("err.txt");
    EXPECT_FALSE(anythingFetched());
    EXPECT_FALSE(fs::exists(dir_ / "data" / "kakin.log"));
    EXPECT_EQ(snapshot(dir_ / "out"), (std::map<std::string, std::string>{{"day.idx", "yesterday"}}));
}

TEST_F(MorningCliTest, OneDroppedConnectionIsRetried)
{
    // The first file's first answer is cut in the middle.
    service_->setFault("drop", 1);
    ASSERT_EQ(morning("--max-yen 1000 --date 2026-12-13", ""), 0) << read("err.txt");
    EXPECT_EQ(read("zyp/j" + day_ + ".lzh"), archive("j" + day_ + ".lzh"));
    EXPECT_EQ(read("zyp/hz" + day_ + ".lzh"), archive("hz" + day_ + ".lzh"));
    // Each file paid once, whatever the attempts.
    const std::string log = chargeLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
    const std::string requests = service_->requestLog();
    std::size_t fetches = 0;
    for (auto at = requests.find("/files/member/biglobe/ozz/j"); at != std::string::npos;
         at = requests.find("/files/member/biglobe/ozz/j", at + 1))
        ++fetches;
    EXPECT_EQ(fetches, 2u);
    EXPECT_TRUE(fs::exists(dir_ / "data" / "zyp_den1.uq2"));
}

TEST_F(MorningCliTest, TheDateChoosesThatDaysCardAndOddsOnly)
{
    HttpRequest control;
    control.address = service_->http() + "/_control/second-day";
    control.proxy = ProxySettings{};
    std::string second;
    ASSERT_TRUE(HttpFetchText(control, second));
    ASSERT_EQ(second.size(), 6u) << second;
    ASSERT_NE(second, day_);
    const std::string date = "20" + second.substr(0, 2) + "-" + second.substr(2, 2) + "-" + second.substr(4, 2);

    // No Sunday edition of that day: the plain card (84 yen) and its odds (31 yen).
    ASSERT_EQ(morning("--max-yen 115 --date " + date, "--index " + file("out")), 0) << read("err.txt");
    std::vector<std::string> bought;
    for (const auto& [name, bytes] : snapshot(dir_ / "zyp"))
        bought.push_back(name);
    EXPECT_EQ(bought, (std::vector<std::string>{"hb" + second + ".lzh", "j" + second + ".lzh"}));
    const std::string log = chargeLog();
    EXPECT_NE(log.find("    hb" + second + ".lzh    84円"), std::string::npos) << log;
    EXPECT_EQ(log.find(day_), std::string::npos) << log;
    // The imported day is that day: the offered export name carries its date.
    EXPECT_TRUE(fs::exists(dir_ / "out" / ("mv" + second + ".idx")));
}

TEST_F(MorningCliTest, NothingIsBoughtWhenTheRunCouldNotFinish)
{
    // An export that would replace another file without --force: refused before any purchase.
    std::ofstream(dir_ / "out" / ("mv" + day_ + ".idx")) << "kept";
    EXPECT_EQ(morning("--max-yen 1000 --date 2026-12-13", "--index " + file("out")), 1);
    EXPECT_NE(read("err.txt").find("同名のファイルが存在します。上書きしてもよろしいですか？"), std::string::npos)
        << read("err.txt");
    EXPECT_EQ(read("out/mv" + day_ + ".idx"), "kept");

    // A data folder held by another import: the morning waits for it, then gives up unpaid.
    std::error_code ec;
    fs::create_directories(dir_ / "data");
    const FolderLock held = FolderLock::acquire(dir_ / "data", std::chrono::milliseconds(0), ec);
    ASSERT_FALSE(ec) << ec.message();
    EXPECT_EQ(morning("--max-yen 1000 --date 2026-12-13", ""), 1);
    EXPECT_NE(read("err.txt").find("は別の取り込みが使用中です。"), std::string::npos) << read("err.txt");

    EXPECT_FALSE(anythingFetched());
    EXPECT_FALSE(fs::exists(dir_ / "data" / "kakin.log"));
    EXPECT_FALSE(fs::exists(dir_ / "zyp"));
}

TEST_F(MorningCliTest, TwoMorningsOnOneDataFolderBuyOnce)
{
    // A slow server keeps the first buyer busy for longer than the second one waits.
    service_->setFault("slow", 2);
    fs::create_directories(dir_ / "first");
    fs::create_directories(dir_ / "second");
    const std::string args = "--data-dir " + file("data") +
                             " morning --provider BIGLOBE --user member --password-stdin --save-dir " + file("zyp") +
                             " --max-yen 146 --date 2026-12-13";
    int first = -1;
    std::thread firstRun([&] { first = runCli(args, dir_ / "first", environment(), "member-pass\n"); });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const int second = runCli(args, dir_ / "second", environment(), "member-pass\n");
    firstRun.join();
    EXPECT_EQ(first, 0) << read("first/err.txt");
    EXPECT_EQ(second, 1) << read("second/err.txt");
    EXPECT_NE(read("second/err.txt").find("は別の取り込みが使用中です。"), std::string::npos) << read("second/err.txt");
    EXPECT_EQ(read("second/out.txt"), "");
    // Each file paid once.
    const std::string log = chargeLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
}

TEST_F(MorningCliTest, EverythingIsCheckedBeforeTheFirstYen)
{
    const auto nothingBought = [&](const std::string& what) {
        EXPECT_FALSE(anythingFetched()) << what;
        EXPECT_FALSE(fs::exists(dir_ / "zyp" / ("hz" + day_ + ".lzh"))) << what;
        EXPECT_FALSE(fs::exists(dir_ / "data" / "zyp_den1.uq2")) << what;
    };
    // A charge log that cannot be opened for appending.
    fs::create_directories(dir_ / "data" / "kakin.log");
    EXPECT_EQ(morning("--max-yen 146 --date 2026-12-13", ""), 1);
    EXPECT_NE(
        read("err.txt").find("ファイルを書き込めません: " + utf8Name(dir_ / "data" / "kakin.log") + "（フォルダです）"),
        std::string::npos)
        << read("err.txt");
    nothingBought("log");
    fs::remove(dir_ / "data" / "kakin.log");

    // A price that would once have counted as 0 (2,100,000,000 yen before tax).
    service_->setPrices("hz=150,2100000000");
    EXPECT_EQ(morning("--max-yen 200 --date 2026-12-13", ""), 1);
    EXPECT_NE(
        read("err.txt").find("hz" + day_ +
                             ".lzhの価格「2205000000円」は0円から100000円までの整数ではないため、購入しませんでした。"),
        std::string::npos)
        << read("err.txt");
    nothingBought("price");
    EXPECT_FALSE(fs::exists(dir_ / "data" / "kakin.log"));
}

TEST_F(MorningCliTest, NothingToBuyAndAnExportInTheWayLeavesTheDayAsItWas)
{
    ASSERT_EQ(morning("--max-yen 146 --date 2026-12-13", ""), 0) << read("err.txt");
    // Another day in the data folder since, and a file of other bytes where the index goes.
    ASSERT_EQ(run("sample-season " + file("season") + " --days 1"), 0) << read("err.txt");
    ASSERT_EQ(run("--data-dir " + file("data") + " import " + file("season/hb261205.lzh")), 0) << read("err.txt");
    std::ofstream(dir_ / "out" / ("mv" + day_ + ".idx")) << "kept";
    const auto day = snapshot(dir_ / "data");

    EXPECT_EQ(morning("--max-yen 0 --date 2026-12-13", "--index " + file("out") + " --html " + file("out/html")), 1);
    EXPECT_NE(read("err.txt").find("同名のファイルが存在します。上書きしてもよろしいですか？"), std::string::npos)
        << read("err.txt");
    EXPECT_EQ(snapshot(dir_ / "data"), day);
    EXPECT_EQ(snapshot(dir_ / "out"), (std::map<std::string, std::string>{{"mv" + day_ + ".idx", "kept"}}));
}

#ifndef _WIN32
TEST_F(MorningCliTest, PurchasesTheChargeLogCouldNotRecordFailTheRun)
{
    // Opens for appending, then every write fails (the disk is full).
    fs::create_directories(dir_ / "data");
    fs::create_symlink("/dev/full", dir_ / "data" / "kakin.log");
    EXPECT_EQ(morning("--max-yen 146 --date 2026-12-13", ""), 1);
    const std::string err = read("err.txt");
    EXPECT_NE(err.find("次の購入を課金ログに記録できませんでした: j" + day_ + ".lzh 31円、hz" + day_ + ".lzh 115円"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("（ディスクの空き容量が足りません）"), std::string::npos) << err;
    EXPECT_EQ(err.find("完了しました。"), std::string::npos) << err;
    // What was bought is kept for the next run.
    EXPECT_EQ(read("zyp/hz" + day_ + ".lzh"), archive("hz" + day_ + ".lzh"));
}
#endif

} // namespace
} // namespace marovel::test
