/*
 * Tests two splitters: TDivide, which cuts a line at every occurrence of one separator character
 * and hands out its fields as an array, and PickField, which returns one field of a trimmed line
 * by index. Each parameterised case carries its name, which the name generator turns into the
 * test's suffix, so names must stay letters, digits and underscores as gtest requires.
 */
#include "racedata/uniDivide.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// fields is the exact expected vector, so empty and untrimmed fields must be listed as they are,
// e.g. "1,2," expects three entries, the last one "".
struct DivideCase {
    const char* name;
    std::string line;
    char separator;
    std::vector<std::string> fields;
};

class Divide : public testing::TestWithParam<DivideCase> {};

// n separators give n + 1 untrimmed fields; a NUL ends a field like the separator.
TEST_P(Divide, SplitsEveryField)
{
    const auto& c = GetParam();
    // Count returns int, so the expected size is cast to compare without a sign mismatch.
    const TDivide divide(c.line, c.separator);
    EXPECT_EQ(divide.Count(), static_cast<int>(c.fields.size()));
    EXPECT_EQ(*divide.Fields(), c.fields);
}

using namespace std::string_literals;

// The "s" literals keep the embedded NUL: "a\0b,c"s is five characters and yields a, b, c, while a
// plain literal converted to std::string would stop at the NUL and test only "a".
INSTANTIATE_TEST_SUITE_P(
    uniDivide, Divide,
    testing::Values(DivideCase{"Three", "1,2,3", ',', {"1", "2", "3"}}, DivideCase{"Empty", "", ',', {""}},
                    DivideCase{"TrailingSeparator", "1,2,", ',', {"1", "2", ""}},
                    DivideCase{"OnlySeparators", ",,", ',', {"", "", ""}},
                    DivideCase{"Semicolons", "1234;5678;9012;3456", ';', {"1234", "5678", "9012", "3456"}},
                    DivideCase{"NoTrimNoQuotes", " a ,\"b,c\"", ',', {" a ", "\"b", "c\""}},
                    DivideCase{"NulEndsField", "a\0b,c"s, ',', {"a", "b", "c"}},
                    DivideCase{"TrailingNul", "a\0"s, ',', {"a", ""}},
                    DivideCase{"Japanese", "東京/芝", '/', {"東京", "芝"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The field array stays valid after the splitter is gone.
TEST(uniDivide, FieldsOutliveTheSplitter)
{
    // Declared outside the block so the array is still read after TDivide's destructor has run at
    // the closing brace.
    TArrStr fields;
    {
        const TDivide divide("x,y", ',');
        fields = divide.Fields();
    }
    ASSERT_EQ(fields->size(), 2u);
    EXPECT_EQ((*fields)[1], "y");
}

// separator is a string rather than a char, so multi-character separators such as "::" are
// covered; index is zero-based, as "LastOfThree" with index 2 giving "c" shows.
struct PickCase {
    const char* name;
    std::string separator;
    std::string line;
    int index;
    std::string expected;
};

class Pick : public testing::TestWithParam<PickCase> {};

// Commas collapse, the line is trimmed, and an index past the end gives the last field.
TEST_P(Pick, ReturnsTheField)
{
    const auto& c = GetParam();
    EXPECT_EQ(PickField(c.separator, c.line, c.index), c.expected);
}

// Commas and semicolons behave differently: "a,,b,c" at index 1 gives "b" because the empty field
// is dropped, but "a;;b" at index 1 gives "". PastTheEnd asks for index 5 of two fields and gets
// "b".
INSTANTIATE_TEST_SUITE_P(
    uniDivide, Pick,
    testing::Values(PickCase{"EmptyFieldDropped", ",", "a,,b,c", 1, "b"},
                    PickCase{"ManyCommasCollapse", ",", "a,,,,b", 1, "b"},
                    PickCase{"Trimmed", ",", "  a,b \r\n", 0, "a"}, PickCase{"PastTheEnd", ",", "a,b", 5, "b"},
                    PickCase{"EmptyLine", ",", "", 0, ""}, PickCase{"LastOfThree", ",", "a,b,c", 2, "c"},
                    PickCase{"SemicolonKeepsEmpty", ";", "a;;b", 1, ""},
                    PickCase{"LongSeparator", "::", "a::b::c", 1, "b"},
                    PickCase{"InnerSpacesKept", "/", "dir a/file b", 1, "file b"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
