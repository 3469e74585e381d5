// Outcomes read from past-run blocks: which blocks tell one, and what they tell.

#include "HistoryTestSupport.h"

#include "history/PastOutcome.h"
#include "history/StoredDay.h"
#include "racedata/FileIo.h"
#include "racedata/SampleDay.h"

#include "common/TempFolder.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace marovel {
namespace {

using test::BlockValues;

// One parameterised case: the name becomes the test's suffix, the block holds the values written
// into the line, and expected is the outcome the block should tell, or nullopt when it tells none.
struct BlockCase {
    std::string name;
    BlockValues block;
    std::optional<PastOutcome> expected;
};

// gtest prints a failing parameter through this, so a failure shows the case name rather than the
// struct's bytes.
std::ostream& operator<<(std::ostream& os, const BlockCase& c) { return os << c.name; }

// Builds the expected outcome in the brace order date, course, horse name, position, popularity,
// field, margin, other horse. The name is fixed to the one each case writes into the line, so a
// case states only the block's own fields.
PastOutcome outcome(std::string date, std::string course, int position, int popularity, int field,
                    std::optional<int> margin, std::string other)
{
    return {std::move(date), std::move(course), "テストホース", position, popularity, field, margin, std::move(other)};
}

class OutcomeOfBlockTest : public testing::TestWithParam<BlockCase> {};

// Each case writes one block (the second, so that block offsets are exercised) and reads it back.
TEST_P(OutcomeOfBlockTest, ReadsWhatTheBlockTells)
{
    // The line starts as spaces at the full horse-line length, so any field not put reads blank.
    std::string line(layout::horse::Length, ' ');
    test::putText(line, layout::horse::HorseName, "テストホース");
    // Block index 1 is written here and must match the index given to PastRun below.
    test::putBlock(line, 1, GetParam().block);
    // The name passed matches the one written, so only the block's values decide the result.
    EXPECT_EQ(OutcomeOfBlock(PastRun(line, 1), "テストホース"), GetParam().expected);
}

// Starts from BlockValues' defaults and applies one change. The defaults are what the Placed case
// expects: date 2024-06-01, course 05, position 3, popularity 5, field 16, margin 4 and other
// horse ウィナーズサークル.
BlockValues with(auto change)
{
    BlockValues v;
    change(v);
    return v;
}

// Position codes 31 to 35 and 0 come back as written, with popularity as given. Margins 998 and -1
// come back as no margin, while Disqualified keeps the default 4. A blank, spaced or impossible
// date, and a blank course or course 85 or 48, tell nothing. Test names come from info.param.name,
// so they must stay valid gtest identifiers.
INSTANTIATE_TEST_SUITE_P(
    Blocks, OutcomeOfBlockTest,
    testing::Values(
        BlockCase{"Placed", {}, outcome("2024-06-01", "05", 3, 5, 16, 4, "ウィナーズサークル")},
        BlockCase{"WinnerNamesRunnerUp", with([](BlockValues& v) { v.position = 1; v.popularity = 1; v.margin = 2; v.otherHorse = "セカンドベスト"; }),
                  outcome("2024-06-01", "05", 1, 1, 16, 2, "セカンドベスト")},
        BlockCase{"Fell", with([](BlockValues& v) { v.position = 31; v.margin = 998; }),
                  outcome("2024-06-01", "05", 31, 5, 16, std::nullopt, "ウィナーズサークル")},
        BlockCase{"Disqualified", with([](BlockValues& v) { v.position = 32; }),
                  outcome("2024-06-01", "05", 32, 5, 16, 4, "ウィナーズサークル")},
        BlockCase{"Stopped", with([](BlockValues& v) { v.position = 33; v.margin = -1; }),
                  outcome("2024-06-01", "05", 33, 5, 16, std::nullopt, "ウィナーズサークル")},
        BlockCase{"ScratchedKeepsItsCode", with([](BlockValues& v) { v.position = 34; v.popularity = 34; v.margin = -1; }),
                  outcome("2024-06-01", "05", 34, 34, 16, std::nullopt, "ウィナーズサークル")},
        BlockCase{"Excluded", with([](BlockValues& v) { v.position = 35; v.popularity = 35; v.margin = -1; }),
                  outcome("2024-06-01", "05", 35, 35, 16, std::nullopt, "ウィナーズサークル")},
        BlockCase{"NoPositionStillStored", with([](BlockValues& v) { v.position = 0; }),
                  outcome("2024-06-01", "05", 0, 5, 16, 4, "ウィナーズサークル")},
        BlockCase{"LocalCourseIsKnown", with([](BlockValues& v) { v.course = "10"; }),
                  outcome("2024-06-01", "10", 3, 5, 16, 4, "ウィナーズサークル")},
        BlockCase{"NoOtherHorse", with([](BlockValues& v) { v.otherHorse = ""; }),
                  outcome("2024-06-01", "05", 3, 5, 16, 4, "")},
        BlockCase{"BlankDate", with([](BlockValues& v) { v.date = ""; }), std::nullopt},
        BlockCase{"SpaceInDate", with([](BlockValues& v) { v.date = "2024 601"; }), std::nullopt},
        BlockCase{"NoSuchDate", with([](BlockValues& v) { v.date = "20240231"; }), std::nullopt},
        BlockCase{"CourseOutsideTable", with([](BlockValues& v) { v.course = "85"; }), std::nullopt},
        BlockCase{"CourseWithEmptyName", with([](BlockValues& v) { v.course = "48"; }), std::nullopt},
        BlockCase{"BlankCourse", with([](BlockValues& v) { v.course = ""; }), std::nullopt}),
    [](const auto& info) { return info.param.name; });

// A block needs the horse's name to be a key.
TEST(OutcomeOfBlock, NamelessHorseTellsNothing)
{
    std::string line(layout::horse::Length, ' ');
    // Block 0 holds every default, which on its own tells an outcome; only the empty name below
    // makes it tell nothing.
    test::putBlock(line, 0, {});
    EXPECT_FALSE(OutcomeOfBlock(PastRun(line, 0), ""));
}

// A whole day: every telling block of every runner, and a horse that stands on the card twice
// (Saturday's race and Sunday's graded race of an hz card) gives its blocks once.
TEST(OutcomesOfDay, EachDateCourseAndHorseOnce)
{
    SampleDay sample = MakeSampleDay({.seed = 3, .races = 4});
    // Copies runner 2's line over runner 20's, so one horse stands twice with identical blocks and
    // the same keys.
    sample.horseLines[20] = sample.horseLines[2];
    const auto folder = test::uniqueTempFolder("outcomes-of-day");
    // Clears anything left by an earlier run before writing. A failed ASSERT below returns before
    // the removal at the end.
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(WriteSampleDay(sample, folder));
    RaceDayData day;
    ASSERT_TRUE(LoadDataSet(day, folder));
    std::filesystem::remove_all(folder);

    // The expected keys are built straight from the lines with OutcomeOfBlock. The set collapses
    // the copied horse's keys to one each.
    std::set<std::tuple<std::string, std::string, std::string>> expected;
    for (const std::string& line : sample.horseLines) {
        const std::string name = RecordView(line).trimmed(layout::horse::HorseName);
        for (int j = 0; j < layout::horse::PastRunCount; ++j)
            if (const auto o = OutcomeOfBlock(PastRun(line, j), name))
                expected.insert({o->date, o->courseCode, o->horseName});
    }
    // Guards against a sample so sparse that an equal comparison would prove little.
    ASSERT_GT(expected.size(), 20u);
    const auto outcomes = OutcomesOfDay(day);
    std::set<std::tuple<std::string, std::string, std::string>> keys;
    for (const PastOutcome& o : outcomes)
        keys.insert({o.date, o.courseCode, o.horseName});
    // A key set as large as the list means no date, course and horse key appears twice in
    // OutcomesOfDay's result.
    EXPECT_EQ(keys.size(), outcomes.size()) << "a key stored twice";
    EXPECT_EQ(keys, expected);
}

// The stored day's name comes from the card archive's name, else from the first race's date.
TEST(StoredDayName, FromArchiveNameElseRaceDate)
{
    const auto folder = test::uniqueTempFolder("stored-day-name");
    std::filesystem::remove_all(folder);
    const SampleDay sample = MakeSampleDay({.seed = 1, .races = 2});
    ASSERT_TRUE(WriteSampleDay(sample, folder));
    RaceDayData day;
    ASSERT_TRUE(LoadDataSet(day, folder));
    std::filesystem::remove_all(folder);
    // Dereferences IsoDate directly, relying on the sample's first race carrying a valid date.
    const std::string raceDate = *IsoDate(RecordView(sample.raceLines[0]).raw(layout::race::RaceDate));

    // A valid date in the archive name wins. hb240601 gives 2024-06-01 and uq3_hz081102 gives
    // 2008-11-02. A name without a date, or with month 13 as in hb241332, falls back to the race
    // date. An empty day still takes the name's date, and with neither source the result is
    // nullopt.
    EXPECT_EQ(StoredDayName("hb240601.lzh", day), "2024-06-01");
    EXPECT_EQ(StoredDayName("uq3_hz081102.lzh", day), "2008-11-02");
    EXPECT_EQ(StoredDayName("my-card.lzh", day), raceDate);
    EXPECT_EQ(StoredDayName("hb241332.lzh", day), raceDate);
    EXPECT_EQ(StoredDayName("hb240601.lzh", RaceDayData{}), "2024-06-01");
    EXPECT_EQ(StoredDayName("card.lzh", RaceDayData{}), std::nullopt);
}

}  // namespace
}  // namespace marovel
