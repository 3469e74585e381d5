// A whole race day kept in folders with Japanese names, as a user of the Windows build keeps them:
// the sample pair packed, imported from LZH and from ZIP, listed, shown, every export and the
// newsletter pages written. A path that passes through a narrow string in the wrong code page
// loses its Japanese characters and fails here, or leaves a file under a garbled name.

#include "../racedata/ArchiveTestSupport.h"
#include "CliRunner.h"
#include "racedata/SampleDay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace marovel::test;

std::set<std::string> namesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.insert(marovel::utf8Name(e.path().filename()));
    return names;
}

class JapaneseFolderDayCli : public testing::Test {
protected:
    int cli(const std::string& args) { return runCli(args, tmp.path()); }
    std::string out() const { return readBytes(tmp.path() / "out.txt"); }
    std::string err() const { return readBytes(tmp.path() / "err.txt"); }
    fs::path at(const std::string& rel) const { return tmp.path() / marovel::pathFromUtf8(rel); }
    static std::string quoted(const fs::path& p) { return "\"" + marovel::utf8Name(p) + "\""; }
    std::string onDay(const fs::path& data, const std::string& args) { return "--data-dir " + quoted(data) + " " + args; }

    TempDir tmp;
};

TEST_F(JapaneseFolderDayCli, SampleImportListShowAndEveryExport)
{
    const fs::path archives = at("競馬 データ/書庫");
    ASSERT_EQ(cli("sample-archives " + quoted(archives) + " --seed 5 --races 4"), 0) << err();
    const std::string card = out().substr(0, out().find('\n'));
    const fs::path cardPath = marovel::pathFromUtf8(card);
    EXPECT_EQ(cardPath.parent_path(), archives) << card;  // printed as it was given, in UTF-8
    ASSERT_TRUE(fs::exists(cardPath)) << card;
    const std::string date = marovel::utf8Name(cardPath.stem()).substr(2);

    const fs::path lzhDay = at("競馬 データ/当日");
    ASSERT_EQ(cli(onDay(lzhDay, "import " + quoted(cardPath))), 0) << err();
    EXPECT_EQ(out(), "4\n");

    // The same day in ZIP archives (stored members, written here) imports to the same files.
    const marovel::SampleDay day = marovel::MakeSampleDay({5, 4});
    const fs::path zips = at("競馬 データ/ZIP書庫");
    fs::create_directories(zips);
    packWith("zip -q", zips / ("hb" + date + ".zip"),
             {{"zyp_den1.uq2", joinCrLf(day.raceLines)}, {"zyp_den2.uq2", joinCrLf(day.entryLines)},
              {"zyp_uma.uq2", joinCrLf(day.horseLines)}});
    packWith("zip -q", zips / ("j" + date + ".zip"), {{"zyp_ods.uq2", joinCrLf(day.oddsLines)}});
    const fs::path zipDay = at("競馬 データ/ZIPの日");
    ASSERT_EQ(cli(onDay(zipDay, "import " + quoted(zips / ("hb" + date + ".zip")))), 0) << err();
    EXPECT_EQ(out(), "4\n");
    EXPECT_EQ(raceDaySnapshot(zipDay), raceDaySnapshot(lzhDay));

    // The course tables the sample wrote beside its archives, so that the day has its picks.
    ASSERT_EQ(cli(onDay(lzhDay, "install-tables " + quoted(archives))), 0) << err();
    ASSERT_EQ(cli(onDay(lzhDay, "races")), 0) << err();
    EXPECT_EQ(std::ranges::count(out(), '\n'), 4) << out();
    ASSERT_EQ(cli(onDay(lzhDay, "show 0")), 0) << err();
    EXPECT_FALSE(out().empty());

    const fs::path exports = at("競馬 データ/書き出し");
    const fs::path pages = exports / marovel::pathFromUtf8("新聞");
    fs::create_directories(pages);
    const std::vector<std::pair<std::string, std::string>> commands = {
        {"export index", "当日.idx"}, {"export bulk", "一括.kmi"}, {"export nyx 0", "第1レース.kmi"},
        {"map 0", "展開図.json"}};
    for (const auto& [command, name] : commands) {
        ASSERT_EQ(cli(onDay(lzhDay, command + " " + quoted(exports / marovel::pathFromUtf8(name)))), 0)
            << command << ": " << err();
        EXPECT_GT(fs::file_size(exports / marovel::pathFromUtf8(name)), 0u) << command;
    }
    ASSERT_EQ(cli(onDay(lzhDay, "export html " + quoted(pages))), 0) << err();

    // Exactly the names asked for: a garbled copy of a name would show up beside them.
    EXPECT_EQ(namesIn(exports), (std::set<std::string>{"当日.idx", "一括.kmi", "第1レース.kmi", "展開図.json", "新聞"}));
    const auto pageNames = namesIn(pages);
    ASSERT_FALSE(pageNames.empty());
    for (const std::string& name : pageNames)
        EXPECT_TRUE(readBytes(pages / marovel::pathFromUtf8(name)).starts_with("<HTML>\r\n")) << name;
}

// A data folder named only by MAROVEL_DATA_DIR, and an unknown folder reported with its name.
TEST_F(JapaneseFolderDayCli, DataFolderFromTheEnvironmentAndItsNameInMessages)
{
    ASSERT_EQ(cli("sample-archives " + quoted(at("書庫")) + " --races 2"), 0) << err();
    const std::string card = out().substr(0, out().find('\n'));
    const fs::path day = at("馬券の日");
    ASSERT_EQ(runCli("import \"" + card + "\"", tmp.path(), "MAROVEL_DATA_DIR=" + quoted(day) + " "), 0) << err();
    EXPECT_EQ(out(), "2\n");
    EXPECT_EQ(raceDaySnapshot(day).size(), 4u);

    EXPECT_EQ(cli(onDay(at("空のフォルダ"), "races")), 1);
    EXPECT_NE(err().find("空のフォルダ"), std::string::npos) << err();
}

}  // namespace
