#include "index/IniFile.h"

#include "racedata/Cp932.h"

#include <gtest/gtest.h>

using namespace marovel;

namespace {

std::string Sjis(std::string_view utf8)
{
    return toCp932(utf8);
}

}  // namespace

// Section and key names compare without ASCII case; the first match wins; values are trimmed and
// lose one pair of surrounding quotes; comments are not keys.
TEST(IniFile, ReadsLikeWindowsProfiles)
{
    const IniFile ini = IniFile::fromBytes(Sjis(
        "; comment=1\r\n[Option]\r\n DeveloperMode = 1 \r\nname=\"quoted\"\r\ndeveloperMODE=2\r\n"
        "[option]\r\nDeveloperMode=3\r\n[東京11R]\r\nOddsRank=3,1,2\r\n"));
    EXPECT_EQ(ini.value("OPTION", "developermode"), "1");
    EXPECT_EQ(ini.value("Option", "name"), "quoted");
    EXPECT_EQ(ini.value("東京11R", "oddsrank"), "3,1,2");
    EXPECT_EQ(ini.value("Option", "missing"), std::nullopt);
    EXPECT_EQ(ini.value("Missing", "OddsRank"), std::nullopt);
    EXPECT_EQ(ini.value("", "; comment"), std::nullopt);
    EXPECT_TRUE(ini.hasSection("東京11r"));
}

// Double-byte names whose trail bytes are '[' or ']' (ー, ゾ) are parsed on the decoded text.
TEST(IniFile, TrailBytesAreNotBrackets)
{
    IniFile ini = IniFile::fromBytes(Sjis("[ゾーン]\r\nキー=値ー\r\n"));
    EXPECT_EQ(ini.value("ゾーン", "キー"), "値ー");
    ini.setValue("ゾーン", "キー", "ゾ");
    EXPECT_EQ(ini.bytes(), Sjis("[ゾーン]\r\nキー=ゾ\r\n"));
}

struct WriteCase {
    std::string name;
    std::string before;  // UTF-8; stored as CP932
    std::string section;
    std::string key;
    std::string value;
    std::string after;
};

class IniFileWrite : public ::testing::TestWithParam<WriteCase> {};

// A write changes only the key's line (or adds one line, or a section) and keeps every other byte.
TEST_P(IniFileWrite, ChangesOnlyWhatItWrites)
{
    IniFile ini = IniFile::fromBytes(Sjis(GetParam().before));
    ini.setValue(GetParam().section, GetParam().key, GetParam().value);
    EXPECT_EQ(toUtf8(ini.bytes()), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IniFileWrite,
    ::testing::Values(
        WriteCase{"ReplaceInPlaceKeepsSpelling", "[A]\r\nx=1\r\n ODDSRANK = old\r\ny=2\r\n", "a", "OddsRank", "3,1",
                  "[A]\r\nx=1\r\n ODDSRANK =3,1\r\ny=2\r\n"},
        WriteCase{"AppendKeyBeforeBlankLines", "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n", "A", "OddsRank", "1,2",
                  "[A]\r\nx=1\r\nOddsRank=1,2\r\n\r\n[B]\r\ny=2\r\n"},
        WriteCase{"AppendKeyToEmptySection", "[A]\r\n[B]\r\n", "A", "k", "v", "[A]\r\nk=v\r\n[B]\r\n"},
        WriteCase{"AppendSectionAfterUnterminatedLine", "[A]\r\nx=1", "東京11R", "OddsRank", "2,1",
                  "[A]\r\nx=1\r\n[東京11R]\r\nOddsRank=2,1\r\n"},
        WriteCase{"NewFile", "", "中山01R", "OddsRank", "1,2,3", "[中山01R]\r\nOddsRank=1,2,3\r\n"},
        WriteCase{"KeepsBareLineFeeds", "[A]\nx=1\n", "B", "k", "v", "[A]\nx=1\n[B]\nk=v\n"},
        WriteCase{"OnlyFirstMatchingSection", "[A]\r\nk=1\r\n[a]\r\nk=2\r\n", "A", "k", "9", "[A]\r\nk=9\r\n[a]\r\nk=2\r\n"}),
    [](const auto& info) { return info.param.name; });

// A missing file is an input/output failure.
// Raw lines of a section in order, repeated keys, blanks and Shift-JIS text as they stand; the
// first of two same-named sections.
TEST(IniFile, SectionLinesKeepRepeatedKeysInOrder)
{
    const IniFile ini = IniFile::fromBytes(Sjis("[A]\r\nFILE=x\r\n FILE=y \r\n\r\nFILE=東京\n[B]\r\nFILE=z\r\n[a]\r\nFILE=w\r\n"));
    EXPECT_EQ(ini.sectionLines("a"), (std::vector<std::string>{"FILE=x", " FILE=y ", "", "FILE=東京"}));
    EXPECT_EQ(ini.sectionLines("B"), std::vector<std::string>{"FILE=z"});
    EXPECT_TRUE(ini.sectionLines("C").empty());
}

TEST(IniFile, MissingFileFails)
{
    const auto ini = IniFile::read(std::filesystem::path(MAROVEL_BINARY_DIR) / "no-such-file.ini");
    ASSERT_FALSE(ini);
    EXPECT_EQ(ini.error().code, ErrorCode::Io);
}
