/*
 * Tests the ZypHen text helpers: code tables that turn fixed-width codes into display text, the
 * surface flags, the corner passing-order text, strict number parsing, padding measured in CP932
 * bytes, one-decimal figures and half-width and full-width conversion. The parameterised suites
 * pair a case name with an input and its expected text, and each instance is named after its case.
 * No test shares state with another, so they run in any order.
 */
#include "racedata/ZypHen.h"

#include "racedata/Cp932.h"
#include "racedata/Numbers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace ZypHen;

namespace {

struct TextCase {
    const char* name;
    // A std::function taking a string_view, so both the ZypHen functions and the two wrappers
    // below fit in one field.
    std::function<std::string(std::string_view)> convert;
    std::string input;
    std::string expected;
};

// Holds no fixtures; it exists only to bind TextCase to a parameterised suite.
class CodeTables : public testing::TestWithParam<TextCase> {};

// Every code table gives the text of its code, and its own default for codes it does not list.
TEST_P(CodeTables, GiveTheTextOfTheCode)
{
    const auto& c = GetParam();
    EXPECT_EQ(c.convert(c.input), c.expected);
}

// PastClassText also takes a grade code; these wrappers fix it so that it fits the one-argument
// convert field. With grade "1" the open class "00004" reads "G2", while with grade "9" it falls
// back to "オープン".
std::string pastClassGrade1(std::string_view code) { return PastClassText(code, "1"); }
std::string pastClassGrade9(std::string_view code) { return PastClassText(code, "9"); }

// The last argument names each instance after TextCase::name, so every name must be unique and
// made of letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    ZypHen, CodeTables,
    testing::Values(
        TextCase{"Class500", ClassText, "00500", "50万"}, TextCase{"Class1000", ClassText, "01000", "100万"},
        TextCase{"Class16000", ClassText, "16000", "1600万"}, TextCase{"ClassDebut", ClassText, "00001", "新馬"},
        TextCase{"PastOpenGraded", pastClassGrade1, "00004", "G2"},
        TextCase{"PastOpenMaresKeepsText", pastClassGrade1, "00005", "オープン，牝馬"},
        TextCase{"PastOpenUnknownGrade", pastClassGrade9, "00004", "オープン"},
        TextCase{"PastLocalClass", pastClassGrade1, "00033", "C3"},
        TextCase{"PastPrizeClass", pastClassGrade1, "01000", "100万"},
        TextCase{"WeekdaySaturday", WeekdayText, "01", "(土)"}, TextCase{"WeekdayHoliday", WeekdayText, "08", "(祝)"},
        TextCase{"WeekdayBlank", WeekdayText, "  ", "(祝)"},
        TextCase{"CoatDefault", CoatColourText, "99", "鹿毛"}, TextCase{"CoatRange", CoatColourText, "26", "芦毛"},
        TextCase{"CoatRangeEnd", CoatColourText, "35", "黒鹿毛"},
        TextCase{"CourseCentral", CourseNameOf, "05", "中山"}, TextCase{"CourseEmptyCode", CourseNameOf, "48", ""},
        TextCase{"CourseUnlisted", CourseNameOf, "85", "----"}, TextCase{"CourseBlank", CourseNameOf, "  ", "----"},
        TextCase{"CourseHalfWidth", CourseNameOf, "79", "ﾍﾞﾙｷﾞｰ"},
        TextCase{"CodeCentral", CourseCodeOf, "函館", "09"}, TextCase{"CodeLocal", CourseCodeOf, "大井", ""},
        TextCase{"CodeRepeatedName", CourseCodeOf, "岩見", ""},
        TextCase{"AreaPadded", BreedingAreaText, "002", "様似  "},
        TextCase{"AreaFull", BreedingAreaText, "024", "長万部"},
        TextCase{"AreaBlank", BreedingAreaText, "228", "      "}, TextCase{"AreaUnknown", BreedingAreaText, "113", ""},
        TextCase{"AreaLast", BreedingAreaText, "255", "ロシア"},
        TextCase{"ConditionSpaced", ConditionText, "34", " ＪＲＡ認定"}, TextCase{"ConditionUnknown", ConditionText, "41", ""},
        TextCase{"DesignationTrailingSpace", DesignationText, "02", " (特指) "},
        TextCase{"StraightInner", StraightPositionText, "1", "内　"},
        TextCase{"StraightDefault", StraightPositionText, "9", "　　"},
        TextCase{"HorseMarkNone", HorseMarkText, "00", ""}, TextCase{"HorseMarkGap", HorseMarkText, "13", ""},
        TextCase{"HorseMarkLast", HorseMarkText, "27", "(父)[外]"},
        TextCase{"TrainerBase", TrainerBaseText, "51", " (南)"},
        TextCase{"RaceKindLetter", RaceKindText, "A", "アラブ4歳以上"},
        TextCase{"WeightRuleHandicap", WeightRuleText, "02", "ハンデ"}, TextCase{"HandicapMark", HandicapMark, "02", "H"},
        TextCase{"NoHandicapMark", HandicapMark, "01", ""}, TextCase{"GradeJump", GradeText, "3", "JG1 "},
        TextCase{"CourseSideTasu", CourseSideText, "3", "ﾀｽ"}, TextCase{"Pace", PaceText, "2", "S"},
        TextCase{"Sex", SexText, "2", "セン"}, TextCase{"Going", TrackConditionText, "3", "不"},
        TextCase{"NumberLeadingZero", NumberText, "07", "7"}, TextCase{"NumberBlank", NumberText, "  ", "0"},
        TextCase{"RightAlignSmall", RightAlign2, "7", " 7"}, TextCase{"RightAlignTwoDigits", RightAlign2, "12", "12"},
        TextCase{"RightAlignNotANumber", RightAlign2, "ab", " 0"},
        TextCase{"AbbreviateStakes", AbbreviateRaceName, "毎日王冠ステークス", "毎日王冠Ｓ"},
        TextCase{"AbbreviateCupAndChallenge", AbbreviateRaceName, "チャレンジカップ", "ＣＣ"},
        TextCase{"AbbreviateEveryOccurrence", AbbreviateRaceName, "カップカップ", "ＣＣ"},
        TextCase{"AbbreviateOrder", AbbreviateRaceName, "チャンピオンＳ", "ＣＳ"}),
    [](const auto& info) { return std::string(info.param.name); });

