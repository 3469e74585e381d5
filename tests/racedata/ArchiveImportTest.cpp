#include "racedata/ArchiveImport.h"

#include "ArchiveTestSupport.h"
#include "racedata/ArchiveExtractor.h"
#include "racedata/DataFolder.h"
#include "racedata/FileIo.h"
#include "racedata/LhaWriter.h"
#include "racedata/SampleArchives.h"
#include "racedata/SampleDay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ranges>
#include <set>

namespace marovel {
namespace {

using namespace marovel::test;

constexpr std::string_view NoDataMessage =
    "指定した書庫ファイルにデータは含まれておりません。\r\n\r\n正しいZYPデータをご利用ください。";
constexpr std::string_view ExtractionHead = "データの展開でエラーが発生しました。\r\n\r\n";
constexpr std::string_view ExtractionTail = "\r\n\r\n開発元にお問い合わせください。";

std::vector<std::string> flatLines(const std::vector<std::string>& lines, std::span<const layout::Range> ranges)
{
    std::vector<std::string> flat;
    for (const auto& line : lines)
        flat.push_back(FlatRateLineFrom(line, ranges));
    return flat;
}

// The files of the folder beside the history every import keeps (tested with the history).
std::set<std::string> fileNames(const fs::path& dir)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        if (const std::string name = e.path().filename().string(); name != "History" && !name.starts_with("history.sqlite"))
            names.insert(name);
    return names;
}

class ArchiveImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!hasTool("jlha"))
            GTEST_SKIP() << "jlha is not installed";
        fs::create_directories(in());
        fs::create_directories(data());
    }
    fs::path in() const { return tmp.path() / "in"; }
    fs::path data() const { return tmp.path() / "data"; }
    std::string dataFile(std::string_view name) const { return readBytes(data() / name); }

    // A race day already in the data folder, as an earlier import left it.
    void preloadDay(std::uint32_t seed)
    {
        const SampleDay old = MakeSampleDay({seed, 2});
        writeBytes(data() / RaceFileName, joinCrLf(old.raceLines));
        writeBytes(data() / EntryFileName, joinCrLf(old.entryLines));
        writeBytes(data() / HorseFileName, joinCrLf(old.horseLines));
        writeBytes(data() / OddsFileName, joinCrLf(old.oddsLines));
    }

    TempDir tmp;
    SampleDay day = MakeSampleDay({7, 3});
    RaceDayData loaded;
};

// A flat-rate race card with its forecast odds beside it: both extracted, three files converted,
// the horse file renamed, the unused odds file dropped, and race 0 has its forecast odds.
TEST_F(ArchiveImportTest, FlatRateDayTakesItsOddsArchiveAndConverts)
{
    const auto card = jlha(in() / ("uq3_hb" + day.dateYymmdd + ".lzh"),
                           {{"zyp_den1.uq3", joinCrLf(flatLines(day.raceLines, layout::FlatRateRaceRanges))},
                            {"zyp_den2.uq3", joinCrLf(flatLines(day.entryLines, layout::FlatRateEntryRanges))},
                            {"zyp_uma.uq3", joinCrLf(day.horseLines)}});
    jlha(in() / ("uq3_jb" + day.dateYymmdd + ".lzh"),
         {{"zyp_ods.uq3", joinCrLf(flatLines(day.oddsLines, layout::FlatRateOddsRanges))}, {"zyp_ods2.uq3", "x\r\n"}});
    writeBytes(data() / "zyp_ods2.uq3", "stale\r\n");

    std::vector<int> progress;
    const auto result = ImportArchive(card, data(), loaded, {[&](int p) { progress.push_back(p); }});

    ASSERT_TRUE(result) << result.error().message;
    EXPECT_TRUE(result->raceDayLoaded);
    EXPECT_TRUE(result->hasRaces);
    EXPECT_EQ(fileNames(data()), (std::set<std::string>{"zyp_den1.uq2", "zyp_den2.uq2", "zyp_ods.uq2", "zyp_uma.uq2"}));
    EXPECT_EQ(dataFile(RaceFileName), joinCrLf(day.raceLines));
    EXPECT_EQ(dataFile(EntryFileName), joinCrLf(day.entryLines));
    EXPECT_EQ(dataFile(HorseFileName), joinCrLf(day.horseLines));
    EXPECT_EQ(dataFile(OddsFileName), joinCrLf(day.oddsLines));
    EXPECT_EQ(loaded.raceCount, 3);
    EXPECT_FALSE(loaded.matchingOddsLine(0).empty());
    // Each archive runs from 0 to 100; the end of extraction is reported last.
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), 0);
    EXPECT_EQ(std::ranges::count(progress, 100), 2);
    EXPECT_EQ(progress.back(), -1);
}

