#include "index/CourseTable.h"

#include "racedata/CourseTableFile.h"

#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace marovel;
namespace fs = std::filesystem;

namespace {

// One (win figure, recovery figure, sample count) group of a table line.
struct Group {
    std::string win = "5.0";
    std::string recovery = "8.0";
    std::string samples = "50";
};
constexpr int kSame = 0, kShorter = 1, kLonger = 2, kOther = 3, kPooled = 4, kPooledOther = 5;

// The six groups of one line, written as the 18 comma-separated fields of the file.
struct TableLine {
    std::array<Group, 6> groups;
    std::string text() const
    {
        std::string out;
        for (const auto& g : groups)
            out += (out.empty() ? "" : ",") + g.win + "," + g.recovery + "," + g.samples;
        return out;
    }
};

// Eight lines whose figures tell the line apart: line i has win figure i + 1 in every group.
std::vector<std::string> distinctLines()
{
    std::vector<std::string> lines;
    for (int i = 0; i < 8; ++i) {
        TableLine line;
        for (auto& g : line.groups)
            g.win = std::to_string(i + 1) + ".0";
        lines.push_back(line.text());
    }
    return lines;
}

class CourseTableFile : public testing::Test {
protected:
    void SetUp() override
    {
        // One folder per test, so that tests running side by side never share one.
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("marovel-course-") + info->test_suite_name() + "-" + info->name();
        std::ranges::replace(name, '/', '_');
        dataFolder_ = fs::temp_directory_path() / name;
        fs::remove_all(dataFolder_);
        fs::create_directories(dataFolder_ / "Data");
    }
    void TearDown() override { fs::remove_all(dataFolder_); }

    // Writes a scrambled table file; the line end can be varied to check the splitting.
    void writeTable(const std::string& name, const std::vector<std::string>& lines, const std::string& end = "\r\n")
    {
        std::string plain;
        for (const auto& l : lines)
            plain += l + end;
        std::ofstream(dataFolder_ / "Data" / name, std::ios::binary) << swapNibbles(plain);
    }

    Result<CourseTable> load(int frontRunners, std::string_view course = "東京", std::string_view surface = "芝",
                             std::string_view side = "内", std::string_view distance = "1600")
    {
        return LoadCourseTable(dataFolder_, course, surface, side, distance, frontRunners);
    }

    // Loads a table whose first line is the one given (the others plain), with few front-runners.
    CourseTable loadFirstLine(const TableLine& first)
    {
        auto lines = distinctLines();
        lines[0] = first.text();
        writeTable("04S1600.dat", lines);
        auto table = load(0);
        EXPECT_TRUE(table.has_value());
        return table.value_or(CourseTable{});
    }

