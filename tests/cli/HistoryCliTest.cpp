// The history commands as a user runs them: an imported day listed by `days`, scored by
// `record`, brought back into the data folder by `open-day`, and the history rebuilt from its
// archives when damaged or by `history rebuild`.

#include "CliRunner.h"

#include "racedata/FileIo.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class HistoryCli : public marovel::test::CliFolderTest {
protected:
    void SetUp() override
    {
        CliFolderTest::SetUp();
        ASSERT_EQ(run("sample-archives " + file("arch") + " --seed 1 --races 3"), 0) << read("err.txt");
        card_ = read("out.txt").substr(0, read("out.txt").find('\n'));
        ASSERT_EQ(data("install-tables " + file("arch")), 0) << read("err.txt");
        ASSERT_EQ(data("import \"" + card_ + "\""), 0) << read("err.txt");
        ASSERT_EQ(read("out.txt"), "3\n");
        ASSERT_EQ(read("err.txt"), "");
    }
    int data(const std::string& args) { return run("--data-dir " + file("data") + " " + args); }
    nlohmann::json json() const { return nlohmann::json::parse(read("out.txt")); }

    std::string card_;
};

// `days` lists the imported day with its courses, races and how many outcomes are known.
TEST_F(HistoryCli, DaysListsTheImportedDay)
{
    ASSERT_EQ(data("days"), 0) << read("err.txt");
    EXPECT_TRUE(read("out.txt").starts_with("2026-12-13\t")) << read("out.txt");
    EXPECT_NE(read("out.txt").find("\t3レース\t結果判明 0レース\n"), std::string::npos) << read("out.txt");

    ASSERT_EQ(data("days --json"), 0) << read("err.txt");
    const auto days = json();
    ASSERT_EQ(days.size(), 1u);
    EXPECT_EQ(days[0]["date"], "2026-12-13");
    EXPECT_EQ(days[0]["races"], 3);
    EXPECT_EQ(days[0]["outcomesKnown"], 0);
    EXPECT_EQ(days[0]["cardArchive"], "hb261213.lzh");
    EXPECT_EQ(days[0]["oddsArchive"], "j261213.lzh");
    EXPECT_FALSE(days[0]["courses"].empty());

    // A folder that never had an import has no days.
    fs::create_directories(dir_ / "empty");
    ASSERT_EQ(run("--data-dir " + file("empty") + " days --json"), 0) << read("err.txt");
    EXPECT_EQ(json(), nlohmann::json::array());
}

// `record --json`: a summary and one object per stored race, with the fields other programs read.
TEST_F(HistoryCli, RecordJsonHasEveryRace)
{
    ASSERT_EQ(data("record --json"), 0) << read("err.txt");
    const auto doc = json();
    EXPECT_EQ(doc["summary"]["races"], 3);
    EXPECT_EQ(doc["summary"]["mode"], "standard");
    EXPECT_EQ(doc["summary"]["payoutsInData"], false);
    ASSERT_EQ(doc["races"].size(), 3u);
    const std::set<std::string> verdicts{"hit", "miss", "void", "unknown", "none"};
    for (size_t i = 0; i < 3; ++i) {
        const auto& race = doc["races"][i];
        EXPECT_EQ(race["date"], "2026-12-13");
        EXPECT_FALSE(race["course"].get<std::string>().empty());
        EXPECT_EQ(race["picks"].size(), 6u);
        for (const char* kind : {"quinella", "exacta", "trifecta"}) {
            EXPECT_TRUE(verdicts.contains(race[kind].get<std::string>())) << race.dump();
            EXPECT_NE(race[kind], "hit");  // nothing later tells this day's results yet
        }
    }
    EXPECT_EQ(doc["races"][0]["race"], 1);

    ASSERT_EQ(data("record --mode filter --from 2026-12-14 --json"), 0) << read("err.txt");
    EXPECT_EQ(json()["races"].size(), 0u);
    EXPECT_EQ(json()["summary"]["mode"], "filter");

    ASSERT_EQ(data("record"), 0) << read("err.txt");
    EXPECT_NE(read("out.txt").find("払戻金はデータにないため、回収率は出していません。"), std::string::npos);
    EXPECT_NE(read("out.txt").find("3連単\t"), std::string::npos);

    // Every rate with the races it is counted over; none known yet on a single day.
    const auto rates = doc["summary"]["rates"];
    for (const char* key : {"quinella", "exacta", "trifecta", "pick1Win", "pick1Top2", "pick1Top3", "favouriteWin",
                            "favouriteTop2", "favouriteTop3"})
        EXPECT_EQ(rates[key], (nlohmann::json{{"races", 0}, {"hits", 0}})) << key;

    // A date that is no date, or a range that ends before it starts, is a usage error.
    EXPECT_EQ(data("record --mode both"), 2);
    for (const char* range : {"--from 13/12/2026", "--from 2026-13-45", "--to 2026-02-30", "--from 2026-1-013",
                              "--from 2026-12-20 --to 2026-12-13"}) {
        EXPECT_EQ(data(std::string("record ") + range), 2) << range;
        EXPECT_EQ(read("out.txt"), "") << range;
        EXPECT_NE(read("err.txt"), "") << range;
    }
    EXPECT_EQ(data("record --from 2024-02-29 --to 2026-12-13"), 0) << read("err.txt");
}