// A pay-per-file race card takes the "j" archive beside it; nothing is converted.
TEST_F(ArchiveImportTest, PayPerFileDayTakesItsJArchive)
{
    preloadDay(99);
    const auto card = jlha(in() / ("hb" + day.dateYymmdd + ".lzh"), {{"zyp_den1.uq2", joinCrLf(day.raceLines)},
                                                                     {"zyp_den2.uq2", joinCrLf(day.entryLines)},
                                                                     {"zyp_uma.uq2", joinCrLf(day.horseLines)}});
    jlha(in() / ("j" + day.dateYymmdd + ".lzh"), {{"zyp_ods.uq2", joinCrLf(day.oddsLines)}});

    const auto result = ImportArchive(card, data(), loaded);

    ASSERT_TRUE(result) << result.error().message;
    EXPECT_EQ(dataFile(OddsFileName), joinCrLf(day.oddsLines));
    EXPECT_EQ(dataFile(RaceFileName), joinCrLf(day.raceLines));
    EXPECT_EQ(loaded.raceCount, 3);
    EXPECT_FALSE(loaded.matchingOddsLine(2).empty());
}

// The special-entry files replace the race and entry files of the day, and the day is read from them.
TEST_F(ArchiveImportTest, SpecialEntryFilesReplaceRaceAndEntryFiles)
{
    preloadDay(99);
    const auto card = jlha(in() / ("hb" + day.dateYymmdd + ".lzh"), {{"zyp_uma.uq2", joinCrLf(day.horseLines)},
                                                                     {"zyp_tok1.uq2", joinCrLf(day.raceLines)},
                                                                     {"zyp_tok2.uq2", joinCrLf(day.entryLines)}});

    const auto result = ImportArchive(card, data(), loaded);

    ASSERT_TRUE(result) << result.error().message;
    EXPECT_EQ(fileNames(data()), (std::set<std::string>{"zyp_den1.uq2", "zyp_den2.uq2", "zyp_ods.uq2", "zyp_uma.uq2"}));
    EXPECT_EQ(dataFile(RaceFileName), joinCrLf(day.raceLines));
    EXPECT_EQ(dataFile(EntryFileName), joinCrLf(day.entryLines));
    EXPECT_EQ(loaded.raceCount, 3);
}

// Odds alone, with no race card in the folder: the odds are stored and there is no race to show.
TEST_F(ArchiveImportTest, OddsOnlyArchiveWithoutRaceCardStoresOdds)
{
    const auto odds = jlha(in() / ("j" + day.dateYymmdd + ".lzh"), {{"zyp_ods.uq2", joinCrLf(day.oddsLines)}});

    const auto result = ImportArchive(odds, data(), loaded);

    ASSERT_TRUE(result) << result.error().message;
    EXPECT_FALSE(result->raceDayLoaded);
    EXPECT_FALSE(result->hasRaces);
    EXPECT_EQ(fileNames(data()), std::set<std::string>{"zyp_ods.uq2"});
    EXPECT_EQ(dataFile(OddsFileName), joinCrLf(day.oddsLines));
}

// An archive whose members are none of the four names (compared exactly) is refused untouched.
struct NoDataCase {
    std::string name;
    std::string tool;
    std::string archive;
    Files files;
};

class NoDataArchiveTest : public ArchiveImportTest, public ::testing::WithParamInterface<NoDataCase> {};

