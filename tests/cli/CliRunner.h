#pragma once

// Runs the built marovel-cli through the shell, standard output and error going to out.txt and
// err.txt in a folder; gives the exit status. Shared by the whole-process tests.

#include "racedata/FileIo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#ifdef _WIN32
#include <process.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace marovel::test {

// environment: assignments put before the command, e.g. "MAROVEL_DATA_DIR=/tmp/x ". Standard input
// is the given text.
inline std::string cliCommand(const std::string& args, const std::filesystem::path& dir, const std::string& environment,
                              const std::string& input)
{
    std::ofstream(dir / "in.txt", std::ios::binary) << input;
    return environment + "\"" MAROVEL_CLI_PATH "\" " + args + " < \"" + (dir / "in.txt").string() + "\" > \"" +
           (dir / "out.txt").string() + "\" 2> \"" + (dir / "err.txt").string() + "\"";
}

inline int runCli(const std::string& args, const std::filesystem::path& dir, const std::string& environment = {},
                  const std::string& input = {})
{
    const std::string command = cliCommand(args, dir, environment, input);
    const int status = std::system(command.c_str());
#ifdef _WIN32
    return status;
#else
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

inline long processId()
{
#ifdef _WIN32
    return _getpid();
#else
    return static_cast<long>(::getpid());
#endif
}

#ifndef _WIN32
// Starts the command as runCli does but without waiting: the process id is the program's own
// (the shell execs it), so that a test can signal it.
inline pid_t startCli(const std::string& args, const std::filesystem::path& dir, const std::string& environment = {},
                      const std::string& input = {})
{
    const std::string command = environment + "exec " + cliCommand(args, dir, {}, input);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

// The exit status of a started command, -1 when a signal ended it.
inline int waitCli(pid_t pid)
{
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return -2;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
#endif

// A fresh working folder per test, removed afterwards, with the runner and readers around it.
class CliFolderTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Named with the process id too: ctest runs the same test of two builds, or two test
        // programs, at once, and a name per test alone would let them share the folder.
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("marovel-cli-") + info->test_suite_name() + "-" + info->name() + "-" +
                           std::to_string(processId());
        std::ranges::replace(name, '/', '_'); // parameterised names hold a "/"
        dir_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    int run(const std::string& args, const std::string& environment = {}, const std::string& input = {})
    {
        return runCli(args, dir_, environment, input);
    }
    std::string read(const std::string& name) const { return readFile(dir_ / name).value_or(""); }
    // A quoted path inside the folder, for command lines.
    std::string file(const std::string& name) const { return "\"" + (dir_ / name).string() + "\""; }

    std::filesystem::path dir_;
};

} // namespace marovel::test
