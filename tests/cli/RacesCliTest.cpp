#include "racedata/FileIo.h"
#include "racedata/RaceDay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace fs = std::filesystem;

namespace {

// Runs marovel-cli with standard output and error captured in files of a fresh folder.
class RacesCli : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() /
               (std::string("marovel-racescli-") + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    int run(const std::string& args, const std::string& environment = {})
    {
        const std::string command = environment + "\"" MAROVEL_CLI_PATH "\" " + args + " > \"" + (dir_ / "out.txt").string() +
                                    "\" 2> \"" + (dir_ / "err.txt").string() + "\"";
        const int status = std::system(command.c_str());
#ifdef _WIN32
        return status;
#else
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
    }
    std::string read(const std::string& name) { return marovel::readFile(dir_ / name).value_or(""); }
    std::string path(const std::string& name) { return "\"" + (dir_ / name).string() + "\""; }

    fs::path dir_;
};

// A sample day written by `sample` is listed by `races`, one numbered menu caption per line.
TEST_F(RacesCli, SampleThenRaces)
{
    ASSERT_EQ(run("sample " + path("day") + " --seed 5 --races 6"), 0) << read("err.txt");
    EXPECT_TRUE(fs::exists(dir_ / "day" / std::string(marovel::HorseFileName)));
    EXPECT_TRUE(fs::exists(dir_ / "day" / "README.txt"));
    EXPECT_FALSE(fs::is_empty(dir_ / "day" / "Data"));

    ASSERT_EQ(run("--data-dir " + path("day") + " races"), 0) << read("err.txt");
    const std::string out = read("out.txt");
    const auto lines = marovel::splitLines(out);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_TRUE(lines[0].starts_with("0\t中山01R ")) << lines[0];
    EXPECT_TRUE(lines[5].starts_with("5\t中京")) << lines[5];

#ifndef _WIN32
    // The environment names the data folder as well as the option does.
    fs::remove(dir_ / "out.txt");
    ASSERT_EQ(run("races", "MAROVEL_DATA_DIR=" + path("day") + " "), 0) << read("err.txt");
    EXPECT_EQ(read("out.txt"), out);
#endif
}

// `races` without a race day, a second `sample` into the same folder and a bad race count all fail.
TEST_F(RacesCli, Failures)
{
    fs::create_directories(dir_ / "empty");
    EXPECT_EQ(run("--data-dir " + path("empty") + " races"), 1);
    EXPECT_NE(read("err.txt").find("レースデータがありません"), std::string::npos) << read("err.txt");

    ASSERT_EQ(run("sample " + path("day") + " --races 3"), 0);
    EXPECT_EQ(run("sample " + path("day")), 1);
    EXPECT_NE(read("err.txt").find("同名のファイルが存在します。上書きしてもよろしいですか？"), std::string::npos);
    EXPECT_EQ(run("sample " + path("day") + " --force"), 0);
    EXPECT_EQ(run("sample " + path("other") + " --races 40"), 2);
}

}  // namespace