TEST_P(NoDataArchiveTest, RefusedWithMessageAndFolderUnchanged)
{
    const auto& c = GetParam();
    if (!hasTool(c.tool.substr(0, c.tool.find(' '))))
        GTEST_SKIP() << c.tool << " is not installed";
    preloadDay(99);
    const auto before = snapshot(data());
    const auto archive = packWith(c.tool, in() / c.archive, c.files);

    const auto result = ImportArchive(archive, data(), loaded);

    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code, ErrorCode::NotDataArchive);
    EXPECT_EQ(result.error().message, NoDataMessage);
    EXPECT_EQ(snapshot(data()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Archives, NoDataArchiveTest,
    ::testing::Values(NoDataCase{"Zip", "zip -q", "hb261213.zip", {{"readme.txt", "hello"}, {"zyp_den1.uq2", "x"}}},
                      NoDataCase{"Lzh", "jlha a", "hb261213.lzh", {{"readme.txt", "hello"}, {"zyp_den2.uq2", "x"}}},
                      NoDataCase{"CapitalNames", "jlha a", "hb261213.lzh", {{"ZYP_UMA.UQ2", "x"}, {"zyp_ods.UQ2", "x"}}}),
    [](const auto& info) { return info.param.name; });

// A ZIP holding the race-day names imports like the LZH.
TEST_F(ArchiveImportTest, ZipWithRaceDayNamesImports)
{
    if (!hasTool("zip"))
        GTEST_SKIP() << "zip is not installed";
    const auto card = packWith("zip -q", in() / "hb261213.zip", {{"zyp_den1.uq2", joinCrLf(day.raceLines)},
                                                                 {"zyp_den2.uq2", joinCrLf(day.entryLines)},
                                                                 {"zyp_uma.uq2", joinCrLf(day.horseLines)}});

    const auto result = ImportArchive(card, data(), loaded);

    ASSERT_TRUE(result) << result.error().message;
    EXPECT_EQ(loaded.raceCount, 3);
}

// Broken or hostile archives: one error message, and the data folder byte for byte as before
// (no staging folder left, nothing written outside it).
enum class Damage { None, Truncate, FlipBodyByte };

struct BrokenCase {
    std::string name;
    std::string tool;
    Files files;
    Damage damage;
    std::string expectedInMessage;
};

class BrokenArchiveTest : public ArchiveImportTest, public ::testing::WithParamInterface<BrokenCase> {};

std::string bulky(size_t size)
{
    std::string s;
    for (size_t i = 0; s.size() < size; ++i)
        s += "line " + std::to_string(i * 7919 % 10007) + " of the horse file\r\n";
    return s;
}

TEST_P(BrokenArchiveTest, FailsWithErrorTextAndLeavesFolderUnchanged)
{
    const auto& c = GetParam();
    if (!hasTool(c.tool.substr(0, c.tool.find(' '))))
        GTEST_SKIP() << c.tool << " is not installed";
    preloadDay(99);
    const auto before = snapshot(data());
    const auto outsideBefore = fileNames(tmp.path());
    const auto archive = packWith(c.tool, in() / ("hb261213" + std::string(c.tool == "zip -q -y" ? ".zip" : ".lzh")), c.files);
    std::string bytes = readBytes(archive);
    if (c.damage == Damage::Truncate)
        bytes.resize(bytes.size() * 2 / 3);
    if (c.damage == Damage::FlipBodyByte)
        bytes[bytes.size() * 2 / 3] ^= 0x55;
    writeBytes(archive, bytes);

    const auto result = ImportArchive(archive, data(), loaded);

    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code, ErrorCode::Extraction);
    const std::string& m = result.error().message;
    EXPECT_TRUE(m.starts_with(ExtractionHead)) << m;
    EXPECT_TRUE(m.ends_with(ExtractionTail)) << m;
    EXPECT_NE(m.find(" : "), std::string::npos) << m;
    EXPECT_NE(m.find(c.expectedInMessage), std::string::npos) << m;
    EXPECT_EQ(snapshot(data()), before);
    EXPECT_EQ(fileNames(tmp.path()), outsideBefore);
    EXPECT_EQ(loaded.raceCount, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Archives, BrokenArchiveTest,
    ::testing::Values(
        BrokenCase{"TruncatedLh5", "jlha a", {{"zyp_ods.uq2", "o"}, {"zyp_uma.uq2", bulky(200000)}}, Damage::Truncate, "Truncated"},
        BrokenCase{"CorruptedLh5", "jlha a", {{"zyp_ods.uq2", "o"}, {"zyp_uma.uq2", bulky(200000)}}, Damage::FlipBodyByte, ""},
        BrokenCase{"CorruptedStored", "jlha az", {{"zyp_ods.uq2", "o"}, {"zyp_uma.uq2", bulky(3000)}}, Damage::FlipBodyByte, "CRC"},
        BrokenCase{"DotDotMember", "jlha a", {{"zyp_ods.uq2", "o"}, {"../evil.txt", "evil"}}, Damage::None, "../evil.txt"},
        BrokenCase{"SymlinkMember", "zip -q -y", {{"zyp_ods.uq2", "o"}, {"link", "symlink:/etc/passwd"}}, Damage::None, "link"}),
    [](const auto& info) { return info.param.name; });

// Names that would write outside the data folder, and a member claiming an absurd size, are
// refused by name; written with the stored-archive writer, which keeps any name as given.
struct HostileCase {
    std::string name;
    std::string member;
    std::uint32_t claimedSize;  // 0: the real size
    std::string expectedInMessage;
};

class HostileMemberTest : public ArchiveImportTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileMemberTest, RefusedAndFolderUnchanged)
{
    const auto& c = GetParam();
    preloadDay(99);
    const auto before = snapshot(data());
    std::string bytes = writeLhaArchive({{"zyp_ods.uq2", "odds"}, {c.member, "evil"}}, LhaHeaderLevel::Level0);
    if (c.claimedSize != 0) {
        // Level 0: the second header follows the first member; its original size is at offset 11
        // and its checksum (offset 1) sums the header bytes from offset 2.
        const size_t at = 24 + 11 + 4;
        for (size_t k = 0; k < 4; ++k)
            bytes[at + 11 + k] = static_cast<char>(c.claimedSize >> (8 * k));
        unsigned sum = 0;
        for (size_t k = 0; k < static_cast<unsigned char>(bytes[at]); ++k)
            sum += static_cast<unsigned char>(bytes[at + 2 + k]);
        bytes[at + 1] = static_cast<char>(sum & 0xFF);
    }
    writeBytes(in() / "hb261213.lzh", bytes);

