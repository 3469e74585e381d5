// The history through the archive import: every imported day kept with its archives, an odds
// delivery refreshing its day, a later card scoring an earlier day's picks, a stored day opened
// again, a history that cannot be used never stopping the import, and the file healed from the
// archives it indexes.

#include "HistoryTestSupport.h"

#include "history/HistoryImport.h"
#include "racedata/DataFolder.h"
#include "racedata/FileIo.h"
#include "racedata/SampleArchives.h"
#include "racedata/SampleDay.h"

#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace marovel {
namespace {

namespace fs = std::filesystem;

class HistoryImportTest : public testing::Test {
protected:
    void SetUp() override
    {
        root_ = test::uniqueTempFolder(std::string("history-import-") +
                                       testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(data());
        dayA_ = MakeSampleDay({.seed = 1, .races = 3});
        archivesA_ = write(dayA_, "a");
        fs::copy(root_ / "a" / "Data", data() / "Data", fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path data() const { return root_ / "data"; }
    SampleArchivePaths write(const SampleDay& day, const std::string& folder, bool flatRate = false)
    {
        auto paths = WriteSampleArchives(day, root_ / folder, flatRate);
        EXPECT_TRUE(paths) << paths.error().message;
        return *paths;
    }
    static HistoryRepair repair() { return {ImportArchive}; }
    ImportResult import(const fs::path& archive)
    {
        auto r = ImportAndKeep(archive, data(), raceDay_, repair());
        EXPECT_TRUE(r) << r.error().message;
        return r.value_or(ImportResult{});
    }
    long long count(std::string_view sql)
    {
        auto db = sql::Database::open(data() / std::string(HistoryFileName));
        return db.scalar(sql);
    }
    std::vector<StoredDayInfo> days()
    {
        auto d = ReadStoredDays(data(), repair());
        EXPECT_TRUE(d) << d.error().message;
        return d ? d->days : std::vector<StoredDayInfo>{};
    }

    // The sample day on another date: its own date in the race lines, the keys and the names.
    static SampleDay onDate(SampleDay day, const std::string& yyyymmdd)
    {
        for (size_t k = 0; k < day.raceLines.size(); ++k) {
            test::putText(day.raceLines[k], layout::race::RaceDate, yyyymmdd);
            test::putText(day.oddsLines[k], layout::odds::RaceKey, day.raceLines[k].substr(0, 22));
        }
        day.dateYymmdd = yyyymmdd.substr(2);
        return day;
    }
    static SampleDay weekLater(SampleDay day) { return onDate(std::move(day), "20261220"); }
    // What a reader sees of the stored days, without the moment of their import.
    std::vector<std::string> dayLines()
    {
        std::vector<std::string> lines;
        for (const StoredDayInfo& d : days())
            lines.push_back(d.day + " " + d.cardArchive + " " + d.oddsArchive + " " + std::to_string(d.races) + " " +
                            std::to_string(d.runners) + " " + std::to_string(d.racesWithOutcomes));
        return lines;
    }

    fs::path root_;
    SampleDay dayA_;
    SampleArchivePaths archivesA_;
    RaceDayData raceDay_;
};

// A card import keeps both archives under History/ and the day's races, runners and plans.
TEST_F(HistoryImportTest, CardImportKeepsDayAndArchives)
{
    const ImportResult r = import(archivesA_.raceCard);
    EXPECT_EQ(r.notice, "");
    EXPECT_EQ(r.oddsArchive, archivesA_.odds);
    for (const fs::path& archive : {archivesA_.raceCard, archivesA_.odds})
        EXPECT_EQ(readFile(data() / "History" / archive.filename()).value_or(""), readFile(archive).value_or("-"));
    const auto stored = days();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].day, "2026-12-13");
    EXPECT_EQ(stored[0].cardArchive, "hb261213.lzh");
    EXPECT_EQ(stored[0].oddsArchive, "j261213.lzh");
    EXPECT_EQ(stored[0].races, 3);
    EXPECT_EQ(stored[0].runners, static_cast<int>(dayA_.horseLines.size()));
    EXPECT_EQ(count("SELECT count(*) FROM plans"), 6);
    EXPECT_EQ(count("SELECT count(*) FROM plans WHERE mode=0 AND substr(picks,1,2)<>'00'"),
              count("SELECT count(*) FROM plans WHERE mode=1 AND substr(picks,1,2)<>'00'"));
    EXPECT_GT(count("SELECT count(*) FROM runners WHERE popularity=1"), 0);
    EXPECT_GT(count("SELECT count(*) FROM outcomes"), 10);
}

// The flat-rate archives name the same day by their own names.
TEST_F(HistoryImportTest, FlatRateArchivesNameTheDay)
{
    const auto flat = write(dayA_, "flat", true);
    import(flat.raceCard);
    const auto stored = days();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].cardArchive, "uq3_hb261213.lzh");
    EXPECT_EQ(stored[0].oddsArchive, "uq3_jb261213.lzh");
    EXPECT_TRUE(fs::exists(data() / "History" / "uq3_jb261213.lzh"));
}

