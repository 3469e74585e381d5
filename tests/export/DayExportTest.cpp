#include "SampleDayFixture.h"

#include "export/BulkFile.h"
#include "export/ExportNames.h"
#include "export/IndexFile.h"
#include "export/NyxFile.h"
#include "index/CourseTable.h"
#include "racedata/Cp932.h"
#include "racedata/FileIo.h"
#include "racedata/Numbers.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace marovel::test {
namespace {

// The lines of a written export file, decoded; every line must end in CR LF.
std::vector<std::string> readLines(const std::filesystem::path& file)
{
    const auto bytes = readFile(file);
    EXPECT_TRUE(bytes);
    if (!bytes || bytes->empty())
        return {};
    EXPECT_EQ(bytes->substr(bytes->size() - 2), "\r\n");
    std::vector<std::string> lines;
    for (const std::string_view line : splitLines(*bytes))
        lines.push_back(toUtf8(line));
    return lines;
}

int runnerCount(const RaceDayData& day, int race) { return day.runnerRange(race)->count; }

int runnersOfRaces(const RaceDayData& day, int races)
{
    int total = 0;
    for (int k = 0; k < races; ++k)
        total += runnerCount(day, k);
    return total;
}

std::vector<std::string> split(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1)
        fields.push_back(line.substr(start, comma - start));
    fields.push_back(line.substr(start));
    return fields;
}

using IndexFileTest = SampleDayTest;

// The whole day: the header, then one line per runner of every race with its total points.
TEST_F(IndexFileTest, OneLinePerRunnerOfTheDay)
{
    ASSERT_EQ(day().raceCount, 36);
    const auto file = output(DayFileName(day(), IndexFileExtension));
    const auto outcome = ExportIndexFile(file, day(), folder(), RaceModes{});
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->cancelled);
    EXPECT_EQ(outcome->racesDone, 36);
    const auto lines = readLines(file);
    ASSERT_EQ(lines.size(), 1u + runnersOfRaces(day(), 36));
    EXPECT_EQ(lines[0], "展開Ｐ");

    const auto race0 = ComputeRace(day(), 0, folder(), RaceModes{});
    ASSERT_TRUE(race0);
    const RecordView raceLine(day().raceLines[0]);
    for (int h = 1; h <= runnerCount(day(), 0); ++h) {
        const TBachu& runner = race0->runners[h - 1];
        const auto fields = split(lines[h]);
        ASSERT_EQ(fields.size(), 6u) << lines[h];
        EXPECT_EQ(fields[0], raceLine.text(layout::race::CourseCode));
        EXPECT_EQ(fields[1], raceLine.text(layout::race::RaceDate));
        EXPECT_EQ(fields[2], raceLine.text(layout::race::RaceNumber));
        EXPECT_EQ(fields[3], std::to_string(h));
        EXPECT_EQ(fields[4], runner.horseName);
        EXPECT_EQ(fields[5], runner.totalPoints == 0 ? "" : FormatOneDecimal(runner.totalPoints));
    }
}

// The offered names carry the yymmdd of the first race.
TEST_F(IndexFileTest, OfferedNames)
{
    const std::string yymmdd = MakeSampleDay(SampleOptions{}).dateYymmdd;
    EXPECT_EQ(DayFileName(day(), IndexFileExtension), "mv" + yymmdd + ".idx");
    EXPECT_EQ(DayFileName(day(), BulkFileExtension), "mv" + yymmdd + ".kmi");
    EXPECT_EQ(DayFileName(RaceDayData{}, ".idx"), "mv.idx");
}

// An abort pressed during the tenth race ends the walk after it; the file holds ten races.
TEST_F(IndexFileTest, CancelAfterTheTenthRaceKeepsTenRaces)
{
    std::vector<int> gauge;
    int served = 0;
    BatchHooks hooks;
    hooks.serveEvents = [&] { ++served; };
    hooks.progress = [&](int percent) { gauge.push_back(percent); };
    hooks.cancelRequested = [&] { return gauge.size() == 10; };
    const auto file = output("cancelled.idx");
    const auto outcome = ExportIndexFile(file, day(), folder(), RaceModes{}, hooks);
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->cancelled);
    EXPECT_EQ(outcome->racesDone, 10);
    EXPECT_EQ(served, 11);
    EXPECT_EQ(gauge, (std::vector<int>{3, 6, 8, 11, 14, 17, 19, 22, 25, 28}));
    EXPECT_EQ(readLines(file).size(), 1u + runnersOfRaces(day(), 10));
}

// A completed walk ends its gauge at 100.
TEST(BatchWalk, ProgressRounds)
{
    EXPECT_EQ(ProgressPercent(1, 36), 3);
    EXPECT_EQ(ProgressPercent(18, 36), 50);
    EXPECT_EQ(ProgressPercent(1, 8), 13);
    EXPECT_EQ(ProgressPercent(36, 36), 100);
}