// The surface comes from two flags; the obstacle flag wins over the turf flag.
TEST(ZypHen, SurfaceFromFlags)
{
    // The obstacle flag "1" gives 障 whatever the turf flag says; a blank turf flag with obstacle
    // "0" gives empty text rather than ダ.
    EXPECT_EQ(SurfaceText("1", "1"), "障");
    EXPECT_EQ(SurfaceText("1", "0"), "障");
    EXPECT_EQ(SurfaceText("0", "1"), "芝");
    EXPECT_EQ(SurfaceText("0", "0"), "ダ");
    EXPECT_EQ(SurfaceText("0", " "), "");
    // SurfaceNumber and SurfaceFromNumber go between the text and a number; unknown text gives 0
    // and the out-of-range number 4 gives empty text.
    EXPECT_EQ(SurfaceNumber("ダ"), 2);
    EXPECT_EQ(SurfaceNumber("砂"), 0);
    EXPECT_EQ(SurfaceFromNumber(3), "障");
    EXPECT_EQ(SurfaceFromNumber(4), "");
}

struct PassingCase {
    const char* name;
    std::string code;
    // True drops the "-" that otherwise follows each corner position.
    bool noDash;
    // True wraps the result in <B> and </B>, as the stop-code and blank cases show.
    bool bold;
    std::string expected;
};

class PassingOrder : public testing::TestWithParam<PassingCase> {};

// Corner positions read like " 3- 3- 2 1": stops as one letter, 40 and up circled.
TEST_P(PassingOrder, FormsTheCornerText)
{
    const auto& c = GetParam();
    EXPECT_EQ(PassingOrderText(c.code, c.noDash, c.bold), c.expected);
}

