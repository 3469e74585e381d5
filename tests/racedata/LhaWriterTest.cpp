#include "racedata/LhaWriter.h"

#include "ArchiveTestSupport.h"
#include "racedata/ArchiveImport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace marovel {
namespace {

using namespace marovel::test;

// The checksum is the CRC-16 that LHA readers verify (the ARC variant: check value 0xBB3D).
TEST(LhaCrc16Test, MatchesTheStandardCheckValue)
{
    EXPECT_EQ(lhaCrc16(""), 0);
    EXPECT_EQ(lhaCrc16("123456789"), 0xBB3D);
    EXPECT_EQ(lhaCrc16("6789", lhaCrc16("12345")), 0xBB3D);
}

std::string binaryData(size_t size)
{
    std::string s;
    for (size_t i = 0; i < size; ++i)
        s.push_back(static_cast<char>(i * 131 % 251));
    return s;
}

const std::vector<LhaMember>& sampleMembers()
{
    static const std::vector<LhaMember> members{{"zyp_ods.uq2", "odds\r\n", 1765627200},
                                                {"bulk.bin", binaryData(100000), 1765627200},
                                                {"empty.txt", "", 0},
                                                {"\x97\x5C\x91\x7A.txt", "cp932 name", 1765627200}};  // 予想.txt
    return members;
}

bool asciiName(const LhaMember& m)
{
    return std::ranges::all_of(m.name, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The members with ASCII names, as another reader extracted them (the others' names depend on
// how that reader decodes CP932).
void expectAsciiMembersIn(const fs::path& dir)
{
    for (const auto& m : sampleMembers()) {
        if (asciiName(m)) {
            EXPECT_EQ(readBytes(dir / m.name), m.data) << m.name;
        }
    }
}

// Every header level is read back by libarchive, lhasa and jlha with names and contents intact.
class LhaWriterLevelTest : public ::testing::TestWithParam<LhaHeaderLevel> {
protected:
    fs::path writeArchive(const std::vector<LhaMember>& members)
    {
        const fs::path archive = tmp.path() / "j261213.lzh";
        writeBytes(archive, writeLhaArchive(members, GetParam()));
        return archive;
    }
    TempDir tmp;
};

TEST_P(LhaWriterLevelTest, LibarchiveListsAndExtractsEveryMember)
{
    const auto archive = writeArchive(sampleMembers());
    EXPECT_EQ(ListArchiveMembers(archive),
              (std::vector<std::string>{"zyp_ods.uq2", "bulk.bin", "empty.txt", "予想.txt"}));

    RaceDayData day;
    const auto result = ImportArchive(archive, tmp.path() / "data", day);

    ASSERT_TRUE(result) << result.error().message;
    expectAsciiMembersIn(tmp.path() / "data");
    EXPECT_EQ(readBytes(tmp.path() / "data" / u8"予想.txt"), "cp932 name");
}

TEST_P(LhaWriterLevelTest, LhasaTestsAndExtractsEveryMember)
{
    if (!hasTool("lhasa"))
        GTEST_SKIP() << "lhasa is not installed";
    const auto archive = writeArchive(sampleMembers());
    ASSERT_TRUE(runIn(tmp.path(), "lhasa t j261213.lzh"));  // checks every CRC
    fs::create_directories(tmp.path() / "x");
    ASSERT_TRUE(runIn(tmp.path() / "x", "lhasa x ../j261213.lzh"));
    expectAsciiMembersIn(tmp.path() / "x");
}

TEST_P(LhaWriterLevelTest, JlhaExtractsEveryMember)
{
    if (!hasTool("jlha"))
        GTEST_SKIP() << "jlha is not installed";
    const auto archive = writeArchive(sampleMembers());
    fs::create_directories(tmp.path() / "x");
    ASSERT_TRUE(runIn(tmp.path() / "x", "jlha x ../j261213.lzh"));
    expectAsciiMembersIn(tmp.path() / "x");
}

// A damaged body is caught by the CRC the writer stored, both by lhasa and by the import.
TEST_P(LhaWriterLevelTest, DamagedBodyFailsTheCrc)
{
    const auto archive = writeArchive(sampleMembers());
    std::string bytes = readBytes(archive);
    bytes[bytes.size() / 2] ^= 0x01;
    writeBytes(archive, bytes);

    RaceDayData day;
    const auto result = ImportArchive(archive, tmp.path() / "data", day);
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().message.find("CRC"), std::string::npos) << result.error().message;
    if (hasTool("lhasa")) {
        EXPECT_FALSE(runIn(tmp.path(), "lhasa t j261213.lzh"));
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, LhaWriterLevelTest,
                         ::testing::Values(LhaHeaderLevel::Level0, LhaHeaderLevel::Level1, LhaHeaderLevel::Level2),
                         [](const auto& info) { return "Level" + std::to_string(static_cast<int>(info.param)); });

// A level-2 header whose size has a zero low byte is padded so that it is not read as the end mark.
TEST(LhaWriterTest, Level2HeaderOfSize256StillReads)
{
    TempDir tmp;
    const std::string longName = std::string(222, 'n');  // makes the header exactly 256 bytes
    const fs::path archive = tmp.path() / "a.lzh";
    writeBytes(archive, writeLhaArchive({{longName, "x"}, {"zyp_ods.uq2", "y"}}, LhaHeaderLevel::Level2));

    EXPECT_EQ(ListArchiveMembers(archive), (std::vector<std::string>{longName, "zyp_ods.uq2"}));
    if (hasTool("lhasa")) {
        EXPECT_TRUE(runIn(tmp.path(), "lhasa t a.lzh"));
    }
}

}  // namespace
}  // namespace marovel