    fs::path dataFolder_;
};

struct NameCase {
    const char* name;
    std::string course, surface, side, distance, expected;
};

class CourseTableName : public testing::TestWithParam<NameCase> {};

// The file name joins course code, surface letters and the distance as it stands.
TEST_P(CourseTableName, IsBuiltFromTheRace)
{
    const auto& c = GetParam();
    EXPECT_EQ(CourseTableFileName(c.course, c.surface, c.side, c.distance), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    CourseTable, CourseTableName,
    testing::Values(NameCase{"TokyoTurf", "東京", "芝", "内", "1600", "04S1600.dat"},
                    NameCase{"NakayamaDirt", "中山", "ダ", "", "1200", "05D1200.dat"},
                    NameCase{"OuterTurf", "中山", "芝", "外", "1600", "05SO1600.dat"},
                    NameCase{"OuterDirtIsPlainDirt", "中山", "ダ", "外", "1800", "05D1800.dat"},
                    NameCase{"LocalCourseHasNoCode", "大井", "ダ", "", "1200", "D1200.dat"},
                    NameCase{"DistanceAsItStands", "京都", "芝", "", "0800", "00S0800.dat"},
                    NameCase{"JumpRaceHasNoTable", "東京", "障", "", "3000", ""},
                    NameCase{"UnknownSurface", "東京", "", "", "1600", ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct ThresholdCase {
    const char* name;
    std::string samples;  // of the same-distance group
    Group pooled;
    std::string win, recovery;
};

class CourseTableThreshold : public CourseTableFile, public testing::WithParamInterface<ThresholdCase> {};

// Thirty samples are enough; fewer fall back to the pooled group, scaled to two thirds (never
// below 1.0) when the pooled group is thin as well.
TEST_P(CourseTableThreshold, ChoosesTheFigures)
{
    const auto& c = GetParam();
    TableLine line;
    line.groups[kSame] = {"9.0", "12.0", c.samples};
    line.groups[kPooled] = c.pooled;
    const CourseTable table = loadFirstLine(line);
    EXPECT_TRUE(table.loaded);
    EXPECT_EQ(table.win[0][kSame], c.win);
    EXPECT_EQ(table.recovery[0][kSame], c.recovery);
}

INSTANTIATE_TEST_SUITE_P(
    CourseTable, CourseTableThreshold,
    testing::Values(ThresholdCase{"ThirtyIsEnough", "30", {"2.0", "3.0", "10"}, "9.0", "12.0"},
                    ThresholdCase{"TwentyNineUsesPooled", "29", {"2.0", "3.0", "40"}, "2.0", "3.0"},
                    ThresholdCase{"PooledThirtyUnscaled", "29", {"0.4", "3.0", "30"}, "0.4", "3.0"},
                    ThresholdCase{"ScaledFourPointFive", "29", {"4.5", "7.5", "10"}, "3.0", "5.0"},
                    ThresholdCase{"ScaledRaisedToFloor", "29", {"1.2", "0.0", "10"}, "1.0", "1.0"},
                    ThresholdCase{"ScaledExactlyFloor", "29", {"1.5", "1.5", "29"}, "1.0", "1.0"},
                    ThresholdCase{"ScaledRoundsHalfUp", "0", {"3.225", "2.0", "0"}, "2.2", "1.3"},
                    ThresholdCase{"UnscaledRoundsToOneDecimal", "29", {"2.25", "0.04", "40"}, "2.3", "0.0"},
                    ThresholdCase{"NotANumberFigureIsZero", "29", {"x", "", "40"}, "0.0", "0.0"}),
    [](const auto& info) { return std::string(info.param.name); });

// The other-surface pattern falls back to group 5, never to group 4; the others to group 4.
TEST_F(CourseTableFile, OtherSurfaceFallsBackToItsOwnPool)
{
    TableLine line;
    for (int g : {kSame, kShorter, kLonger, kOther})
        line.groups[g].samples = "5";
    line.groups[kPooled] = {"7.0", "70.0", "99"};
    line.groups[kPooledOther] = {"6.0", "60.0", "50"};
    const CourseTable table = loadFirstLine(line);
    EXPECT_EQ(table.win[0][kSame], "7.0");
    EXPECT_EQ(table.win[0][kShorter], "7.0");
    EXPECT_EQ(table.recovery[0][kLonger], "70.0");
    EXPECT_EQ(table.win[0][kOther], "6.0");
    EXPECT_EQ(table.recovery[0][kOther], "60.0");
    EXPECT_DOUBLE_EQ(table.lookup(RunningStyle::Front, DistancePattern::OtherSurface, FigureKind::Recovery), 60.0);
}

// Fewer than three front-runners read lines 1-4, three or more lines 5-8, one line per style.
TEST_F(CourseTableFile, FrontRunnerCountChoosesTheHalf)
{
    writeTable("04S1600.dat", distinctLines(), "\n");
    const auto few = load(2);
    const auto many = load(3);
    ASSERT_TRUE(few && many);
    EXPECT_EQ(few->win[0][kSame], "1.0");
    EXPECT_EQ(few->win[3][kOther], "4.0");
    EXPECT_EQ(many->win[0][kSame], "5.0");
    EXPECT_EQ(many->win[3][kOther], "8.0");
    EXPECT_DOUBLE_EQ(many->lookup(RunningStyle::Closer, DistancePattern::Longer, FigureKind::Win), 8.0);
}

// An outer-course turf race prefers its own table and falls back to the plain turf one.
TEST_F(CourseTableFile, OuterCourseFallsBackToTurf)
{
    writeTable("05S1600.dat", distinctLines(), "\r");
    const auto fallback = load(0, "中山", "芝", "外", "1600");
    ASSERT_TRUE(fallback);
    EXPECT_TRUE(fallback->loaded);

    auto outer = distinctLines();
    outer[0] = TableLine{{Group{"3.3", "4.4", "40"}}}.text();
    writeTable("05SO1600.dat", outer);
    const auto own = load(0, "中山", "芝", "外", "1600");
    ASSERT_TRUE(own);
    EXPECT_EQ(own->win[0][kSame], "3.3");

    const auto none = load(0, "中山", "芝", "外", "2000");
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->loaded);
}

// No file, a short file or a surface without tables give an empty table and no error.
TEST_F(CourseTableFile, MissingOrShortFileIsSilentlyNotLoaded)
{
    auto lines = distinctLines();
    lines.pop_back();
    writeTable("04S1600.dat", lines);
    for (const auto& table : {load(0), load(0, "東京", "芝", "内", "2400"), load(0, "東京", "障", "", "1600")}) {
        ASSERT_TRUE(table);
        EXPECT_FALSE(table->loaded);
        EXPECT_EQ(table->win, CourseTable::emptyMatrix());
        EXPECT_EQ(table->recovery, CourseTable::emptyMatrix());
    }
}

// Through one CourseTableFiles a table file is read once: later races of the walk see it as it was
// first read, with either half, however the file changes; a fresh walk reads it again. Lines after
// the eighth, however many, play no part.
TEST_F(CourseTableFile, WalkReadsEachFileOnce)
{
    auto lines = distinctLines();
    lines.insert(lines.end(), 20000, std::string(200, 'x'));
    writeTable("04S1600.dat", lines);
    CourseTableFiles files;
    const auto loadThrough = [&](CourseTableFiles& walk, int frontRunners) {
        return LoadCourseTable(dataFolder_, "東京", "芝", "内", "1600", frontRunners, &walk);
    };
    const auto first = loadThrough(files, 0);
    ASSERT_TRUE(first && first->loaded);
    EXPECT_EQ(first->win[0][kSame], "1.0");

    writeTable("04S1600.dat", std::vector<std::string>(8, "1,2"));
    const auto again = loadThrough(files, 3);
    ASSERT_TRUE(again && again->loaded);
    EXPECT_EQ(again->win[0][kSame], "5.0") << "the second half of the file as first read";

    CourseTableFiles nextWalk;
    const auto changed = loadThrough(nextWalk, 0);
    ASSERT_FALSE(changed);
    EXPECT_EQ(changed.error().message, "04S1600.datが不正です。処理を中止します。");
    EXPECT_FALSE(load(0)) << "without a walk the file is read at every load";
}

struct BadLineCase {
    const char* name;
    std::string line;
};

class CourseTableBadLine : public CourseTableFile, public testing::WithParamInterface<BadLineCase> {};

// A used line that is malformed stops the load with the file's name in the message.
TEST_P(CourseTableBadLine, IsRejectedWithTheMessage)
{
    auto lines = distinctLines();
    lines[6] = GetParam().line;
    writeTable("04S1600.dat", lines);
    const auto table = load(3);
    ASSERT_FALSE(table);
    EXPECT_EQ(table.error().code, ErrorCode::BadCourseTable);
    EXPECT_EQ(table.error().message, "04S1600.datが不正です。処理を中止します。");
    EXPECT_TRUE(load(2).has_value()) << "a bad line in the other half goes unnoticed";
}

TableLine withGroup(int index, Group g)
{
    TableLine line;
    line.groups[index] = std::move(g);
    return line;
}

INSTANTIATE_TEST_SUITE_P(
    CourseTable, CourseTableBadLine,
    testing::Values(BadLineCase{"TrailingComma", TableLine{}.text() + ","},
                    BadLineCase{"SeventeenFields", TableLine{}.text().substr(0, TableLine{}.text().rfind(','))},
                    BadLineCase{"EmptyLine", ""},
                    BadLineCase{"SampleCountNotANumber", withGroup(kShorter, {"1.0", "1.0", "3O"}).text()},
                    BadLineCase{"SampleCountWithSpace", withGroup(kSame, {"1.0", "1.0", " 30"}).text()},
                    BadLineCase{"PooledCountNotANumber", [] {
                                    TableLine l = withGroup(kOther, {"1.0", "1.0", "5"});
                                    l.groups[kPooledOther].samples = "";
                                    return l.text();
                                }()},
                    BadLineCase{"ScaledFigureNotANumber", [] {
                                    TableLine l = withGroup(kSame, {"1.0", "1.0", "5"});
                                    l.groups[kPooled] = {"1,0", "1.0", "5"};
                                    return l.text();
                                }()}),
    [](const auto& info) { return std::string(info.param.name); });

// Texts and styles convert both ways, and file bytes round-trip through encode and decode.
TEST(CourseTable, VocabulariesAndFileEncoding)
{
    EXPECT_EQ(textOf(DistancePattern::OtherSurface), "別ﾄﾗｯｸ");
    EXPECT_EQ(runningStyleFromText("差し"), RunningStyle::Midfield);
    EXPECT_EQ(distancePatternFromText("延長"), DistancePattern::Longer);
    EXPECT_FALSE(runningStyleFromText("逃"));

    const std::vector<std::string> lines{"1.0,2.0,30", "東京 ﾀﾞｰﾄ"};
    const std::string bytes = EncodeCourseTable(lines);
    EXPECT_EQ(bytes.substr(0, 4), swapNibbles("1.0,"));
    EXPECT_EQ(swapNibbles(bytes).substr(10, 2), "\r\n");
    EXPECT_EQ(DecodeCourseTable(bytes), lines);
}

}  // namespace
