#pragma once

// Runs the built marovel-cli through the shell, standard output and error going to out.txt and
// err.txt in a folder; gives the exit status. Shared by the whole-process tests.

#include "racedata/FileIo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace marovel::test {

// environment: assignments put before the command, e.g. "MAROVEL_DATA_DIR=/tmp/x ". Standard input
// is the given text.
inline int runCli(const std::string& args, const std::filesystem::path& dir, const std::string& environment = {},
                  const std::string& input = {})
{
    std::ofstream(dir / "in.txt", std::ios::binary) << input;
    const std::string command = environment + "\"" MAROVEL_CLI_PATH "\" " + args + " < \"" + (dir / "in.txt").string() +
                                "\" > \"" + (dir / "out.txt").string() + "\" 2> \"" + (dir / "err.txt").string() + "\"";
    const int status = std::system(command.c_str());
#ifdef _WIN32
    return status;
#else
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

// A fresh working folder per test, removed afterwards, with the runner and readers around it.
class CliFolderTest : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = std::filesystem::temp_directory_path() /
               (std::string("marovel-cli-") + testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() +
                "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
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

}  // namespace marovel::test
