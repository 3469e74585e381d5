// The import's commit and the data folder's guard: a lock between imports, interrupted commits
// finished or undone, and archives or folders that would write where they must not.

#include "racedata/ArchiveImport.h"

#include "ArchiveTestSupport.h"
#include "racedata/DataFolder.h"
#include "racedata/ImportCommit.h"
#include "racedata/LhaWriter.h"
#include "racedata/SampleDay.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#ifdef _WIN32
// The test hooks are read with getenv, which _putenv_s keeps up to date.
inline int setenv(const char* name, const char* value, int) { return _putenv_s(name, value); }
inline int unsetenv(const char* name) { return _putenv_s(name, ""); }
#else
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace marovel {
namespace {

using namespace marovel::test;

std::vector<LhaMember> dayMembers(const SampleDay& day)
{
    return {{std::string(RaceFileName), joinCrLf(day.raceLines)},
            {std::string(EntryFileName), joinCrLf(day.entryLines)},
            {std::string(HorseFileName), joinCrLf(day.horseLines)},
            {std::string(OddsFileName), joinCrLf(day.oddsLines)}};
}

bool hasStagingFolder(const fs::path& folder)
{
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().starts_with(StagingPrefix))
            return true;
    return false;
}

class ImportSafety : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(data());
        // An earlier race day in the folder.
        for (const auto& m : dayMembers(MakeSampleDay({11, 2})))
            writeBytes(data() / m.name, m.data);
        before = snapshot(data());
    }
    void TearDown() override { unsetenv("MAROVEL_TEST_COMMIT_STOP"); }

    fs::path data() const { return tmp.path() / "data"; }
    fs::path archive(const std::vector<LhaMember>& members, const std::string& name = "hb261213.lzh")
    {
        writeBytes(tmp.path() / "in" / name, writeLhaArchive(members));
        return tmp.path() / "in" / name;
    }
    Result<ImportResult> import(const fs::path& file, std::chrono::milliseconds wait = DataFolderWait)
    {
        ImportProgress progress;
        progress.lockWait = wait;
        return ImportArchive(file, data(), loaded, progress);
    }

    TempDir tmp;
    RaceDayData loaded;
    std::map<std::string, std::string> before;
    SampleDay next = MakeSampleDay({12, 3});
};

// A rename that fails in the middle of the commit puts back every file already moved: the old
// day stays whole, the message names the data file and the reason, and nothing is left behind.
TEST_F(ImportSafety, FailedRenameUndoesTheFilesAlreadyMoved)
{
    const fs::path file = archive(dayMembers(next));
    for (const char* stop : {"fail:0", "fail:2", "fail:3"}) {
        setenv("MAROVEL_TEST_COMMIT_STOP", stop, 1);
        const auto result = import(file);
        ASSERT_FALSE(result) << stop;
        EXPECT_TRUE(result.error().message.starts_with("ファイルを書き込めません: " + data().string()))
            << result.error().message;
        EXPECT_NE(result.error().message.find("（入出力エラーです）"), std::string::npos) << result.error().message;
        EXPECT_EQ(snapshot(data()), before) << stop;
    }
    unsetenv("MAROVEL_TEST_COMMIT_STOP");
    ASSERT_TRUE(import(file));
    EXPECT_EQ(readBytes(data() / HorseFileName), joinCrLf(next.horseLines));
    EXPECT_EQ(loaded.raceCount, 3);
}

// Staging folders of imports that died before their journal was written touched nothing: the
// next use of the folder removes them, whatever they hold, and keeps the day.
TEST_F(ImportSafety, StaleStagingFoldersAreRemoved)
{
    writeBytes(data() / ".import-1-0" / "new" / std::string(HorseFileName), "half");
    writeBytes(data() / ".import-2-0" / "journal", "marovel-import-journal 1\np\t\tzyp_uma.uq2\n"); // no end line
    writeBytes(data() / ".import-2-0" / "new" / std::string(HorseFileName), "half");
    fs::create_directories(data() / ".import-3-0");

    ASSERT_TRUE(OpenDataFolder(data()));

    EXPECT_EQ(snapshot(data()), before);
}

// A second import into a folder another one holds waits, then fails with a clear message and
// changes nothing; once the holder is gone it goes through.
TEST_F(ImportSafety, SecondImportWaitsForTheLockThenFails)
{
    const fs::path file = archive(dayMembers(next));
    std::error_code ec;
    FolderLock holder = FolderLock::acquire(data(), std::chrono::milliseconds(0), ec);
    ASSERT_TRUE(holder.held()) << ec.message();

    const auto result = import(file, std::chrono::milliseconds(100));

    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, "データフォルダ「" + data().string() +
                                          "」は別の取り込みが使用中です。しばらくしてからもう一度お試しください。");
    auto during = snapshot(data());
#ifdef _WIN32
    during.erase(".marovel-lock");  // Windows' lock is a file, there while the holder holds it
#endif
    EXPECT_EQ(during, before);
    holder.release();
    EXPECT_TRUE(import(file));
}

