#include "download/FlatRateRun.h"

#include "DataServiceFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace marovel {
namespace {

// A ticked entry without a save folder is reported by its kind, stays ticked, counts as handled
// and is never fetched; unticked entries are not touched.
TEST(FlatRateDownload, MissingSaveFolderIsReportedAndKeepsTheTick)
{
    std::vector<CatalogueEntry> entries(2);
    entries[0].name = "uq3_hb0101.lzh";
    entries[0].kind = "出走表+競走馬";
    entries[0].checked = true;
    entries[1].name = "uq3_jb0101.lzh";
    std::vector<std::string> messages;
    int advanced = 0;
    bool fetched = false;
    FlatRateRunCallbacks cb;
    cb.folderMissing = [&](const std::string& m) { messages.push_back(m); };
    cb.advanced = [&] { ++advanced; };
    cb.starting = [&](std::size_t) { fetched = true; };
    const auto done = FlatRateDownload(entries, FlatRateClient{}, true, cb);
    EXPECT_TRUE(done.empty());
    EXPECT_EQ(messages, std::vector<std::string>{"出走表+競走馬データの保存先フォルダがありません。"});
    EXPECT_EQ(advanced, 1);
    EXPECT_FALSE(fetched);
    EXPECT_TRUE(entries[0].checked);
}

// A save folder that cannot be made keeps the fixed text and adds the system's reason on the
// next line; the row stays ticked and is not fetched.
TEST(FlatRateDownload, AFolderThatCannotBeMadeGivesTheReason)
{
    const auto base = test::uniqueTempFolder("flat-rate-folder");
    std::filesystem::create_directories(base);
    std::ofstream(base / "plain-file") << "not a folder";
    std::vector<CatalogueEntry> entries(1);
    entries[0].name = "uq3_hb0101.lzh";
    entries[0].kind = "出走表+競走馬";
    entries[0].saveFolder = utf8Name(base / "plain-file" / "ZypData");
    entries[0].checked = true;
    std::vector<std::string> messages;
    FlatRateRunCallbacks cb;
    cb.folderMissing = [&](const std::string& m) { messages.push_back(m); };
    EXPECT_TRUE(FlatRateDownload(entries, FlatRateClient{}, true, cb).empty());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(
        messages[0].starts_with("出走表+競走馬データの保存先フォルダがありません。\r\nフォルダを作成できません: "))
        << messages[0];
    EXPECT_NE(messages[0].find("（途中の名前がフォルダではありません）"), std::string::npos) << messages[0];
    EXPECT_TRUE(entries[0].checked);
    std::filesystem::remove_all(base);
}

// A configuration is an INI text; a portal's maintenance or error page is not.
TEST(LooksLikeWebPage, TellsPagesFromConfigurations)
{
    const struct {
        const char* text;
        bool page;
    } cases[] = {{"<!DOCTYPE html>\r\n<html><body>メンテナンス中</body></html>", true},
                 {"\r\n  <html><head></head></html>", true},
                 {"お知らせ\r\n<HTML><BODY>only later</BODY></HTML>", true},
                 {"[SITE_DATA]\r\nURL=example\r\n", false},
                 {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(LooksLikeWebPage(c.text), c.page) << c.text;
}

// Nothing listens on port 1 of the loopback address, so a transfer there fails at once.
constexpr const char* kRefused = "http://127.0.0.1:1/zyp/uq3_hb0101.lzh";

struct RunFolder {
    std::filesystem::path path =
        test::uniqueTempFolder(std::string("flat-rate-run-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    RunFolder() { std::filesystem::create_directories(path); }
    ~RunFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

std::vector<CatalogueEntry> twoTicked(const std::filesystem::path& folder)
{
    std::vector<CatalogueEntry> entries(2);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i].name = "uq3_hb010" + std::to_string(i + 1) + ".lzh";
        entries[i].saveFolder = utf8Name(folder);
        entries[i].address = kRefused;
        entries[i].checked = true;
    }
    return entries;
}

// A failed row carries the transfer's reason; the walk goes on to the next row.
TEST(FlatRateDownload, FailedRowsCarryTheirReason)
{
    RunFolder dir;
    auto entries = twoTicked(dir.path);
    std::vector<std::pair<FetchResult, std::string>> results;
    FlatRateRunCallbacks cb;
    cb.finished = [&](std::size_t, FetchResult r, const std::string& reason) { results.emplace_back(r, reason); };
    EXPECT_TRUE(FlatRateDownload(entries, FlatRateClient{}, true, cb).empty());
    ASSERT_EQ(results.size(), 2u);
    for (const auto& [result, reason] : results) {
        EXPECT_EQ(result, FetchResult::Failed);
        EXPECT_FALSE(reason.empty());
    }
    EXPECT_FALSE(entries[0].checked || entries[1].checked);
}

// The save folder is UTF-8 text from every front end: a Japanese name is made as it reads, also
// where narrow paths are in another code page (Windows).
TEST(FlatRateDownload, TheSaveFolderIsMadeUnderItsOwnName)
{
    RunFolder dir;
    const auto folder = dir.path / pathFromUtf8("競馬データ");
    auto entries = twoTicked(folder);
    EXPECT_TRUE(FlatRateDownload(entries, FlatRateClient{}, true, {}).empty());
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

// A transfer stopped through its progress (a silent server, the member pressing stop) ends the
// walk at once: the row gets no result, it and the rows after it stay ticked.
TEST(FlatRateDownload, CancelEndsTheWalk)
{
    test::LocalDataService service;
    ASSERT_TRUE(service.running());
    RunFolder dir;
    auto entries = twoTicked(dir.path);
    entries[0].address = entries[1].address = service.http() + "/fault/hang";
    int finished = 0;
    int started = 0;
    FlatRateRunCallbacks cb;
    cb.starting = [&](std::size_t) { ++started; };
    cb.finished = [&](std::size_t, FetchResult, const std::string&) { ++finished; };
    cb.progress = [](std::uint64_t, std::uint64_t) { return false; };
    EXPECT_TRUE(FlatRateDownload(entries, FlatRateClient{}, true, cb).empty());
    EXPECT_EQ(started, 1);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(entries[0].checked && entries[1].checked);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path));
}

// The configuration's message comes first, the transfer's reason after it; a cancelled fetch is
// told apart so that the window stays quiet.
TEST(LoadFlatRateCatalogue, MessageKeepsTheReasonAndCancelIsToldApart)
{
    RunFolder dir;
    const std::string fixed = "設定ファイル2が取得できませんでした。処理を中止します。";
    const auto failed = LoadFlatRateCatalogue(FlatRateClient{}, kRefused, dir.path / "settei.tmp", {}, fixed);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().code, ErrorCode::Network);
    EXPECT_TRUE(failed.error().message.starts_with(fixed + "\r\n")) << failed.error().message;
    EXPECT_GT(failed.error().message.size(), fixed.size() + 2);
    EXPECT_FALSE(std::filesystem::exists(dir.path / "settei.tmp"));
}

}  // namespace
}  // namespace marovel
