#include "index/CourseTable.h"
#include "racedata/FileIo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace fs = std::filesystem;

namespace {

// Runs marovel-cli through the shell with files for standard input, output and error.
class TableCli : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() /
               (std::string("marovel-tablecli-") + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    int run(const std::string& args, const std::string& input = {})
    {
        std::ofstream(dir_ / "in.txt", std::ios::binary) << input;
        const std::string command = "\"" MAROVEL_CLI_PATH "\" " + args + " < \"" + (dir_ / "in.txt").string() +
                                    "\" > \"" + (dir_ / "out.txt").string() + "\" 2> \"" + (dir_ / "err.txt").string() + "\"";
        const int status = std::system(command.c_str());
#ifdef _WIN32
        return status;
#else
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
    }

    std::string read(const std::string& name) { return marovel::readFile(dir_ / name).value_or(""); }
    std::string file(const std::string& name) { return "\"" + (dir_ / name).string() + "\""; }

    fs::path dir_;
};

// Text written with encode comes back unchanged from decode, stored scrambled with CR LF.
TEST_F(TableCli, EncodeThenDecodeRoundTrips)
{
    const std::vector<std::string> lines{"5.0,8.0,30,1.0,2.0,3", "東京 ﾀﾞｰﾄ"};
    ASSERT_EQ(run("table encode " + file("04S1600.dat"), lines[0] + "\n" + lines[1] + "\r\n"), 0) << read("err.txt");
    EXPECT_EQ(read("04S1600.dat"), marovel::EncodeCourseTable(lines));
    ASSERT_EQ(run("table decode " + file("04S1600.dat")), 0) << read("err.txt");
    EXPECT_EQ(read("out.txt"), lines[0] + "\n" + lines[1] + "\n");
}

// An existing file is replaced only with --force; a missing file cannot be decoded.
TEST_F(TableCli, RefusesToOverwriteAndReportsMissingFiles)
{
    ASSERT_EQ(run("table encode " + file("t.dat"), "1\n"), 0);
    EXPECT_EQ(run("table encode " + file("t.dat"), "2\n"), 1);
    EXPECT_NE(read("err.txt").find("同名のファイルが存在します。上書きしてもよろしいですか？"), std::string::npos);
    EXPECT_EQ(marovel::DecodeCourseTable(read("t.dat")), std::vector<std::string>{"1"});
    EXPECT_EQ(run("table encode --force " + file("t.dat"), "2\n"), 0);
    EXPECT_EQ(marovel::DecodeCourseTable(read("t.dat")), std::vector<std::string>{"2"});
    EXPECT_EQ(run("table decode " + file("missing.dat")), 1);
    EXPECT_FALSE(read("err.txt").empty());
    EXPECT_EQ(run("table"), 2);
}

}  // namespace