// A link inside the data folder that leads outside it: the import is refused before anything is
// made, outside or inside (no empty folder stays behind either).
TEST_F(ImportSafety, LinkLeadingOutsideIsRefusedBeforeAnythingIsMade)
{
    fs::create_directories(tmp.path() / "outside");
    std::error_code linkError;
    fs::create_directory_symlink(tmp.path() / "outside", data() / "link", linkError);
    if (linkError)  // Windows grants links to administrators only, and MinGW's runtime makes none
        GTEST_SKIP() << "no symbolic links here: " << linkError.message();
    before = snapshot(data());

    const auto result =
        import(archive({{"zyp_ods.uq2", "odds"}, {"a/b/c.txt", "new folders"}, {"link/sub/evil.txt", "evil"}}));

    ASSERT_FALSE(result);
    EXPECT_NE(result.error().message.find("データフォルダの外を指すリンク"), std::string::npos)
        << result.error().message;
    EXPECT_TRUE(fs::is_empty(tmp.path() / "outside"));
    EXPECT_EQ(snapshot(data()), before);
    EXPECT_FALSE(hasStagingFolder(data()));
}

// Archives refused whole, by a named member: two members that would be one file (also on a
// Windows disk, where case does not count), far too many members, a name that is not Shift-JIS.
struct RefusedArchiveCase {
    std::string name;
    std::vector<LhaMember> members;
    std::string expectedInMessage;
};

class RefusedArchive : public ImportSafety, public ::testing::WithParamInterface<RefusedArchiveCase> {};

TEST_P(RefusedArchive, NamesTheMemberAndChangesNothing)
{
    const auto result = import(archive(GetParam().members));

    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code, ErrorCode::Extraction) << result.error().message;
    EXPECT_NE(result.error().message.find(GetParam().expectedInMessage), std::string::npos) << result.error().message;
    EXPECT_EQ(snapshot(data()), before);
}

std::vector<LhaMember> manyMembers(int count)
{
    std::vector<LhaMember> members{{"zyp_ods.uq2", "odds"}};
    for (int i = 1; i < count; ++i)
        members.push_back({"f" + std::to_string(i), ""});
    return members;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedArchive,
    ::testing::Values(RefusedArchiveCase{"SameName",
                                         {{"zyp_ods.uq2", "first"}, {"zyp_ods.uq2", "second"}},
                                         "1005 : 書庫に同じ名前のファイルが複数あります: zyp_ods.uq2"},
                      RefusedArchiveCase{"NamesDifferingInCase",
                                         {{"zyp_ods.uq2", "first"}, {"ZYP_ODS.UQ2", "second"}},
                                         "書庫に同じ名前のファイルが複数あります: ZYP_ODS.UQ2"},
                      RefusedArchiveCase{"SameFolderOtherSeparator",
                                         {{"zyp_ods.uq2", "o"}, {"Notes/a.txt", "1"}, {"notes\\A.txt", "2"}},
                                         "書庫に同じ名前のファイルが複数あります: notes"},
                      RefusedArchiveCase{"TooManyMembers", manyMembers(MaxArchiveMembers + 1),
                                         "1006 : 書庫のファイルが多すぎます（1000 個を超えています）: hb261213.lzh"},
                      RefusedArchiveCase{"NameNotShiftJis",
                                         {{"zyp_ods.uq2", "o"}, {"bad\x81\x7F\xFF.txt", "x"}},
                                         "書庫のファイル名を Shift-JIS として読めません: bad\\x81\\x7F\\xFF.txt"}),
    [](const auto& info) { return info.param.name; });

// Exactly as many members as allowed still import.
TEST_F(ImportSafety, MemberLimitItselfImports)
{
    ASSERT_TRUE(import(archive(manyMembers(MaxArchiveMembers))));
    EXPECT_EQ(readBytes(data() / "zyp_ods.uq2"), "odds");
}

#ifndef _WIN32
// A disk that takes no more (here a file size limit, which fails writes as a full disk does):
// the message names the data file being imported and the system's reason, not the staging folder.
TEST_F(ImportSafety, WriteFailureNamesTheDataFileAndTheReason)
{
    const fs::path file = archive({{"zyp_ods.uq2", "odds"}, {std::string(HorseFileName), std::string(20000, 'h')}});
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{8192, 8192};
        setrlimit(RLIMIT_FSIZE, &limit);
        const auto result = import(file);
        const std::string message = result ? "" : result.error().message;
        (void)!write(pipeEnds[1], message.data(), message.size());
        _exit(0);
    }
    close(pipeEnds[1]);
    std::string message;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, static_cast<size_t>(n));
    close(pipeEnds[0]);
    waitpid(child, nullptr, 0);

    EXPECT_NE(
        message.find("ファイルを書き込めません: " + (data() / HorseFileName).string() + "（ファイルが大きすぎます）"),
        std::string::npos)
        << message;
    EXPECT_EQ(message.find(".import-"), std::string::npos) << message;
    EXPECT_EQ(snapshot(data()), before);
}
#endif

} // namespace
} // namespace marovel
