// An import killed at any moment: the next use of the data folder (here `races`) finishes or
// undoes it, so that the folder holds exactly the old race day or exactly the new one; the history
// beside it still opens and holds every day whose import completed.

#include "../racedata/ArchiveTestSupport.h"
#include "CliRunner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

using namespace marovel::test;

bool hasStagingFolder(const fs::path& folder)
{
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().starts_with(".import-"))
            return true;
    return false;
}

class ImportCrashCli : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(cli("sample-archives " + at("old") + " --seed 1 --races 3"), 0) << err();
        oldArchive = firstLine();
        ASSERT_EQ(cli("sample-archives " + at("new") + " --seed 2 --races 5"), 0) << err();
        newArchive = firstLine();
        ASSERT_EQ(cli("--data-dir " + at("oldDay") + " import \"" + oldArchive + "\""), 0) << err();
        oldDay = raceDaySnapshot(tmp.path() / "oldDay");
        resetWork();
        ASSERT_EQ(cli("--data-dir " + at("work") + " import \"" + newArchive + "\""), 0) << err();
        newDay = raceDaySnapshot(tmp.path() / "work");
        ASSERT_NE(oldDay, newDay);
    }

    int cli(const std::string& args, const std::string& environment = {})
    {
        return runCli(args, tmp.path(), environment);
    }
    std::string err() const { return readBytes(tmp.path() / "err.txt"); }
    std::string out() const { return readBytes(tmp.path() / "out.txt"); }
    std::string firstLine() const { return out().substr(0, out().find('\n')); }
    std::string at(const std::string& rel) const { return "\"" + (tmp.path() / rel).string() + "\""; }
    fs::path work() const { return tmp.path() / "work"; }
    void resetWork()
    {
        removeFolder(work());
        fs::copy(tmp.path() / "oldDay", work(), fs::copy_options::recursive);
    }
    std::string importNew() const { return "--data-dir " + at("work") + " import \"" + newArchive + "\""; }

    // The folder after the next use: exactly one of the two days, and no staging folder.
    void expectWholeDayAfterNextUse(const std::string& context)
    {
        ASSERT_EQ(cli("--data-dir " + at("work") + " races"), 0) << context << ": " << err();
        const auto now = raceDaySnapshot(work());
        EXPECT_TRUE(now == oldDay || now == newDay) << context;
        EXPECT_FALSE(hasStagingFolder(work())) << context;
    }

    // The races the history keeps of the sample date (both days carry it: the new import replaces
    // the old one's rows), or -1 when the history does not open cleanly; 0 without a history.
    int storedRaces()
    {
#ifdef MAROVEL_HISTORY
        if (cli("--data-dir " + at("work") + " days --json") != 0 || !err().empty())
            return -1;
        const auto days = nlohmann::json::parse(out(), nullptr, false);
        if (!days.is_array() || days.size() != 1 || days[0]["date"] != "2026-12-13")
            return -1;
        return days[0]["races"].get<int>();
#else
        return 0;
#endif
    }

    TempDir tmp;
    std::string oldArchive, newArchive;
    std::map<std::string, std::string> oldDay, newDay;
};

// Stopped before each rename of the commit, as a kill would stop it: the folder is a mix until
// the next use, which completes the new day.
TEST_F(ImportCrashCli, StoppedBetweenRenamesIsFinishedByTheNextUse)
{
    for (int n = 0; n < 4; ++n) {
        resetWork();
        EXPECT_EQ(cli(importNew(), "MAROVEL_TEST_COMMIT_STOP=exit:" + std::to_string(n) + " "), 137) << n;
        EXPECT_TRUE(hasStagingFolder(work())) << n;
        if (n > 0) {
            EXPECT_NE(raceDaySnapshot(work()), newDay) << n;
        }
        expectWholeDayAfterNextUse("exit before rename " + std::to_string(n));
        EXPECT_EQ(raceDaySnapshot(work()), newDay) << n;
        EXPECT_EQ(std::ranges::count(out(), '\n'), 5); // races lists the new day
#ifdef MAROVEL_HISTORY
        EXPECT_EQ(storedRaces(), 3) << n;  // the stopped import never reached the history
#endif
    }
}