// A race whose course table is missing writes its runners with an empty sixth field.
TEST_F(IndexFileTest, RaceWithoutCourseTableHasEmptyTotals)
{
    // The first race with its own table file and some points.
    int race = 0;
    std::string tableName;
    for (; race < day().raceCount; ++race) {
        const RaceInfo& info = day().races[race];
        tableName = CourseTableFileName(info.courseName, info.surfaceName, info.courseSideName, info.distanceText);
        const auto computed = ComputeRace(day(), race, folder(), RaceModes{});
        if (!tableName.empty() && tableName.find("SO") == std::string::npos && computed
            && std::ranges::any_of(computed->runners, [](const TBachu& r) { return r.totalPoints != 0; }))
            break;
    }
    ASSERT_LT(race, day().raceCount);
    const auto copy = copyOfDay("no-table");
    ASSERT_TRUE(std::filesystem::remove(copy / "Data" / tableName));

    const auto file = output("no-table.idx");
    ASSERT_TRUE(ExportIndexFile(file, day(), copy, RaceModes{}));
    const auto lines = readLines(file);
    const int first = 1 + runnersOfRaces(day(), race);
    for (int h = 0; h < runnerCount(day(), race); ++h)
        EXPECT_EQ(split(lines[first + h]).back(), "") << lines[first + h];
}

// The races of the day that use the table file of the given name, in race order.
std::vector<int> racesUsingTable(const RaceDayData& day, const std::string& name)
{
    std::vector<int> races;
    for (int k = 0; k < day.raceCount; ++k) {
        const RaceInfo& info = day.races[k];
        if (CourseTableFileName(info.courseName, info.surfaceName, info.courseSideName, info.distanceText) == name)
            races.push_back(k);
    }
    return races;
}

constexpr std::string_view SharedTable = "05D1200.dat";

// A malformed table does not stop the walk: its races are written without points, and the walk
// reports each of them, which the window turns into one message naming the file and its races.
TEST_F(IndexFileTest, MalformedTableIsReportedAfterTheWalk)
{
    const std::vector<int> races = racesUsingTable(day(), std::string(SharedTable));
    ASSERT_GE(races.size(), 2u);
    const auto copy = copyOfDay("bad-table");
    ASSERT_TRUE(writeFileAtomic(copy / "Data" / SharedTable, EncodeCourseTable(std::vector<std::string>(8, "1,2"))));

    const auto outcome = ExportIndexFile(output("bad-table.idx"), day(), copy, RaceModes{});
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->racesDone, day().raceCount);
    const std::string message = std::string(SharedTable) + "が不正です。処理を中止します。";
    std::vector<int> reported;
    std::string labels;
    for (const RaceMessage& m : outcome->raceMessages) {
        EXPECT_EQ(m.message, message);
        reported.push_back(m.race);
        labels += (labels.empty() ? "" : "、") + RaceLabel(day().races[m.race]);
    }
    EXPECT_EQ(reported, races);
    EXPECT_EQ(RaceLabel(day().races[races[0]]), "中山" + std::to_string(races[0] + 1) + "R");
    EXPECT_EQ(BatchReport(*outcome, day()), std::string(BatchReportHeading) + "\n" + message + "（" + labels + "）");

    const auto lines = readLines(output("bad-table.idx"));
    for (const int race : races)
        for (int h = 0; h < runnerCount(day(), race); ++h)
            EXPECT_EQ(split(lines[1 + runnersOfRaces(day(), race) + h]).back(), "");
    EXPECT_EQ(BatchReport(BatchOutcome{}, day()), "") << "a walk without messages reports nothing";
}

// The walk reads each table file once: a table spoilt after its first race was computed still
// serves the later races of the same walk, which come out as in an undisturbed export.
TEST_F(IndexFileTest, WalkReadsEachTableOnce)
{
    const std::vector<int> races = racesUsingTable(day(), std::string(SharedTable));
    ASSERT_GE(races.size(), 2u);
    const auto copy = copyOfDay("table-once");
    int served = 0;
    BatchHooks hooks;
    hooks.serveEvents = [&] {
        if (served++ == races[0] + 1) {
            ASSERT_TRUE(writeFileAtomic(copy / "Data" / SharedTable, EncodeCourseTable({"1,2"})));
        }
    };
    const auto outcome = ExportIndexFile(output("table-once.idx"), day(), copy, RaceModes{}, hooks);
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->raceMessages.empty());
    ASSERT_TRUE(ExportIndexFile(output("undisturbed.idx"), day(), folder(), RaceModes{}));
    EXPECT_EQ(readLines(output("table-once.idx")), readLines(output("undisturbed.idx")));
}

using BulkFileTest = SampleDayTest;

// Every race with picks contributes its rank line and its tickets; races without picks are missing.
TEST_F(BulkFileTest, BlocksOfTheRacesWithPicks)
{
    for (const bool filter : {false, true}) {
        const RaceModes modes{false, filter};
        const auto file = output(filter ? "bulk-filter.kmi" : "bulk.kmi");
        ASSERT_TRUE(ExportBulkFile(file, day(), folder(), modes));
        std::vector<std::string> expected;
        int withoutPicks = 0;
        for (int k = 0; k < day().raceCount; ++k) {
            const auto planned = ComputePlannedRace(day(), k, folder(), modes);
            ASSERT_TRUE(planned);
            const BetPlan& plan = planned->bets.plan;
            const auto block = NyxBetLines(day().raceLines[k], plan, true);
            withoutPicks += block.empty();
            if (!block.empty()) {
                EXPECT_EQ(block.front(), "'" + rankText(plan));
                EXPECT_EQ(block.size(), plan.layout == BetLayout::SingleAxis ? 71u : 80u);
            }
            expected.insert(expected.end(), block.begin(), block.end());
        }
        EXPECT_GT(withoutPicks, 0) << "the sample day has newcomer races";
        EXPECT_EQ(readLines(file), expected);
    }
}

}  // namespace
}  // namespace marovel::test