// The same day imported twice: one day, rows replaced, the archives replaced by the new copies.
TEST_F(HistoryImportTest, DayImportedTwiceIsNotDuplicated)
{
    import(archivesA_.raceCard);
    const long long runners = count("SELECT count(*) FROM runners");
    const long long outcomes = count("SELECT count(*) FROM outcomes");
    import(archivesA_.raceCard);
    EXPECT_EQ(days().size(), 1u);
    EXPECT_EQ(count("SELECT count(*) FROM races"), 3);
    EXPECT_EQ(count("SELECT count(*) FROM runners"), runners);
    EXPECT_EQ(count("SELECT count(*) FROM plans"), 6);
    EXPECT_EQ(count("SELECT count(*) FROM outcomes"), outcomes);
    EXPECT_EQ(count("SELECT import_seq FROM days"), 2);
}

// Odds imported on their own refresh the stored day's popularity and plans, nothing else.
TEST_F(HistoryImportTest, OddsOnlyImportRefreshesTheDay)
{
    fs::remove(archivesA_.odds);  // the card arrives without its odds
    import(archivesA_.raceCard);
    EXPECT_EQ(count("SELECT count(*) FROM runners WHERE popularity<>0"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM plans WHERE substr(picks,1,2)<>'00'"), 0);
    const long long seq = count("SELECT import_seq FROM days");

    const auto withOdds = write(dayA_, "odds");
    const ImportResult r = import(withOdds.odds);
    EXPECT_EQ(r.notice, "");
    EXPECT_EQ(days().size(), 1u);
    EXPECT_EQ(days()[0].oddsArchive, "j261213.lzh");
    EXPECT_EQ(count("SELECT count(*) FROM runners"), static_cast<long long>(dayA_.horseLines.size()));
    EXPECT_GT(count("SELECT count(*) FROM runners WHERE popularity=1"), 0);
    EXPECT_GT(count("SELECT count(*) FROM plans WHERE substr(picks,1,2)<>'00'"), 0);
    EXPECT_EQ(count("SELECT import_seq FROM days"), seq);
    EXPECT_TRUE(fs::exists(data() / "History" / "j261213.lzh"));

    // Odds of another day leave the stored day alone.
    SampleDay other = weekLater(dayA_);
    const auto otherOdds = write(other, "other");
    const long long popular = count("SELECT count(*) FROM runners WHERE popularity=1");
    import(otherOdds.odds);
    EXPECT_EQ(count("SELECT count(*) FROM runners WHERE popularity=1"), popular);
    EXPECT_EQ(days()[0].oddsArchive, "j261213.lzh");
}

// A later card's past runs tell the earlier day's results: the race is scored from them, the
// winner known only as the other horse of the placed runners' blocks.
TEST_F(HistoryImportTest, LaterCardScoresEarlierRace)
{
    import(archivesA_.raceCard);
    auto before = ReadTrackRecord(data(), "", "", PlanMode::Standard, repair());
    ASSERT_TRUE(before) << before.error().message;
    const auto planned = std::ranges::find_if(before->races, [](const RecordRace& r) { return r.plan && r.plan->picks[2] > 0; });
    ASSERT_NE(planned, before->races.end()) << "the sample day has no race with a plan";
    const RecordRace target = *planned;
    for (BetVerdict v : JudgeRace(target).bets)
        EXPECT_TRUE(v == BetVerdict::Unknown || v == BetVerdict::None);

    // The runners of that race (their horse lines) appear on a card a week later.
    SampleDay b = weekLater(MakeSampleDay({.seed = 2, .races = 3}));
    const RaceDayData& a = raceDay_;
    const auto range = a.runnerRange(target.raceIndex);
    ASSERT_TRUE(range);
    const std::string course = RecordView(std::string_view(a.raceLines[static_cast<size_t>(target.raceIndex)])).text(layout::race::CourseCode);
    const auto name = [&](int horse) { return a.runner(*range, horse).horse.trimmed(layout::horse::HorseName); };
    const auto& picks = target.plan->picks;
    int place = 2;
    for (int horse = 1; horse <= range->count; ++horse) {
        if (horse == picks[0])
            continue;  // the winner's own line is not on the later card
        const int position = horse == picks[1] ? 2 : horse == picks[2] ? 3 : 2 + (++place);
        std::string& line = b.horseLines[static_cast<size_t>(horse)];
        test::putText(line, layout::horse::HorseName, name(horse));
        test::putBlock(line, 0, {.course = course, .date = "20261213", .position = position, .otherHorse = name(picks[0])});
    }
    const auto archivesB = write(b, "b");
    import(archivesB.raceCard);

    auto after = ReadTrackRecord(data(), "2026-12-13", "2026-12-13", PlanMode::Standard, repair());
    ASSERT_TRUE(after) << after.error().message;
    ASSERT_EQ(after->races.size(), 3u);
    const auto at = static_cast<size_t>(target.raceIndex);
    EXPECT_EQ(after->verdicts[at].known.positionOf(picks[0]), 1);
    EXPECT_EQ(after->verdicts[at].known.positionOf(picks[1]), 2);
    for (BetVerdict v : after->verdicts[at].bets)
        EXPECT_EQ(v, BetVerdict::Hit);
    EXPECT_EQ(after->summary.pick1.wins, 1);
    const auto stored = days();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].racesWithOutcomes, 1);
    EXPECT_EQ(stored[1].day, "2026-12-20");
}

