/*
 * Checks ClassifyDataFile, which turns a data archive's file name into a kind label, a recognised
 * flag and a date class measured against a given year and month. It also checks DateClass directly
 * and FirstRaceCard, which picks a race card from a list of fetched paths. Tables of parameter
 * cases drive most tests, and each case's name field becomes its gtest name. The kind comes from
 * the name's prefix, and a uq3 name counts only with the full "uq3_" prefix. The date class
 * compares the stamp before the dot with the given month.
 */
#include "download/DataFileKind.h"

#include <gtest/gtest.h>

namespace marovel {
namespace {

// Serves as "today" for the kind cases and most date cases, so the expected date classes do not
// depend on the clock.
constexpr YearMonth august2009{2009, 8};

struct KindCase {
    const char* name;
    const char* file;
    // The test derives the expected recognised flag from whether this is empty.
    const char* kind;  // "" when not recognised
};

class DataFileKindCases : public testing::TestWithParam<KindCase> {};

TEST_P(DataFileKindCases, KindOfTheName)
{
    const auto& c = GetParam();
    const DataFileClass k = ClassifyDataFile(c.file, august2009);
    EXPECT_EQ(k.kind, c.kind);
    // The kind is wrapped in std::string_view so the test compares text, not the pointer of the ""
    // literal.
    EXPECT_EQ(k.recognised, std::string_view(c.kind) != "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, DataFileKindCases,
    testing::Values(KindCase{"LongRaceCard", "uq3_hb090614.lzh", "出馬表+競走馬"},
                    KindCase{"ShortRaceCard", "hb090614.lzh", "出馬表+競走馬"},
                    KindCase{"SundayEdition", "uq3_hz090614.lzh", "出馬表+競走馬(日曜重賞付)"},
                    KindCase{"ForecastOddsSingleLetter", "j090614.lzh", "予想オッズ"},
                    KindCase{"FinalOdds", "kd090614.lzh", "確定オッズ"},
                    KindCase{"ThreeGenerations", "uq3_fket.lzh", "3代血統図"},
                    KindCase{"FiveGenerations", "uq3_fket5.lzh", "5代血統図"},
                    KindCase{"Jockeys", "dkis.lzh", "騎手"},
                    // A uq3 name is matched on its long prefix only.
                    KindCase{"Uq3WithoutUnderscore", "uq3hb090614.lzh", ""},
                    KindCase{"Uq3UnknownKind", "uq3_zz090614.lzh", ""},
                    KindCase{"Unknown", "readme.txt", ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct DateCase {
    const char* name;
    const char* file;
    YearMonth today;
    // From the cases: 1 for the current or next month, 2 for the previous month, and 0 for older,
    // undated or short names. For example, uq3_hb091227 checked against January 2010 is last
    // month, so it gives 2 across the year boundary.
    int dateClass;
};

class DateClasses : public testing::TestWithParam<DateCase> {};

TEST_P(DateClasses, ClassAgainstToday)
{
    const auto& c = GetParam();
    EXPECT_EQ(ClassifyDataFile(c.file, c.today).dateClass, c.dateClass);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DateClasses,
    testing::Values(DateCase{"ThisMonth", "uq3_hb090815.lzh", august2009, 1},
                    DateCase{"NextMonth", "uq3_hb090905.lzh", august2009, 1},
                    DateCase{"PreviousMonth", "uq3_hb090726.lzh", august2009, 2},
                    DateCase{"Older", "uq3_hb090614.lzh", august2009, 0},
                    DateCase{"DecemberInJanuary", "uq3_hb091227.lzh", {2010, 1}, 2},
                    DateCase{"JanuaryInDecember", "uq3_hb100103.lzh", {2009, 12}, 1},
                    DateCase{"ShortName", "hb090815.lzh", august2009, 1},
                    DateCase{"UndatedKind", "uq3_gsyu0908.lzh", august2009, 0},
                    DateCase{"DotTooEarly", "hb.lzh", august2009, 0},
                    DateCase{"NoDot", "hb090815", august2009, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A dot at the sixth position puts the stamp's start at position zero, read as the first.
TEST(DateClass, StampBeforeTheNameStartsAtTheFirstCharacter)
{
    EXPECT_EQ(DateClass("09081.lzh", august2009), 1);
    // One character shorter, with the dot at index 4, the name holds no full stamp and gives 0.
    EXPECT_EQ(DateClass("0908.lzh", august2009), 0);
}

// The read command takes the first race card fetched, hb or hz edition alike.
TEST(FirstRaceCard, FirstHbOrHzInFetchOrder)
{
    // Only uq3 editions count. In the second list the short "hb0101.lzh" is not returned, and an
    // empty list gives no value.
    EXPECT_EQ(FirstRaceCard({"d/uq3_jb0101.lzh", "d/uq3_hz0101.lzh", "d/uq3_hb0101.lzh"}),
              std::filesystem::path("d/uq3_hz0101.lzh"));
    EXPECT_FALSE(FirstRaceCard({"d/uq3_jb0101.lzh", "d/hb0101.lzh"}).has_value());
    EXPECT_FALSE(FirstRaceCard({}).has_value());
}

}  // namespace
}  // namespace marovel