    const auto result = ImportArchive(in() / "hb261213.lzh", data(), loaded);

    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code, ErrorCode::Extraction);
    EXPECT_NE(result.error().message.find(c.expectedInMessage), std::string::npos) << result.error().message;
    EXPECT_EQ(snapshot(data()), before);
    EXPECT_FALSE(fs::exists(tmp.path() / "evil.txt"));
}

INSTANTIATE_TEST_SUITE_P(Names, HostileMemberTest,
                         ::testing::Values(HostileCase{"Absolute", "/tmp/marovel-evil.txt", 0, "/tmp/marovel-evil.txt"},
                                           HostileCase{"DriveLetter", "C:evil.txt", 0, "C:evil.txt"},
                                           HostileCase{"BackslashParent", "..\\evil.txt", 0, "evil.txt"},
                                           HostileCase{"ParentInside", "sub/../../evil.txt", 0, "sub/../../evil.txt"},
                                           HostileCase{"HugeClaim", "zyp_uma.uq2", 0x7FFFFFFF, "大きすぎるファイルは展開できません: zyp_uma.uq2"}),
                         [](const auto& info) { return info.param.name; });

// A relative sub-folder stays inside the data folder.
TEST_F(ArchiveImportTest, RelativeSubFolderStaysInside)
{
    writeBytes(in() / "j261213.lzh", writeLhaArchive({{"zyp_ods.uq2", "odds"}, {"notes/readme.txt", "hi"}}));

    ASSERT_TRUE(ImportArchive(in() / "j261213.lzh", data(), loaded));

    EXPECT_EQ(readBytes(data() / "notes" / "readme.txt"), "hi");
}

// The companion odds archive: "j" + ten characters of the name from its third, then "uq3_jb" + ten
// characters from its seventh; only a file counts, and the first candidate found wins.
struct CompanionCase {
    std::string name;
    std::string archive;
    Files beside;  // contents "<dir>" make a folder of that name
    std::string expectedOdds;
};