// `open-day` brings the stored day back over whatever the folder holds now.
TEST_F(HistoryCli, OpenDayRestoresTheStoredDay)
{
    ASSERT_EQ(data("races"), 0);
    const std::string races = read("out.txt");
    ASSERT_EQ(run("sample " + file("data") + " --seed 9 --races 2 --force"), 0) << read("err.txt");
    ASSERT_EQ(data("races"), 0);
    ASSERT_NE(read("out.txt"), races);

    ASSERT_EQ(data("open-day 2026-12-13"), 0) << read("err.txt");
    EXPECT_EQ(read("out.txt"), "3\n");
    ASSERT_EQ(data("races"), 0);
    EXPECT_EQ(read("out.txt"), races);
    ASSERT_EQ(data("days --json"), 0);
    EXPECT_EQ(json().size(), 1u);

    EXPECT_EQ(data("open-day 2026-12-20"), 1);
    EXPECT_EQ(read("err.txt"), "2026-12-20のレースデータは履歴にありません。\n");
    EXPECT_EQ(data("open-day yesterday"), 2);
}

// A stored day whose kept copies are damaged or gone says which copy and what it means.
TEST_F(HistoryCli, OpenDayNamesTheKeptCopies)
{
    const fs::path kept = dir_ / "data" / "History";
    // Without the odds copy (nor odds of that day left in the folder) the day opens, every
    // popularity 0, and standard error says why.
    fs::remove(kept / "j261213.lzh");
    fs::remove(dir_ / "data" / "zyp_ods.uq2");
    ASSERT_EQ(data("open-day 2026-12-13"), 0) << read("err.txt");
    EXPECT_EQ(read("out.txt"), "3\n");
    EXPECT_NE(read("err.txt").find("オッズの書庫ファイル「" + (kept / "j261213.lzh").string() +
                                   "」が履歴に見つからないため、人気なしで開きました。\n"),
              std::string::npos)
        << read("err.txt");
    ASSERT_EQ(data("show 0 --json"), 0);
    const auto shown = json(); // a range-for over a temporary's member would outlive it
    for (const auto& runner : shown["runners"])
        EXPECT_EQ(runner["popularity"], 0) << runner.dump();

    // A damaged card copy is named, not taken for a file of the user's own.
    ASSERT_TRUE(marovel::writeFileAtomic(kept / "hb261213.lzh", std::string(512, 'x')));
    EXPECT_EQ(data("open-day 2026-12-13"), 1);
    EXPECT_EQ(read("err.txt"), "履歴に残した書庫ファイル「" + (kept / "hb261213.lzh").string() +
                                   "」が壊れているため、2026-12-13のレースデータを開けません。\n");
}

// A damaged history costs the import a warning on standard error, nothing more.
TEST_F(HistoryCli, DamagedHistoryIsAWarning)
{
    ASSERT_TRUE(marovel::writeFileAtomic(dir_ / "data" / "history.sqlite", std::string(2048, 'x')));
    ASSERT_EQ(data("import \"" + card_ + "\""), 0) << read("err.txt");
    EXPECT_EQ(read("out.txt"), "3\n");
    EXPECT_TRUE(read("err.txt").starts_with("履歴ファイル「history.sqlite」が壊れていたため「history.sqlite.broken-"))
        << read("err.txt");
    ASSERT_EQ(data("days"), 0);
    EXPECT_EQ(read("err.txt"), "");
    EXPECT_TRUE(read("out.txt").starts_with("2026-12-13\t"));
}

