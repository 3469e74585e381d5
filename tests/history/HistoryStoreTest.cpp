// The history file: its schema brought forward from older versions, a damaged file set aside for
// a new one, and a day's rows replaced rather than added to.

#include "history/HistoryStore.h"
#include "racedata/FileIo.h"

#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>

namespace marovel {
namespace {

namespace fs = std::filesystem;

class HistoryStoreTest : public testing::Test {
protected:
    void SetUp() override
    {
        folder_ = test::uniqueTempFolder(std::string("history-store-") +
                                         testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path file() const { return folder_ / std::string(HistoryFileName); }
    std::vector<fs::path> brokenFiles() const
    {
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(folder_))
            if (e.path().filename().string().starts_with("history.sqlite.broken-"))
                found.push_back(e.path());
        return found;
    }
    long long count(std::string_view sql)
    {
        auto db = sql::Database::open(file());
        return db.scalar(sql);
    }

    fs::path folder_;
};

// A day of two races with a plan in each mode and a handful of outcomes.
StoredDayRows sampleRows(int popularityOfHorse1 = 1)
{
    StoredDayRows rows;
    for (int k = 0; k < 2; ++k) {
        StoredRace r;
        r.index = k;
        r.raceKey = "0520240601010" + std::to_string(k) + "2024060101";
        r.date = "2024-06-01";
        r.courseCode = "05";
        r.course = "中山";
        r.raceNumber = k + 1;
        r.fieldSize = 3;
        for (int h = 1; h <= 3; ++h)
            r.runners.push_back({h, "ホース" + std::to_string(k) + std::to_string(h), "逃げ", "同距離", "S", 5, 6, 11,
                                 h == 1 ? popularityOfHorse1 : h, "00035"});
        BetPlan plan;
        plan.picks = {1, 2, 3, 0, 0, 0};
        plan.quinellaCodes[0] = "010200";
        r.plans[0] = plan;
        plan.layout = BetLayout::SingleAxis;
        r.plans[1] = plan;
        rows.races.push_back(std::move(r));
    }
    rows.outcomes.push_back({"2024-05-12", "04", "ホース01", 2, 3, 14, 5, "ウィナー"});
    rows.outcomes.push_back({"2024-05-19", "04", "ホース02", 1, 1, 12, std::nullopt, "ホース01"});
    return rows;
}

// A new folder gets a history of the latest version, in WAL mode.
TEST_F(HistoryStoreTest, NewHistoryHasLatestSchema)
{
    {
        auto store = HistoryStore::open(folder_);
        ASSERT_TRUE(store) << store.error().message;
        EXPECT_TRUE(store->notice().empty());
    }
    auto db = sql::Database::open(file());
    EXPECT_EQ(db.scalar("PRAGMA user_version"), HistoryMigrations().back().version);
    auto mode = db.prepare("PRAGMA journal_mode");
    ASSERT_TRUE(mode.step());
    EXPECT_EQ(mode.text(0), "wal");
}

// A version-0 file (an empty database made by hand, as an earlier program left it) is migrated.
TEST_F(HistoryStoreTest, MigratesVersionZeroFile)
{
    {
        auto db = sql::Database::open(file());
        db.exec("CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('kept')");
    }
    auto store = HistoryStore::open(folder_);
    ASSERT_TRUE(store) << store.error().message;
    ASSERT_TRUE(store->storeDay("2024-06-01", "hb240601.lzh", "j240601.lzh", sampleRows()));
    EXPECT_EQ(count("PRAGMA user_version"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM notes"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM races"), 2);
}

// A version-1 file with a stored day gets a second migration (one more table entry) and keeps its
// rows; a migration runs once however often the file is opened.
TEST_F(HistoryStoreTest, AppliesLaterMigrationKeepingRows)
{
    {
        auto db = sql::Database::open(file());
        db.exec(HistoryMigrations()[0].sql);
        db.exec("PRAGMA user_version=1");
        db.exec("INSERT INTO days VALUES ('2024-06-01', 'hb240601.lzh', '', '2024-06-01 09:00:00', 1)");
    }
    std::vector<SchemaMigration> migrations(HistoryMigrations().begin(), HistoryMigrations().end());
    migrations.push_back({2, "ALTER TABLE days ADD COLUMN note TEXT NOT NULL DEFAULT ''"});
    for (int run = 0; run < 2; ++run) {
        auto db = sql::Database::open(file());
        MigrateSchema(db, migrations);
    }
    EXPECT_EQ(count("PRAGMA user_version"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM days WHERE note='' AND card_archive='hb240601.lzh'"), 1);

    // This program knows only version 1: it refuses the newer file and leaves it as it is.
    auto store = HistoryStore::open(folder_);
    ASSERT_FALSE(store);
    EXPECT_EQ(store.error().message, "履歴ファイル「" + utf8Name(file()) + "」は新しい版のMarovelで作られているため使えません。");
    EXPECT_TRUE(brokenFiles().empty());
    EXPECT_EQ(count("PRAGMA user_version"), 2);
}

// A file that is not a database is moved aside with its log files; a new history starts and says so once.
TEST_F(HistoryStoreTest, GarbageFileIsSetAside)
{
    const std::string garbage(5000, '\x5a');
    ASSERT_TRUE(writeFileAtomic(file(), garbage));
    ASSERT_TRUE(writeFileAtomic(folder_ / "history.sqlite-wal", "stale log"));

    auto store = HistoryStore::open(folder_);
    ASSERT_TRUE(store) << store.error().message;
    const auto broken = brokenFiles();
    const auto aside = std::ranges::find_if(broken, [&](const fs::path& p) { return readFile(p).value_or("") == garbage; });
    ASSERT_NE(aside, broken.end());
    // The stale log is gone with the damaged file (set aside, or dropped by SQLite): never replayed.
    EXPECT_NE(readFile(folder_ / "history.sqlite-wal").value_or(""), "stale log");
    EXPECT_EQ(store->notice(), "履歴ファイル「history.sqlite」が壊れていたため「" + aside->filename().string() +
                                   "」として残し、新しい履歴を始めました。");
    EXPECT_EQ(aside->filename().string().size(), std::string("history.sqlite.broken-YYYYMMDD-HHMMSS").size());
    ASSERT_TRUE(store->storeDay("2024-06-01", "hb240601.lzh", "", sampleRows()));
    EXPECT_EQ(store->days()->size(), 1u);

    auto again = HistoryStore::open(folder_);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->notice().empty());
}

// Damage found after the file opened (a page overwritten) is handled the same way at the next write.
TEST_F(HistoryStoreTest, DamageFoundInUseStartsOver)
{
    {
        auto store = HistoryStore::open(folder_);
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->storeDay("2024-06-01", "hb240601.lzh", "", sampleRows()));
    }
    {
        // Every page after the first overwritten: the header still reads as a database.
        std::fstream f(file(), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(4096);
        const std::string junk(static_cast<size_t>(fs::file_size(file())) - 4096, '\x33');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    auto store = HistoryStore::open(folder_);
    ASSERT_TRUE(store) << store.error().message;
    ASSERT_TRUE(store->storeDay("2024-06-02", "hb240602.lzh", "", sampleRows()));
    EXPECT_FALSE(store->notice().empty());
    EXPECT_FALSE(brokenFiles().empty());
    const auto days = store->days();
    ASSERT_TRUE(days);
    ASSERT_EQ(days->size(), 1u);
    EXPECT_EQ((*days)[0].day, "2024-06-02");
}

// A folder where the file cannot be made gives a message, and nothing is set aside.
TEST_F(HistoryStoreTest, UnusableFileFailsWithMessage)
{
    fs::create_directories(file());
    auto store = HistoryStore::open(folder_);
    ASSERT_FALSE(store);
    EXPECT_TRUE(store.error().message.starts_with("履歴ファイル「" + utf8Name(file()) + "」を使えません（"))
        << store.error().message;
    EXPECT_TRUE(brokenFiles().empty());
}

// Storing a day again replaces its rows; outcomes told again are not added twice.
TEST_F(HistoryStoreTest, DayStoredTwiceIsReplaced)
{
    auto store = HistoryStore::open(folder_);
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->storeDay("2024-06-01", "hb240601.lzh", "j240601.lzh", sampleRows()));
    ASSERT_TRUE(store->storeDay("2024-06-01", "hb240601.lzh", "j240601.lzh", sampleRows()));
    EXPECT_EQ(count("SELECT count(*) FROM days"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM races"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM runners"), 6);
    EXPECT_EQ(count("SELECT count(*) FROM plans"), 4);
    EXPECT_EQ(count("SELECT count(*) FROM outcomes"), 2);
    EXPECT_EQ(count("SELECT import_seq FROM days"), 2);  // the later import of its races
}

// An odds refresh replaces popularity and plans of the day and keeps races, outcomes and its order.
TEST_F(HistoryStoreTest, OddsRefreshKeepsRacesAndImportOrder)
{
    auto store = HistoryStore::open(folder_);
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->storeDay("2024-06-01", "hb240601.lzh", "", sampleRows()));
    StoredDayRows refreshed = sampleRows(7);
    refreshed.races[0].plans[0]->picks = {3, 2, 1, 0, 0, 0};
    ASSERT_TRUE(store->refreshOdds("2024-06-01", "j240601.lzh", refreshed));
    EXPECT_EQ(count("SELECT count(*) FROM runners WHERE horse=1 AND popularity=7"), 2);
    EXPECT_EQ(count("SELECT count(*) FROM runners"), 6);
    EXPECT_EQ(count("SELECT count(*) FROM outcomes"), 2);
    EXPECT_EQ(count("SELECT import_seq FROM days"), 1);
    const auto day = store->day("2024-06-01");
    ASSERT_TRUE(day && *day);
    EXPECT_EQ((*day)->oddsArchive, "j240601.lzh");
    const auto races = store->recordRaces("", "", PlanMode::Standard);
    ASSERT_TRUE(races);
    ASSERT_EQ(races->size(), 2u);
    EXPECT_EQ((*races)[0].plan->picks, (std::array<int, 6>{3, 2, 1, 0, 0, 0}));
}

// The record's races: within the dates, in card order, with the mode's plan and what later cards told.
TEST_F(HistoryStoreTest, RecordRacesJoinOutcomes)
{
    auto store = HistoryStore::open(folder_);
    ASSERT_TRUE(store);
    StoredDayRows earlier = sampleRows();
    for (auto& r : earlier.races)
        r.date = "2024-05-19", r.courseCode = "04";
    ASSERT_TRUE(store->storeDay("2024-05-19", "hb240519.lzh", "", earlier));
    ASSERT_TRUE(store->storeDay("2024-06-01", "hb240601.lzh", "", sampleRows()));

    const auto all = store->recordRaces("", "", PlanMode::Filter);
    ASSERT_TRUE(all);
    ASSERT_EQ(all->size(), 4u);
    const RecordRace& first = (*all)[0];
    EXPECT_EQ(first.day, "2024-05-19");
    EXPECT_EQ(first.raceIndex, 0);
    ASSERT_EQ(first.runners.size(), 3u);
    EXPECT_TRUE(first.runners[1].found);   // ホース02 won on 2024-05-19 at course 04
    EXPECT_EQ(first.runners[1].position, 1);
    EXPECT_EQ(first.runners[1].otherHorse, "ホース01");
    EXPECT_FALSE(first.runners[0].found);
    ASSERT_TRUE(first.plan);
    EXPECT_EQ(first.plan->layout, BetLayout::SingleAxis);
    EXPECT_EQ(first.plan->codes[0].substr(0, 12), "010200000000");
    EXPECT_EQ(first.plan->codes[2].size(), 360u);

    const auto june = store->recordRaces("2024-06-01", "2024-06-30", PlanMode::Standard);
    ASSERT_TRUE(june);
    ASSERT_EQ(june->size(), 2u);
    EXPECT_EQ((*june)[1].raceNumber, 2);
    EXPECT_EQ((*june)[1].plan->layout, BetLayout::Standard);
}

}  // namespace
}  // namespace marovel