class CompanionOddsTest : public ArchiveImportTest, public ::testing::WithParamInterface<CompanionCase> {};

TEST_P(CompanionOddsTest, TakesTheCandidateAtTheDocumentedPositions)
{
    const auto& c = GetParam();
    writeBytes(in() / pathFromUtf8(c.archive), writeLhaArchive({{"zyp_uma.uq2", "horse"}, {"zyp_ods.uq2", "main"}}));
    for (const auto& [name, odds] : c.beside) {
        if (odds == "<dir>")
            fs::create_directories(in() / pathFromUtf8(name));
        else
            writeBytes(in() / pathFromUtf8(name), writeLhaArchive({{"zyp_ods.uq2", odds}}));
    }

    const auto result = ImportArchive(in() / pathFromUtf8(c.archive), data(), loaded);

    ASSERT_TRUE(result) << result.error().message;
    EXPECT_EQ(dataFile(OddsFileName), c.expectedOdds);
}

INSTANTIATE_TEST_SUITE_P(
    Names, CompanionOddsTest,
    ::testing::Values(
        CompanionCase{"JBeforeUq3Jb", "hb261213.lzh", {{"j261213.lzh", "j"}, {"uq3_jb13.lzh", "uq3_jb"}}, "j"},
        CompanionCase{"Uq3JbFromTheSeventhCharacter", "hb261213.lzh", {{"uq3_jb13.lzh", "7th"}, {"uq3_jb261213.lzh", "day"}}, "7th"},
        CompanionCase{"FlatRateName", "uq3_hz261213.lzh", {{"uq3_jb261213.lzh", "flat"}, {"j261213.lzh", "pay"}}, "flat"},
        CompanionCase{"CountsCharactersNotBytes", "出馬表261213.lzh", {{"j表261213.lz", "chars"}}, "chars"},
        CompanionCase{"FolderIsNoCandidate", "hb261213.lzh", {{"j261213.lzh", "<dir>"}, {"uq3_jb13.lzh", "second"}}, "second"},
        CompanionCase{"OtherDayIgnored", "hb261213.lzh", {{"j261214.lzh", "other"}}, "main"}),
    [](const auto& info) { return info.param.name; });

// Every refusal of both archives is listed in order: a line break, the code, " : ", the message.
TEST_F(ArchiveImportTest, ExtractionErrorsOfBothArchivesListedInOrder)
{
    preloadDay(99);
    const auto before = snapshot(data());
    writeBytes(in() / "hb261213.lzh", writeLhaArchive({{"zyp_uma.uq2", "h"}, {"/abs.txt", "x"}}, LhaHeaderLevel::Level0));
    writeBytes(in() / "j261213.lzh", writeLhaArchive({{"zyp_ods.uq2", "o"}, {"../up.txt", "y"}}, LhaHeaderLevel::Level0));

    const auto result = ImportArchive(in() / "hb261213.lzh", data(), loaded);

    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, "データの展開でエラーが発生しました。\r\n"
                                      "\r\n1001 : データフォルダの外を指す名前は展開できません: /abs.txt"
                                      "\r\n1001 : データフォルダの外を指す名前は展開できません: ../up.txt"
                                      "\r\n\r\n開発元にお問い合わせください。");
    EXPECT_EQ(snapshot(data()), before);
}

