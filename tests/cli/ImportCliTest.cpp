#include "../racedata/ArchiveTestSupport.h"
#include "CliRunner.h"
#include "racedata/LhaWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace marovel::test;

// marovel-cli run whole: sample-archives packs a day, import reads it into a data folder.
class ImportCli : public testing::Test {
protected:
    int cli(const std::string& args) { return runCli(args, tmp.path()); }
    std::string out() const { return readBytes(tmp.path() / "out.txt"); }
    std::string err() const { return readBytes(tmp.path() / "err.txt"); }
    std::string at(const std::string& rel) const { return "\"" + (tmp.path() / rel).string() + "\""; }

    TempDir tmp;
};

// Both deliveries of one day import to the same four files; the race count is printed.
TEST_F(ImportCli, PayPerFileAndFlatRateArchivesGiveTheSameDay)
{
    ASSERT_EQ(cli("sample-archives " + at("ppf") + " --seed 3 --races 4"), 0) << err();
    ASSERT_EQ(cli("sample-archives " + at("flat") + " --seed 3 --races 4 --flat-rate"), 0) << err();
    EXPECT_FALSE(fs::is_empty(tmp.path() / "ppf" / "Data"));
    const std::string day = out().substr(out().find("uq3_hb") + 6, 6);

    ASSERT_EQ(cli("--data-dir " + at("d1") + " import " + at("ppf/hb" + day + ".lzh")), 0) << err();
    EXPECT_EQ(out(), "4\n");
    ASSERT_EQ(cli("--data-dir " + at("d2") + " import " + at("flat/uq3_hb" + day + ".lzh")), 0) << err();
    EXPECT_EQ(out(), "4\n");

    EXPECT_EQ(raceDaySnapshot(tmp.path() / "d1"), raceDaySnapshot(tmp.path() / "d2"));
    EXPECT_EQ(raceDaySnapshot(tmp.path() / "d1").size(), 4u);
}

// An archive without race-day files fails with the message and exit status 1.
TEST_F(ImportCli, ArchiveWithoutDataFails)
{
    writeBytes(tmp.path() / "hb261213.lzh", marovel::writeLhaArchive({{"readme.txt", "hello"}}));

    EXPECT_EQ(cli("--data-dir " + at("data") + " import " + at("hb261213.lzh")), 1);

    EXPECT_EQ(err(), "指定した書庫ファイルにデータは含まれておりません。\r\n\r\n正しいZYPデータをご利用ください。\n");
    EXPECT_EQ(out(), "");
}

// Archives already there are kept unless --force is given.
TEST_F(ImportCli, SampleArchivesRefusesToReplaceWithoutForce)
{
    ASSERT_EQ(cli("sample-archives " + at("a") + " --races 2"), 0) << err();
    EXPECT_EQ(cli("sample-archives " + at("a") + " --races 2"), 1);
    EXPECT_EQ(err(), "同名のファイルが存在します。上書きしてもよろしいですか？\n");
    EXPECT_EQ(cli("sample-archives " + at("a") + " --races 2 --force"), 0) << err();

    // The odds archive counts too, and the flat-rate pair beside it replaces nothing.
    const std::string oddsArchive = out().substr(out().find('\n') + 1);
    fs::remove(tmp.path() / "a" / ("hb" + oddsArchive.substr(oddsArchive.find("/j") + 2, 6) + ".lzh"));
    EXPECT_EQ(cli("sample-archives " + at("a") + " --races 2"), 1);
    EXPECT_EQ(cli("sample-archives " + at("a") + " --races 2 --flat-rate"), 0) << err();
}

// A path written from the root with forward slashes is an argument, not an option, on Windows
// too (there it is on the current drive, so the archive lies under the working folder).
TEST_F(ImportCli, PathStartingWithASlashIsTheArchive)
{
    const fs::path here = fs::current_path() / ("import-slash-" + std::to_string(processId()));
    fs::remove_all(here);
    ASSERT_EQ(cli("sample-archives \"" + here.string() + "\" --races 2"), 0) << err();
    const std::string card = out().substr(0, out().find('\n'));
    const std::string fromRoot = "/" + fs::path(card).relative_path().generic_string();

    EXPECT_EQ(cli("--data-dir " + at("d") + " import \"" + fromRoot + "\""), 0) << err();
    EXPECT_EQ(out(), "2\n");
    fs::remove_all(here);
}

// As many races as a race day holds go through the archives.
TEST_F(ImportCli, FullCapacityDay)
{
    ASSERT_EQ(cli("sample-archives " + at("a") + " --races 39"), 0) << err();
    const std::string raceCard = out().substr(0, out().find('\n'));
    ASSERT_EQ(cli("--data-dir " + at("d") + " import \"" + raceCard + "\""), 0) << err();
    EXPECT_EQ(out(), "39\n");
    EXPECT_EQ(cli("sample-archives " + at("b") + " --races 40"), 2);
}

}  // namespace