// An invented season of eleven days: the first ten imported into "season" (an undamaged twin
// copied beside it), the eleventh left for the test.
class DamagedHistoryCli : public HistoryCli {
protected:
    void SetUp() override
    {
        HistoryCli::SetUp();
        ASSERT_EQ(run("sample-season " + file("arch11") + " --days 11 --races 6 --seed 4"), 0) << read("err.txt");
        const std::string out = read("out.txt");
        // A card, then its odds, day by day.
        bool card = true;
        for (size_t at = 0, end; (end = out.find('\n', at)) != std::string::npos; at = end + 1, card = !card)
            if (card)
                cards_.push_back(out.substr(at, end - at));
        ASSERT_EQ(cards_.size(), 11u) << out;
        ASSERT_EQ(in("season", "install-tables " + file("arch11")), 0) << read("err.txt");
        for (size_t i = 0; i < 10; ++i)
            ASSERT_EQ(in("season", "import \"" + cards_[i] + "\""), 0) << read("err.txt");
        fs::copy(dir_ / "season", dir_ / "twin", fs::copy_options::recursive);
    }
    int in(const std::string& folder, const std::string& args)
    {
        return run("--data-dir " + file(folder) + " " + args);
    }
    // 32 KB overwritten in the middle of the history file, as a failing disk would.
    void damage(const std::string& folder)
    {
        const fs::path db = dir_ / folder / "history.sqlite";
        const auto size = fs::file_size(db);
        ASSERT_GT(size, 4u * 32768) << "the history is too small to damage in its middle";
        std::fstream f(db, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(size / 2 - 16384));
        const std::string junk(32768, '\xA5');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    // The stored days without the moment of their import, which a rebuild cannot keep.
    nlohmann::json daysOf(const std::string& folder)
    {
        EXPECT_EQ(in(folder, "days --json"), 0) << read("err.txt");
        auto days = json();
        for (auto& d : days)
            d.erase("importedAt");
        return days;
    }
    std::string recordOf(const std::string& folder)
    {
        EXPECT_EQ(in(folder, "record --json"), 0) << read("err.txt");
        return read("out.txt");
    }

    std::vector<std::string> cards_;
};

// The next import sets the damaged file aside, reads every kept archive back in date order and
// then keeps its own day: all eleven days, and the record of an undamaged history.
TEST_F(DamagedHistoryCli, NextImportRebuildsFromTheArchives)
{
    damage("season");
    ASSERT_EQ(in("season", "import \"" + cards_[10] + "\""), 0) << read("err.txt");
    const std::string said = read("err.txt");
    EXPECT_TRUE(said.starts_with("履歴ファイル「history.sqlite」が壊れていたため「history.sqlite.broken-")) << said;
    // Ten days when the open finds the damage; eleven when it shows only as the new day is written
    // (a write in the same second as the last close, where file times count whole seconds).
    EXPECT_TRUE(said.find("」として残し、書庫から作り直しました（10日分）。") != std::string::npos ||
                said.find("」として残し、書庫から作り直しました（11日分）。") != std::string::npos)
        << said;
    ASSERT_EQ(in("twin", "import \"" + cards_[10] + "\""), 0) << read("err.txt");
    EXPECT_EQ(read("err.txt"), "");

    const auto days = daysOf("season");
    EXPECT_EQ(days.size(), 11u);
    EXPECT_EQ(days, daysOf("twin"));
    EXPECT_EQ(recordOf("season"), recordOf("twin"));
}

// A read that meets the damage first heals the file the same way, before it lists anything.
TEST_F(DamagedHistoryCli, DaysRebuildsFromTheArchives)
{
    damage("season");
    const auto days = daysOf("season");
    EXPECT_NE(read("err.txt").find("書庫から作り直しました（10日分）。"), std::string::npos) << read("err.txt");
    EXPECT_EQ(days, daysOf("twin"));
    EXPECT_EQ(recordOf("season"), recordOf("twin"));
}

// `history rebuild` builds the file again from History/ and keeps the earlier one aside; with no
// archives to build from it refuses and leaves the file as it is.
TEST_F(DamagedHistoryCli, RebuildOnDemand)
{
    ASSERT_EQ(in("season", "history rebuild"), 0) << read("err.txt");
    EXPECT_EQ(read("out.txt"), "10\n");
    EXPECT_TRUE(read("err.txt").starts_with("これまでの履歴ファイルは「history.sqlite.before-rebuild-"))
        << read("err.txt");
    EXPECT_EQ(daysOf("season"), daysOf("twin"));
    EXPECT_EQ(recordOf("season"), recordOf("twin"));

    fs::remove_all(dir_ / "twin" / "History");
    const std::string before = marovel::readFile(dir_ / "twin" / "history.sqlite").value_or("");
    EXPECT_EQ(in("twin", "history rebuild"), 1);
    EXPECT_NE(read("err.txt").find("に書庫ファイルがないため、履歴を作り直せません。"), std::string::npos)
        << read("err.txt");
    EXPECT_EQ(marovel::readFile(dir_ / "twin" / "history.sqlite").value_or("-"), before);
    EXPECT_EQ(in("twin", "history"), 2); // a subcommand is required
}

}  // namespace