// Opening a stored day restores its files through the import and leaves the history as it was.
TEST_F(HistoryImportTest, OpenStoredDayRestoresIt)
{
    import(archivesA_.raceCard);
    const std::string raceFileA = readFile(data() / std::string(RaceFileName)).value_or("");
    const auto archivesB = write(weekLater(MakeSampleDay({.seed = 2, .races = 4})), "b");
    import(archivesB.raceCard);
    ASSERT_NE(readFile(data() / std::string(RaceFileName)).value_or(""), raceFileA);
    const auto storedBefore = days();

    RaceDayData opened;
    auto r = OpenStoredDay(data(), "2026-12-13", opened, repair());
    ASSERT_TRUE(r) << r.error().message;
    EXPECT_TRUE(r->hasRaces);
    EXPECT_EQ(opened.raceCount, 3);
    EXPECT_EQ(readFile(data() / std::string(RaceFileName)).value_or(""), raceFileA);
    EXPECT_FALSE(opened.matchingOddsLine(0).empty());
    const auto storedAfter = days();
    ASSERT_EQ(storedAfter.size(), 2u);
    EXPECT_EQ(storedAfter[0].importSeq, storedBefore[0].importSeq);
    EXPECT_EQ(storedAfter[0].importedAt, storedBefore[0].importedAt);

    auto missing = OpenStoredDay(data(), "2026-12-27", opened, repair());
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, "2026-12-27のレースデータは履歴にありません。");
    fs::remove(data() / "History" / "hb261213.lzh");
    auto gone = OpenStoredDay(data(), "2026-12-13", opened, repair());
    ASSERT_FALSE(gone);
    EXPECT_NE(gone.error().message.find("hb261213.lzh」が見つかりません。"), std::string::npos) << gone.error().message;
}