// The CLI importing an archive with its renames slowed (so that kills land between them too),
// output discarded; killed at once as SIGKILL or TerminateProcess ends a program.
class SlowImport {
public:
    SlowImport(const fs::path& dataDir, const std::string& archive)
    {
#ifdef _WIN32
        _wputenv_s(L"MAROVEL_TEST_COMMIT_PAUSE_MS", L"15");
        _wputenv_s(L"MAROVEL_TEST_HISTORY_PAUSE_MS", L"30");
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE nul = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = nul;
        startup.hStdOutput = nul;
        startup.hStdError = nul;
        std::wstring line = L"\"" + wideText(cliProgram()) + L"\" --data-dir \"" + dataDir.wstring() + L"\" import \"" +
                            wideText(archive) + L"\"";
        const std::wstring program = wideText(cliProgram());
        if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process_))
            process_ = {};
        CloseHandle(nul);
        _wputenv_s(L"MAROVEL_TEST_COMMIT_PAUSE_MS", L"");
        _wputenv_s(L"MAROVEL_TEST_HISTORY_PAUSE_MS", L"");
#else
        pid_ = fork();
        if (pid_ == 0) {
            setenv("MAROVEL_TEST_COMMIT_PAUSE_MS", "15", 1);
            setenv("MAROVEL_TEST_HISTORY_PAUSE_MS", "30", 1);
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            const std::string dir = dataDir.string();
            execl(MAROVEL_CLI_PATH, MAROVEL_CLI_PATH, "--data-dir", dir.c_str(), "import", archive.c_str(), nullptr);
            _exit(127);
        }
#endif
    }
    SlowImport(const SlowImport&) = delete;
    SlowImport& operator=(const SlowImport&) = delete;
    ~SlowImport()
    {
#ifdef _WIN32
        if (process_.hProcess) {
            CloseHandle(process_.hThread);
            CloseHandle(process_.hProcess);
        }
#endif
    }

    void kill()
    {
#ifdef _WIN32
        TerminateProcess(process_.hProcess, 137);
#else
        ::kill(pid_, SIGKILL);
#endif
    }
    // Whether the import ran to its end (exit status 0) rather than being killed or failing.
    bool ranToEnd()
    {
#ifdef _WIN32
        if (!process_.hProcess || WaitForSingleObject(process_.hProcess, INFINITE) != WAIT_OBJECT_0)
            return false;
        DWORD status = 1;
        return GetExitCodeProcess(process_.hProcess, &status) && status == 0;
#else
        int status = 0;
        return waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
#endif
    }

private:
#ifdef _WIN32
    PROCESS_INFORMATION process_{};
#else
    pid_t pid_ = -1;
#endif
};

// The real thing: the CLI killed at random moments of imports. Whatever the moment, the next use
// leaves one whole day.
TEST_F(ImportCrashCli, KilledAtRandomMomentsLeavesOneWholeDay)
{
    // How long a whole import takes here, so that the kills spread over all of it.
    resetWork();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(SlowImport(work(), newArchive).ranToEnd());
    const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);

    std::mt19937 random(20261212);
    std::uniform_int_distribution<long> moment(0, whole.count());
    int old = 0, complete = 0, finished = 0;
    for (int round = 0; round < 30; ++round) {
        resetWork();
        SlowImport import(work(), newArchive);
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        import.kill();
        const bool ranToEnd = import.ranToEnd();
        const std::string context = "round " + std::to_string(round);
        expectWholeDayAfterNextUse(context);
        const bool isNew = raceDaySnapshot(work()) != oldDay;
        (isNew ? complete : old) += 1;
        // The history opens; it has the old day's rows or the new day's, and the new day's when
        // the import ran to its end before the kill.
        finished += ranToEnd;
#ifdef MAROVEL_HISTORY
        const int races = storedRaces();
        EXPECT_TRUE(races == 3 || races == 5) << context << ": " << races << " " << err();
        if (ranToEnd) {
            EXPECT_EQ(races, 5) << context;
        }
        if (!isNew) {
            EXPECT_EQ(races, 3) << context;  // the history follows the race day, never leads it
        }
#endif
    }
    std::cout << "old day " << old << ", new day " << complete << " (" << finished << " finished) of 30 kills\n";
}

} // namespace