// The renames run after the conversions: the special-entry files win over converted race and
// entry files, and the flat-rate horse file over a common one in the same archive.
TEST_F(ArchiveImportTest, LaterStepsReplaceEarlierOnes)
{
    const SampleDay other = MakeSampleDay({99, 2});
    writeBytes(in() / "hb261213.lzh",
               writeLhaArchive({{"zyp_den1.uq3", joinCrLf(flatLines(other.raceLines, layout::FlatRateRaceRanges))},
                                {"zyp_den2.uq3", joinCrLf(flatLines(other.entryLines, layout::FlatRateEntryRanges))},
                                {"zyp_uma.uq2", joinCrLf(other.horseLines)},
                                {"zyp_uma.uq3", joinCrLf(day.horseLines)},
                                {"zyp_tok1.uq2", joinCrLf(day.raceLines)},
                                {"zyp_tok2.uq2", joinCrLf(day.entryLines)}}));

    const auto result = ImportArchive(in() / "hb261213.lzh", data(), loaded);

    ASSERT_TRUE(result) << result.error().message;
    EXPECT_EQ(fileNames(data()), (std::set<std::string>{"zyp_den1.uq2", "zyp_den2.uq2", "zyp_uma.uq2"}));
    EXPECT_EQ(dataFile(RaceFileName), joinCrLf(day.raceLines));
    EXPECT_EQ(dataFile(EntryFileName), joinCrLf(day.entryLines));
    EXPECT_EQ(dataFile(HorseFileName), joinCrLf(day.horseLines));
    EXPECT_EQ(loaded.raceCount, 3);
}

// The flat-rate conversion, field by field: every field of the common layouts must come from the
// flat-rate byte that the layout descriptions name, whatever ranges the code holds.
struct FlatRateCase {
    std::string name;
    std::string uq3;
    int flatLength;
    std::vector<layout::Range> dropped;  // flat-rate bytes not carried over
    int movedFlat;                       // a flat-rate byte carried to another place (0: none)
    int movedTo;                         // its common position (a space is inserted here when movedFlat is 0)
    int convertedLength;
    std::vector<layout::Field> fields;
};

// Common position -> flat-rate position (0: an inserted space), from the description above.
std::vector<int> expectedSources(const FlatRateCase& c)
{
    const auto isDropped = [&](int p) {
        return p == c.movedFlat || std::ranges::any_of(c.dropped, [p](auto r) { return p >= r.first && p <= r.last; });
    };
    std::vector<int> sources;
    for (int p = 1; p <= c.flatLength; ++p)
        if (!isDropped(p))
            sources.push_back(p);
    if (c.movedTo > 0)
        sources.insert(sources.begin() + (c.movedTo - 1), c.movedFlat);
    return sources;
}

std::vector<layout::Field> oddsFields()
{
    std::vector<layout::Field> fields{layout::odds::RaceKey};
    for (int n = 1; n <= layout::odds::MaxHorses; ++n)
        fields.push_back(layout::odds::winOdds(n));
    return fields;
}

class FlatRateConversionTest : public ::testing::TestWithParam<FlatRateCase> {};

TEST_P(FlatRateConversionTest, EveryCommonFieldComesFromItsFlatRateBytes)
{
    const auto& c = GetParam();
    std::string flat;
    for (int p = 1; p <= c.flatLength; ++p)
        flat += static_cast<char>('!' + (p * 37) % 90);
    const auto sources = expectedSources(c);
    ASSERT_EQ(static_cast<int>(sources.size()), c.convertedLength);

    const std::string common = ConvertFlatRateLine(flat, FlatRateRangesFor(c.uq3));

    ASSERT_EQ(static_cast<int>(common.size()), c.convertedLength);
    for (const auto& f : c.fields)
        for (int k = 0; k < f.width; ++k) {
            const int src = sources[static_cast<size_t>(f.pos - 1 + k)];
            EXPECT_EQ(common[static_cast<size_t>(f.pos - 1 + k)], src == 0 ? ' ' : flat[static_cast<size_t>(src - 1)])
                << f.name << " byte " << k;
        }
    // The sample writer's flat-rate line converts back to the common line it came from.
    EXPECT_EQ(ConvertFlatRateLine(FlatRateLineFrom(common, FlatRateRangesFor(c.uq3)), FlatRateRangesFor(c.uq3)), common);
}

