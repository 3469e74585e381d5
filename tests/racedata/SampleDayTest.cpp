#include "common/TempFolder.h"
#include "racedata/SampleDay.h"

#include "index/CourseTable.h"
#include "index/DevelopmentMap.h"
#include "index/RaceComputation.h"
#include "racedata/Cp932.h"
#include "racedata/FileIo.h"
#include "racedata/RaceDay.h"
#include "racedata/ZypHen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>

namespace marovel {
namespace {
namespace fs = std::filesystem;
namespace race = layout::race;
namespace past = layout::past;

// The default sample day, written once and read back through LoadDataSet.
class SampleDayTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sample_ = new SampleDay(MakeSampleDay(SampleOptions{}));
        folder_ = marovel::test::uniqueTempFolder("racedata-sample-day");
        fs::remove_all(folder_);
        ASSERT_TRUE(WriteSampleDay(*sample_, folder_));
        day_ = new RaceDayData;
        ASSERT_TRUE(LoadDataSet(*day_, folder_));
    }
    static void TearDownTestSuite()
    {
        delete day_;
        delete sample_;
        fs::remove_all(folder_);
    }
    static const SampleDay& sample() { return *sample_; }
    static const RaceDayData& day() { return *day_; }

    // Every past-run block of every runner of the day that holds a run.
    static void forEachRun(const std::function<void(const PastRun&)>& visit)
    {
        for (size_t i = 0; i < sample().horseLines.size(); ++i)
            for (int j = 0; j < layout::horse::PastRunCount; ++j)
                if (const PastRun run(day().horseLines[i], j); ZypHen::CourseNameOf(run.raw(past::CourseCode)) != "----")
                    visit(run);
    }

    static inline SampleDay* sample_ = nullptr;
    static inline RaceDayData* day_ = nullptr;
    static inline fs::path folder_;
};

// What was written is what LoadDataSet reads: the same lines, CR LF ended, of the layouts' lengths.
TEST_F(SampleDayTest, ReadsBackWhatItWrote)
{
    ASSERT_EQ(day().raceCount, 36);
    EXPECT_EQ(day().droppedLines, 0);
    for (size_t k = 0; k < sample().raceLines.size(); ++k) {
        EXPECT_EQ(day().raceLines[k], sample().raceLines[k]);
        EXPECT_EQ(day().raceLines[k].size(), static_cast<size_t>(race::ConvertedLength));
        EXPECT_EQ(day().oddsLines[k], sample().oddsLines[k]);
        EXPECT_EQ(day().matchingOddsLine(static_cast<int>(k)), sample().oddsLines[k]);
    }
    ASSERT_EQ(sample().entryLines.size(), sample().horseLines.size());
    for (size_t i = 0; i < sample().entryLines.size(); ++i) {
        EXPECT_EQ(day().entryLines[i], sample().entryLines[i]);
        EXPECT_EQ(day().horseLines[i].size(), static_cast<size_t>(layout::horse::Length));
    }
    const std::string raceFile = readFile(folder_ / std::string(RaceFileName)).value();
    EXPECT_TRUE(raceFile.ends_with("\r\n"));
    EXPECT_EQ(splitLines(raceFile).size(), 36u);
    const std::string readme = readFile(folder_ / "README.txt").value();
    EXPECT_NE(readme.find("invented"), std::string::npos);
    EXPECT_EQ(sample().dateYymmdd, "261213");
}

// The runner counts join the files: every runner's entry and horse lines name the same horse, and
// the counts add up to the lines written.
TEST_F(SampleDayTest, RunnerCountsJoinEntriesAndHorses)
{
    int total = 0;
    std::set<std::string> names;
    for (int k = 0; k < day().raceCount; ++k) {
        const RunnerRange range = day().runnerRange(k).value();
        EXPECT_EQ(range.first, total);
        EXPECT_GE(range.count, 5);
        EXPECT_LE(range.count, 18);
        total += range.count;
        for (int h = 1; h <= range.count; ++h) {
            const RunnerInfo r = day().runner(range, h);
            EXPECT_EQ(r.entry.trimmed(layout::entry::HorseName), r.horse.trimmed(layout::horse::HorseName));
            EXPECT_EQ(r.entry.raw(race::RaceKey), day().raceLines[static_cast<size_t>(k)].substr(0, 22));
            EXPECT_TRUE(r.entry.strictInteger(layout::entry::WeightCarried).has_value());
            EXPECT_TRUE(r.horse.strictInteger(layout::horse::PrizePartOne).has_value());
            // The grid shows the rider after the weight carried.
            EXPECT_EQ(r.entry.trimmed(layout::entry::ShownName), r.entry.trimmed(layout::entry::Jockey));
            names.insert(r.entry.trimmed(layout::entry::HorseName));
        }
    }
    EXPECT_EQ(total, static_cast<int>(sample().entryLines.size()));
    EXPECT_EQ(names.size(), sample().entryLines.size()) << "horse names are unique";
}