// The circled cases trace the 40-and-up rule: 45 gives ⑤ and 58 gives ⑱, while 59 is past the
// circled range and falls back to blanks and a dash. Zero and blank give three spaces and no dash
// even when noDash is false.
INSTANTIATE_TEST_SUITE_P(
    ZypHen, PassingOrder,
    testing::Values(PassingCase{"Plain", "03", false, false, " 3-"}, PassingCase{"NoDash", "12", true, false, "12"},
                    PassingCase{"Circled", "45", false, false, "⑤-"}, PassingCase{"CircledLast", "58", true, false, "⑱"},
                    PassingCase{"CircledOutOfRange", "59", false, false, "   -"},
                    PassingCase{"Zero", "00", false, false, "   "}, PassingCase{"Blank", "  ", false, false, "   "},
                    PassingCase{"Forty", "40", false, false, "　"}, PassingCase{"FortyBold", "40", false, true, "<B>　</B>"},
                    PassingCase{"Fell", "31", false, false, "落"}, PassingCase{"ExcludedBold", "35", false, true, "<B>除</B>"},
                    PassingCase{"Bold", "03", true, true, "<B> 3</B>"}),
    [](const auto& info) { return std::string(info.param.name); });

// Conversions are as strict as StrToInt: sign and digits only, 0 (or 1) for anything else.
TEST(ZypHen, NumberConversionsAreStrict)
{
    // Leading or trailing spaces, decimals, hex, doubled signs, a lone sign and a value too large
    // for an int all give 0.
    const std::pair<const char*, int> ints[] = {{"12", 12}, {"-7", -7}, {"+5", 5}, {"007", 7}, {"  ", 0},
                                                {" 5", 0},  {"5 ", 0},  {"", 0},   {"1.5", 0}, {"99999999999", 0},
                                                {"0x10", 0}, {"+-1", 0}, {"-", 0}};
    // The quotes in the failure message make leading and trailing spaces visible.
    for (const auto& [text, value] : ints)
        EXPECT_EQ(SafeInt(text), value) << '"' << text << '"';
    // The fallback of 1 applies only to text that fails to parse; a valid "0" still gives 0.
    EXPECT_EQ(SafeIntOr1("ab"), 1);
    EXPECT_EQ(SafeIntOr1("0"), 0);

    // Decimal and exponent forms parse, but inf, nan, a decimal comma, a hex float and a leading
    // space all give 0.0.
    const std::pair<const char*, double> floats[] = {{"1.5", 1.5}, {"-2.25", -2.25}, {".5", 0.5}, {"1e2", 100.0},
                                                     {"", 0.0},    {" 1", 0.0},      {"inf", 0.0}, {"nan", 0.0},
                                                     {"1,5", 0.0}, {"0x1p3", 0.0}};
    for (const auto& [text, value] : floats)
        EXPECT_DOUBLE_EQ(SafeFloat(text), value) << '"' << text << '"';
}

// Widths count CP932 bytes: a kanji takes two.
TEST(ZypHen, FillsToWidthInBytes)
{
    // "馬" takes two CP932 bytes, so padding to 4 adds two spaces; half-width "ｶ" takes one, so
    // padding it to 3 adds two.
    EXPECT_EQ(PadLeft("馬", 4), "  馬");
    EXPECT_EQ(PadRight("ｶ", 3), "ｶ  ");
    // Text already wider than the requested width comes back unchanged, not cut.
    EXPECT_EQ(PadRight("abc", 2), "abc");
    EXPECT_EQ(ZeroPad("5", 2), "05");
    // DropLast removes bytes from the end. Asking for more bytes than the text holds gives empty
    // text, and dropping 2 bytes from "馬名" removes exactly one kanji.
    EXPECT_EQ(DropLast("1234567890", 4), "123456");
    EXPECT_EQ(DropLast("12", 4), "");
    EXPECT_EQ(DropLast("馬名", 2), "馬");
    // A backslash is appended only when the path does not already end in one.
    EXPECT_EQ(AddPathDelimiter("C:\\Data"), "C:\\Data\\");
    EXPECT_EQ(AddPathDelimiter("C:\\Data\\"), "C:\\Data\\");
    // Only 1 to 18 have a circled form; 0 and 19 give empty text.
    EXPECT_EQ(CircledNumber(1), "①");
    EXPECT_EQ(CircledNumber(18), "⑱");
    EXPECT_EQ(CircledNumber(0), "");
    EXPECT_EQ(CircledNumber(19), "");
}