using namespace layout;
INSTANTIATE_TEST_SUITE_P(
    Layouts, FlatRateConversionTest,
    ::testing::Values(
        FlatRateCase{"RaceLines", "zyp_den1.uq3", 846, {{351, 418}, {427, 427}}, 74, 358, race::ConvertedLength,
                     {race::CourseCode, race::RaceKey, race::MeetingNumber, race::MeetingDay, race::RaceNumber, race::Year,
                      race::Month, race::Day, race::RaceDate, race::WeekdayCode, race::ObstacleFlag, race::EditionNumber,
                      race::RaceName, race::GradeCode, race::WeightRuleCode, race::ConditionCode, race::DesignationCode,
                      race::RaceKindCode, race::ClassCode, race::TurfFlag, race::DirectionCode, race::CourseSideCode,
                      race::RailPositionCode, race::Distance, race::StartTime, race::RunnerCount, race::LocalGradeFlag}},
        FlatRateCase{"EntryLines", "zyp_den2.uq3", 876, {{256, 256}, {695, 727}, {743, 843}}, 0, 0, entry::ConvertedLength,
                     {entry::FrameNumber, entry::HorseName, entry::SexCode, entry::Age, entry::WeightCarried,
                      entry::ShownName, entry::Jockey, entry::Rating}},
        FlatRateCase{"OddsLines", "zyp_ods.uq3", 1502, {{74, 74}}, 0, 161, odds::Length, oddsFields()}),
    [](const auto& info) { return info.param.name; });

// Short lines give the bytes that exist; the file is rewritten as ".uq2" with CR LF and the
// ".uq3" removed; other names are not converted.
TEST(ConvertFlatRateFileTest, ShortLinesAndFileHandling)
{
    TempDir tmp;
    const std::string full(846, 'a');
    writeBytes(tmp.path() / "zyp_den1.uq3", full + "\r\n" + std::string(100, 'b'));

    ASSERT_TRUE(ConvertFlatRateFile(tmp.path() / "zyp_den1.uq3"));

    EXPECT_FALSE(fs::exists(tmp.path() / "zyp_den1.uq3"));
    const std::string out = readBytes(tmp.path() / "zyp_den1.uq2");
    EXPECT_EQ(out, std::string(777, 'a') + "\r\n" + std::string(100, 'b') + "\r\n");  // 1-73, 75-100 and 74
    writeBytes(tmp.path() / "zyp_uma.uq3", "x");
    EXPECT_FALSE(ConvertFlatRateFile(tmp.path() / "zyp_uma.uq3"));
}

// The step its caller hands the import runs once, after the commit and still under the lock:
// it finds the new day in the folder and what was imported, and what it says is the notice.
TEST_F(ArchiveImportTest, AfterCommitStepRunsUnderTheLock)
{
    const auto paths = WriteSampleArchives(day, in(), false);
    ASSERT_TRUE(paths) << paths.error().message;
    struct Seen {
        fs::path archive, odds;
        bool heldCard = false, loaded = false, locked = false;
        int races = 0, onDisk = 0;
    };
    std::vector<Seen> seen;
    ImportProgress progress;
    progress.afterCommit = [&](const CommittedImport& c) {
        RaceDayData committed;
        LoadDataSet(committed, data());
        seen.push_back({c.archive, c.oddsArchive, c.heldCard, c.raceDayLoaded,
                        !OpenDataFolder(data(), std::chrono::milliseconds(0)), c.day.raceCount, committed.raceCount});
        return std::string("said");
    };

    const auto card = ImportArchive(paths->raceCard, data(), loaded, progress);
    ASSERT_TRUE(card) << card.error().message;
    EXPECT_EQ(card->notice, "said");
    const auto odds = ImportArchive(paths->odds, data(), loaded, progress);
    ASSERT_TRUE(odds) << odds.error().message;
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].archive, paths->raceCard);
    EXPECT_EQ(seen[0].odds, paths->odds);
    EXPECT_TRUE(seen[0].heldCard && seen[0].loaded && seen[0].locked);
    EXPECT_EQ(seen[0].races, 3);
    EXPECT_EQ(seen[0].onDisk, 3);
    EXPECT_EQ(seen[1].archive, paths->odds);
    EXPECT_TRUE(seen[1].odds.empty());
    EXPECT_FALSE(seen[1].heldCard);

    // Handed no step, the import writes the day's files and nothing else.
    fs::remove_all(data());
    ASSERT_TRUE(ImportArchive(paths->raceCard, data(), loaded));
    EXPECT_FALSE(fs::exists(data() / "History"));
    EXPECT_FALSE(fs::exists(data() / "history.sqlite"));
}

}  // namespace
}  // namespace marovel
