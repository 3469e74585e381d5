#include "racedata/FileIo.h"
#include "racedata/RaceDay.h"

#include "CliRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

class RacesCli : public marovel::test::CliFolderTest {
protected:
    std::string path(const std::string& name) { return file(name); }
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

    // The environment names the data folder as well as the option does.
    fs::remove(dir_ / "out.txt");
    ASSERT_EQ(run("races", "MAROVEL_DATA_DIR=" + path("day") + " "), 0) << read("err.txt");
    EXPECT_EQ(read("out.txt"), out);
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

// Folders where files belong: a data file that cannot be read is named with the reason (not taken
// for an empty folder), a course table path that is a folder fails cleanly, and a settings file
// that is a folder reads as no stored settings.
TEST_F(RacesCli, FoldersWhereFilesBelongAreNamed)
{
    ASSERT_EQ(run("sample " + path("day") + " --races 2"), 0) << read("err.txt");
    EXPECT_EQ(run("table decode " + path("day")), 1);
    EXPECT_EQ(read("err.txt"), "ファイルを読み込めません: " + (dir_ / "day").string() + "（フォルダです）\n");

    fs::create_directories(dir_ / "config" / "Marovel.conf");
    EXPECT_EQ(run("--data-dir " + path("day") + " show 0", "XDG_CONFIG_HOME=" + path("config") + " "), 0) << read("err.txt");

    const fs::path horses = dir_ / "day" / std::string(marovel::HorseFileName);
    fs::remove(horses);
    fs::create_directories(horses);
    EXPECT_EQ(run("--data-dir " + path("day") + " races"), 1);
    EXPECT_EQ(read("err.txt"), "ファイルを読み込めません: " + horses.string() + "（フォルダです）\n");
}

// install-tables copies a day's course tables into the data folder; it and `sample` refuse to
// replace a table the user changed, touching nothing, unless --force is given.
TEST_F(RacesCli, InstallTablesAndSampleKeepChangedTables)
{
    ASSERT_EQ(run("sample " + path("day") + " --races 3"), 0) << read("err.txt");
    const fs::path table = fs::directory_iterator(dir_ / "day" / "Data")->path();
    const fs::path installed = dir_ / "data" / "Data" / table.filename();

    ASSERT_EQ(run("--data-dir " + path("data") + " install-tables " + path("day")), 0) << read("err.txt");
    const auto count = std::distance(fs::directory_iterator(dir_ / "day" / "Data"), fs::directory_iterator());
    EXPECT_EQ(read("out.txt"), std::to_string(count) + "\n");
    EXPECT_EQ(marovel::readFile(installed).value_or("x"), marovel::readFile(table).value_or("y"));
    // The same tables again replace nothing.
    EXPECT_EQ(run("--data-dir " + path("data") + " install-tables " + path("day")), 0) << read("err.txt");

    ASSERT_TRUE(marovel::writeFileAtomic(installed, "own table"));
    EXPECT_EQ(run("--data-dir " + path("data") + " install-tables " + path("day")), 1);
    EXPECT_EQ(read("err.txt"), "同名のファイルが存在します。上書きしてもよろしいですか？\n");
    EXPECT_EQ(run("sample " + path("data") + " --races 3"), 1);
    EXPECT_EQ(marovel::readFile(installed).value_or(""), "own table");
    EXPECT_FALSE(fs::exists(dir_ / "data" / std::string(marovel::RaceFileName)));

    EXPECT_EQ(run("--data-dir " + path("data") + " install-tables --force " + path("day")), 0) << read("err.txt");
    EXPECT_EQ(marovel::readFile(installed).value_or("x"), marovel::readFile(table).value_or("y"));

    EXPECT_EQ(run("--data-dir " + path("data") + " install-tables " + path("nowhere")), 1);
    EXPECT_NE(read("err.txt").find("コーステーブルがありません"), std::string::npos) << read("err.txt");
}

}  // namespace