// Figures show one decimal, rounded half away from zero on their decimal digits; values too large
// for the tenths to fit an integer still print whole instead of overflowing.
TEST(ZypHen, FormatsFiguresWithOneDecimal)
{
    // 0.25 and 1.05 round up to 0.3 and 1.1 because rounding works on the decimal digits and not
    // on the stored binary value. -0.04 prints "0.0" with no minus sign, and -0.0 also prints
    // "0.0".
    const std::pair<double, const char*> cases[] = {
        {0.0, "0.0"},   {-0.0, "0.0"},   {12.3, "12.3"},   {0.25, "0.3"},   {1.05, "1.1"},
        {-0.25, "-0.3"}, {-0.04, "0.0"}, {0.06, "0.1"},    {99.96, "100.0"}, {12345678901234.5, "12345678901234.5"},
        {1e17, "100000000000000000.0"},  {-3e19, "-30000000000000000000.0"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(marovel::FormatOneDecimal(value), text) << value;
    // 1e300 has 301 integer digits, and ".0" brings the text to 303 characters.
    EXPECT_EQ(marovel::FormatOneDecimal(1e300).size(), 303u);
}

struct WidthCase {
    const char* name;
    std::string half;
    std::string full;
};

// Holds no fixtures; it exists only to bind WidthCase to a parameterised suite.
class WidthRoundTrip : public testing::TestWithParam<WidthCase> {};

// Half-width text widens to its full-width form and narrows back to the same bytes.
TEST_P(WidthRoundTrip, WidensAndNarrowsBack)
{
    // One pair of strings checks both directions, so each case is also a round trip.
    const auto& c = GetParam();
    EXPECT_EQ(ToFullWidth(c.half), c.full);
    EXPECT_EQ(ToHalfWidth(c.full), c.half);
}

// A sound mark after a kana with no combined form, as in "ｱﾞ", widens to a separate mark. The
// backslash and tilde map to "￥" and "￣", and square brackets map to corner brackets.
INSTANTIATE_TEST_SUITE_P(
    ZypHen, WidthRoundTrip,
    testing::Values(WidthCase{"VoicedKana", "ｶﾞﾝ", "ガン"}, WidthCase{"SemiVoiced", "ﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ", "パピプペポ"},
                    WidthCase{"Vu", "ｳﾞｨ", "ヴィ"}, WidthCase{"MarkAfterPlainKana", "ｱﾞﾝﾟ", "ア゛ン゜"},
                    WidthCase{"SmallKana", "ｧｯｮｦ", "ァッョヲ"}, WidthCase{"Alnum", "A1z9", "Ａ１ｚ９"},
                    WidthCase{"Brackets", "[\\~]", "「￥￣」"}, WidthCase{"KanaSymbols", "ｰ･､｡", "ー・、。"},
                    WidthCase{"AllSymbols", " !\"#$%&'()=`|-^\\~{@[+*};:]<>?_､｡･,./ｰ",
                              "　！”＃＄％＆’（）＝‘｜－＾￥￣｛＠「＋＊｝；：」＜＞？＿、。・，．／ー"}),
    [](const auto& info) { return std::string(info.param.name); });

// Characters outside the conversion tables are copied, hiragana narrows to katakana, and every
// widened character exists in CP932.
TEST(ZypHen, WidthConversionEdges)
{
    // Kanji and the half-width corner bracket are outside the tables, so ToFullWidth copies them
    // unchanged.
    EXPECT_EQ(ToFullWidth("漢字｢"), "漢字｢");
    // ToHalfWidth narrows hiragana to half-width katakana and leaves the full-width square bracket
    // as it is.
    EXPECT_EQ(ToHalfWidth("がっこう［"), "ｶﾞｯｺｳ［");
    EXPECT_EQ(ToHalfWidth("ヶヰ"), "ｹｲ");
    const std::string wide = ToFullWidth(" !\"#$%&'()=`|-^\\~{@[+*};:]<>?_､｡･,./ｰAZaz09ｦﾝﾞﾟ");
    // Converting to CP932 and back gives the same text only if every widened character has a CP932
    // encoding.
    EXPECT_EQ(marovel::toUtf8(marovel::toCp932(wide)), wide);
    // The two half-width bytes "ｶﾞ" combine into the single character ガ, which takes two CP932
    // bytes.
    EXPECT_EQ(marovel::cp932Width(ToFullWidth("ｶﾞ")), 2u);
}

}  // namespace
