// An import interrupted between its renames is finished (or undone) by the next user of the data
// folder, from the journal in its staging folder; a damaged journal moves nothing.

#include "common/TempFolder.h"
#include "racedata/DataFolder.h"
#include "racedata/FileIo.h"
#include "racedata/ImportCommit.h"

#include <gtest/gtest.h>

namespace marovel {
namespace {

namespace fs = std::filesystem;
using namespace marovel::test;

class ImportRecovery : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::remove_all(root_);
        fs::create_directories(data_);
        write(data_ / "zyp_uma.uq2", "old day");
        staging_ = data_ / (std::string(StagingPrefix) + "1-0");
        fs::create_directories(staging_ / "new");
        fs::create_directories(staging_ / "old");
    }
    void TearDown() override { fs::remove_all(root_); }

    static void write(const fs::path& file, std::string_view bytes) { ASSERT_TRUE(writeFileAtomic(file, bytes)); }
    void writeJournal(std::string_view steps)
    {
        write(staging_ / "journal", "marovel-import-journal 1\n" + std::string(steps) + "end\n");
    }

    const fs::path root_ = uniqueTempFolder("recovery");
    const fs::path data_ = root_ / pathFromUtf8("データ");
    fs::path staging_;
};

// The old file was kept as backup 0 and the new one waits in new/: the commit is carried out.
TEST_F(ImportRecovery, CompleteJournalIsCarriedOutOverTheOldFiles)
{
    fs::create_hard_link(data_ / "zyp_uma.uq2", staging_ / "old" / "0");
    write(staging_ / "new" / "zyp_uma.uq2", "new day");
    write(staging_ / "new" / "zyp_ods.uq2", "odds");
    writeJournal("p\t0\tzyp_uma.uq2\np\t\tzyp_ods.uq2\n");

    ASSERT_TRUE(OpenDataFolder(data_));
    EXPECT_EQ(readFile(data_ / "zyp_uma.uq2").value(), "new day");
    EXPECT_EQ(readFile(data_ / "zyp_ods.uq2").value(), "odds");
    EXPECT_FALSE(fs::exists(staging_));
}

// Journals whose paths leave the data folder (a root, a drive, "..", a backup name that is no
// number) count as damaged: nothing is moved anywhere, and the staging folder goes.
TEST_F(ImportRecovery, JournalReachingOutsideMovesNothing)
{
    const fs::path outside = root_ / "outside.txt";
    for (const std::string& line : {std::string("p\t\t../outside.txt\n"), "p\t\t" + utf8Name(outside) + "\n",
                                    std::string("p\t\tC:/outside.txt\n"), std::string("p\t..\\..\\outside.txt\tzyp_uma.uq2\n")}) {
        SetUp();
        write(outside, "keep");
        write(staging_ / "outside.txt", "hostile");
        write(staging_ / "new" / "zyp_uma.uq2", "hostile");
        writeJournal(line);

        ASSERT_TRUE(OpenDataFolder(data_)) << line;
        EXPECT_EQ(readFile(outside).value(), "keep") << line;
        EXPECT_EQ(readFile(data_ / "zyp_uma.uq2").value(), "old day") << line;
        EXPECT_FALSE(fs::exists(staging_)) << line;
    }
}

}  // namespace
}  // namespace marovel