// A damaged history is set aside and the day recorded in a new one; the import goes through.
TEST_F(HistoryImportTest, DamagedHistoryIsSetAsideDuringImport)
{
    ASSERT_TRUE(writeFileAtomic(data() / std::string(HistoryFileName), std::string(3000, '\x01')));
    const ImportResult r = import(archivesA_.raceCard);
    EXPECT_TRUE(r.hasRaces);
    EXPECT_NE(r.notice.find("が壊れていたため「history.sqlite.broken-"), std::string::npos) << r.notice;
    EXPECT_EQ(days().size(), 1u);
}

// A history that cannot be opened at all costs the import nothing but a warning.
TEST_F(HistoryImportTest, UnusableHistoryWarnsOnly)
{
    fs::create_directories(data() / std::string(HistoryFileName));
    const ImportResult r = import(archivesA_.raceCard);
    EXPECT_TRUE(r.hasRaces);
    EXPECT_EQ(raceDay_.raceCount, 3);
    EXPECT_TRUE(r.notice.starts_with("履歴ファイル「")) << r.notice;
    EXPECT_TRUE(r.notice.ends_with("この取り込みは履歴に残りません。")) << r.notice;
}

// A file whose tables are not this version's is set aside like a damaged one and built again
// from the archives, instead of failing every later import with SQLite's own words.
TEST_F(HistoryImportTest, MismatchedTablesAreRebuilt)
{
    import(archivesA_.raceCard);
    const auto expected = dayLines();
    for (const char* change :
         {"DROP TABLE plans", "ALTER TABLE days RENAME COLUMN imported_at TO at", "PRAGMA user_version=0"}) {
        {
            auto db = sql::Database::open(data() / std::string(HistoryFileName));
            db.exec(change);
        }
        auto read = ReadStoredDays(data(), repair());
        ASSERT_TRUE(read) << change << ": " << read.error().message;
        EXPECT_NE(read->notice.find("の形式がこの版と合わないため「history.sqlite.broken-"), std::string::npos)
            << change << ": " << read->notice;
        EXPECT_EQ(dayLines(), expected) << change;
        const ImportResult again = import(archivesA_.raceCard);
        EXPECT_EQ(again.notice, "") << change;
    }
}

// A card kept under History/ whose rows never reached the file (a kill inside the history's
// write) is recorded on the next open, without touching the race day in the data folder.
TEST_F(HistoryImportTest, MissingDayIsRecordedOnNextOpen)
{
    import(archivesA_.raceCard);
    const std::string raceFile = readFile(data() / std::string(RaceFileName)).value_or("");
    const auto archivesB = write(weekLater(MakeSampleDay({.seed = 2, .races = 4})), "b");
    for (const fs::path& archive : {archivesB.raceCard, archivesB.odds})
        fs::copy_file(archive, data() / "History" / archive.filename());

    auto read = ReadStoredDays(data(), repair());
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(read->notice, "履歴になかった開催日（2026-12-20）を書庫から記録しました。");
    ASSERT_EQ(read->days.size(), 2u);
    EXPECT_EQ(read->days[1].races, 4);
    EXPECT_EQ(read->days[1].oddsArchive, "j261220.lzh");
    EXPECT_EQ(readFile(data() / std::string(RaceFileName)).value_or(""), raceFile);
    EXPECT_FALSE(fs::exists(data() / ".history-rebuild"));
    // Recorded once: the next read has nothing to say.
    EXPECT_EQ(ReadStoredDays(data(), repair())->notice, "");
}

// Reading never waits for an import that holds the data folder.
TEST_F(HistoryImportTest, ReadsDoNotWaitForTheImportLock)
{
    import(archivesA_.raceCard);
    auto lock = OpenDataFolder(data());
    ASSERT_TRUE(lock) << lock.error().message;
    auto stored = ReadStoredDays(data(), repair());
    ASSERT_TRUE(stored) << stored.error().message;
    EXPECT_EQ(stored->days.size(), 1u);
    auto record = ReadTrackRecord(data(), "", "", PlanMode::Standard, repair());
    ASSERT_TRUE(record) << record.error().message;
    EXPECT_EQ(record->races.size(), 3u);
}