// The day shows graded races in every form, a jump race, newcomers and a course table for every
// flat race (the outer-course files included).
TEST_F(SampleDayTest, CardCoversTheRaceKinds)
{
    std::multiset<std::string> grades, surfaces;
    for (int k = 0; k < day().raceCount; ++k) {
        const RaceInfo& info = day().races[static_cast<size_t>(k)];
        grades.insert(info.gradeLabel);
        surfaces.insert(info.surfaceName);
        const std::string table = CourseTableFileName(info.courseName, info.surfaceName, info.courseSideName, info.distanceText);
        EXPECT_EQ(table.empty(), info.surfaceName == "障") << info.menuCaption;
        if (!table.empty()) {
            EXPECT_TRUE(fs::exists(folder_ / "Data" / table)) << table;
        }
    }
    for (const char* g : {"G1", "G3", "Jpn(G3)", "新馬", "未勝利"})
        EXPECT_TRUE(grades.contains(g)) << g;
    EXPECT_GE(surfaces.count("障"), 1u);
    EXPECT_GE(surfaces.count("芝"), 10u);
    EXPECT_GE(surfaces.count("ダ"), 10u);
    EXPECT_TRUE(fs::exists(folder_ / "Data" / "01SO1600.dat"));
}

// The past runs hold the cases the analysis and the cells treat specially.
TEST_F(SampleDayTest, PastRunsCoverTheSpecialCases)
{
    std::map<std::string, int> seen;
    forEachRun([&](const PastRun& run) {
        const int finish = run.integer(past::FinishingPosition);
        const int course = run.integer(past::CourseCode);
        seen["local course"] += course >= 10;
        seen["jump race"] += run.raw(past::ObstacleFlag) == "1";
        seen["graded"] += run.raw(past::GradeCode) != " ";
        seen["winner"] += finish == 1;
        seen["stopped"] += finish >= 31 && finish <= 35;
        seen["margin 998"] += run.raw(past::Margin) == "998";
        seen["blank margin with a time"] += run.raw(past::Margin) == "   " && run.raw(past::FinishingTime) != "    ";
        seen["corner stop code"] += run.integer(past::Corner4) >= 30 && run.integer(past::Corner4) <= 35;
        seen["corner 40+ form"] += run.integer(past::Corner4) > 40 || run.integer(past::Corner3) > 40;
        seen["empty corner 40"] += run.raw(past::Corner1) == "40";
        seen["short race without early corners"] += run.raw(past::Corner1) == "00" || run.raw(past::Corner1) == "  ";
    });
    for (const auto& [what, count] : seen)
        EXPECT_GT(count, 0) << what;
    EXPECT_EQ(seen.size(), 11u);
}

// Past runs carry a race name only where such a race has one: every open race, some races of the
// conditions classes, never a newcomers' or maiden race. So the first line of every past-run cell
// keeps its fixed 35 bytes and ends in the popularity's 人.
TEST_F(SampleDayTest, PastRunsNameOnlyNamedRaces)
{
    std::map<std::string, std::pair<int, int>> byClass;  // class code: runs with a name, all runs
    forEachRun([&](const PastRun& run) {
        auto& [named, all] = byClass[std::string(run.raw(past::ClassCode))];
        named += !run.trimmed(past::RaceName).empty();
        ++all;
    });
    EXPECT_EQ(byClass["00001"].first, 0);
    EXPECT_EQ(byClass["00003"].first, 0);
    EXPECT_GT(byClass["00003"].second, 50);
    EXPECT_EQ(byClass["00004"].first, byClass["00004"].second);
    EXPECT_GT(byClass["00004"].second, 0);
    for (const char* conditions : {"05000", "10000", "16000"}) {
        EXPECT_GT(byClass[conditions].first, 0) << conditions;
        EXPECT_LT(byClass[conditions].first, byClass[conditions].second) << conditions;
    }

    int cells = 0;
    for (int k = 0; k < day().raceCount; ++k) {
        const auto computed = ComputeRace(day(), k, folder_, RaceModes{});
        ASSERT_TRUE(computed.has_value());
        for (const TBachu& runner : computed->runners)
            for (const std::string& cell : runner.cells) {
                if (cell.empty())
                    continue;
                ++cells;
                const std::string lineOne = cell.substr(0, cell.find("<BR>"));
                EXPECT_EQ(cp932Width(lineOne), 35u) << lineOne;
                EXPECT_TRUE(lineOne.ends_with("人")) << lineOne;
            }
    }
    EXPECT_GT(cells, 500);
}

// Computed as the main window does, the day shows every type, front-runner longshots, races with
// three or more front-runners, horses with fewer than five runs and forecast odds with ties.
TEST_F(SampleDayTest, AnalysisFindsEveryFeature)
{
    std::map<std::string, int> types;
    int manyFrontRunners = 0, longshots = 0, tiedRaces = 0, noOdds = 0, noStyle = 0;
    for (int k = 0; k < day().raceCount; ++k) {
        const auto computed = ComputeRace(day(), k, folder_, RaceModes{});
        ASSERT_TRUE(computed.has_value()) << computed.error().message;
        manyFrontRunners += computed->frontRunnerCount >= 3;
        std::set<int> ranks;
        bool tie = false;
        for (const OddsRow& row : computed->odds)
            tie = !ranks.insert(row.rank).second || tie;
        tiedRaces += tie;
        for (int h = 1; h <= static_cast<int>(computed->runners.size()); ++h) {
            const std::string odds = RecordView(day().oddsLines[static_cast<size_t>(k)]).trimmed(layout::odds::winOdds(h));
            noOdds += odds == "*" || odds == "-";
        }
        for (const TBachu& r : computed->runners) {
            ++types[r.type];
            longshots += r.nigeana;
            noStyle += r.style.empty();
        }
        EXPECT_EQ(computed->courseTable.loaded, computed->info.surfaceName != "障") << computed->info.menuCaption;
    }
    EXPECT_GE(manyFrontRunners, 5);
    EXPECT_GE(longshots, 5);
    EXPECT_GE(tiedRaces, 3);
    EXPECT_GE(noOdds, 3);
    EXPECT_GT(noStyle, 0) << "newcomers have no style";
    for (const char* t : {"SS", "S", "M", "D"})
        EXPECT_GE(types[t], 20) << t;
}

// Like the real tables, the sample's give points on the development map's plane, so that every
// runner is drawn where its figures are; and each course's card opens on a flat race with its
// table, the jump races coming mid-card.
TEST_F(SampleDayTest, PointsStayOnTheMapAndCardsOpenFlat)
{
    std::map<std::string, int> firstRaceOf;  // course name: race number
    for (int k = 0; k < day().raceCount; ++k) {
        const auto computed = ComputeRace(day(), k, folder_, RaceModes{});
        ASSERT_TRUE(computed.has_value()) << computed.error().message;
        for (const TBachu& r : computed->runners) {
            EXPECT_GE(r.winPoints, 0) << computed->info.menuCaption;
            EXPECT_LE(r.winPoints, MapShownMax) << computed->info.menuCaption;
            EXPECT_GE(r.recoveryPoints, 0) << computed->info.menuCaption;
            EXPECT_LE(r.recoveryPoints, MapShownMax) << computed->info.menuCaption;
        }
        for (const MapPoint& p : BuildMapModel(computed->runners, MapMode::Point).points)
            EXPECT_FALSE(p.offScale()) << computed->info.menuCaption << " horse " << p.horse;
        const RaceInfo& info = computed->info;
        const int number = RecordView(day().raceLines[static_cast<size_t>(k)]).integer(race::RaceNumber);
        if (info.surfaceName == "障") {
            EXPECT_GT(number, 2) << info.menuCaption;
            EXPECT_LT(number, 10) << info.menuCaption;
        }
        if (!firstRaceOf.contains(info.courseName)) {
            firstRaceOf[info.courseName] = number;
            EXPECT_TRUE(computed->courseTable.loaded) << info.menuCaption;
        }
    }
    EXPECT_EQ(firstRaceOf.size(), 3u);
}

// The same seed gives the same day byte for byte; another seed another day; the race count is honoured.
TEST(SampleDayOptions, SeedAndRaceCount)
{
    const SampleDay a = MakeSampleDay({.seed = 7, .races = 36});
    const SampleDay b = MakeSampleDay({.seed = 7, .races = 36});
    EXPECT_EQ(a.raceLines, b.raceLines);
    EXPECT_EQ(a.horseLines, b.horseLines);
    EXPECT_EQ(a.courseTables, b.courseTables);
    EXPECT_NE(MakeSampleDay({.seed = 8, .races = 36}).horseLines, a.horseLines);
    for (int races : {1, 5, 39}) {
        const SampleDay d = MakeSampleDay({.seed = 1, .races = races});
        EXPECT_EQ(d.raceLines.size(), static_cast<size_t>(races));
        EXPECT_EQ(d.oddsLines.size(), static_cast<size_t>(races));
    }
}

}  // namespace
}  // namespace marovel