// Damage in the middle of a ten-day file: the next import rebuilds it from History/ in date
// order and adds its own day, so that the history equals one that was never damaged.
TEST_F(HistoryImportTest, DamagedMiddleIsRebuiltFromTheArchives)
{
    std::vector<SampleArchivePaths> season;
    for (int i = 0; i < 11; ++i)
        season.push_back(write(onDate(MakeSampleDay({.seed = static_cast<std::uint32_t>(i + 1), .races = 8}),
                                      "202612" + std::to_string(10 + i)),
                               "d" + std::to_string(i)));
    for (int i = 0; i < 10; ++i)
        import(season[static_cast<size_t>(i)].raceCard);
    const fs::path twin = root_ / "twin";
    fs::copy(data(), twin, fs::copy_options::recursive);

    const fs::path file = data() / std::string(HistoryFileName);
    std::string bytes = readFile(file).value_or("");
    ASSERT_GT(bytes.size(), 4u * 32768);
    bytes.replace(bytes.size() / 2 - 16384, 32768, std::string(32768, '\xA5'));
    ASSERT_TRUE(writeFileAtomic(file, bytes));

    const ImportResult r = import(season[10].raceCard);
    EXPECT_TRUE(r.notice.starts_with("履歴ファイル「history.sqlite」が壊れていたため「history.sqlite.broken-"))
        << r.notice;
    // Ten days when the open finds the damage; eleven when it shows only as the new day is written
    // (a write in the same second as the last close, where file times count whole seconds).
    EXPECT_TRUE(r.notice.ends_with("」として残し、書庫から作り直しました（10日分）。") ||
                r.notice.ends_with("」として残し、書庫から作り直しました（11日分）。"))
        << r.notice;
    const auto healed = dayLines();
    EXPECT_EQ(healed.size(), 11u);
    auto healedRecord = ReadTrackRecord(data(), "", "", PlanMode::Standard, repair());

    RaceDayData other;
    ASSERT_TRUE(ImportAndKeep(season[10].raceCard, twin, other, repair()));
    fs::remove_all(data());
    fs::rename(twin, data());
    EXPECT_EQ(dayLines(), healed);
    auto record = ReadTrackRecord(data(), "", "", PlanMode::Standard, repair());
    ASSERT_TRUE(healedRecord && record);
    ASSERT_EQ(healedRecord->races.size(), record->races.size());
    for (size_t i = 0; i < record->races.size(); ++i) {
        EXPECT_EQ(healedRecord->races[i].raceKey, record->races[i].raceKey);
        EXPECT_EQ(healedRecord->verdicts[i].bets, record->verdicts[i].bets) << record->races[i].raceKey;
    }
    EXPECT_EQ(healedRecord->summary.racesWithOutcomes, record->summary.racesWithOutcomes);
}

// On demand: the earlier file kept aside, the same days built again; never without archives.
TEST_F(HistoryImportTest, RebuildOnDemand)
{
    import(archivesA_.raceCard);
    import(write(weekLater(MakeSampleDay({.seed = 2, .races = 4})), "b").raceCard);
    const auto expected = dayLines();
    auto rebuilt = RebuildHistory(data(), repair());
    ASSERT_TRUE(rebuilt) << rebuilt.error().message;
    EXPECT_EQ(rebuilt->days, 2);
    EXPECT_EQ(rebuilt->notice, "");
    EXPECT_TRUE(utf8Name(rebuilt->setAside.filename()).starts_with("history.sqlite.before-rebuild-"));
    EXPECT_TRUE(fs::exists(rebuilt->setAside));
    EXPECT_EQ(dayLines(), expected);

    fs::remove_all(data() / "History");
    EXPECT_FALSE(RebuildHistory(data(), repair()));
    EXPECT_EQ(dayLines(), expected);
}

}  // namespace
}  // namespace marovel
