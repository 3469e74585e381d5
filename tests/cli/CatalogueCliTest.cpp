/*
 * Runs the built program's catalogue command on settings files written into the test folder and
 * checks its table and JSON output. The flat-rate test takes one settings text through a date
 * limit, a given or default save folder and both output forms. The pay-per-file test covers member
 * and non-member prices and the exit statuses of bad input.
 */
#include "CliRunner.h"

#include "racedata/DataFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>

namespace {

class CatalogueCli : public marovel::test::CliFolderTest {
protected:
    // Writes in binary so the CRLF line ends of a settings text reach the program unchanged.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name, std::ios::binary) << text; }
    // Parses the last run's standard output; throws if it is not JSON.
    nlohmann::json json() const { return nlohmann::json::parse(read("out.txt")); }
};

// The same file name is listed in two sections, yet the JSON run below yields one entry for it.
const char* const flatRate =
    "[SITE_DATA]\r\nURL=127.0.0.1:8080/zyp\r\nTYPE=/uq3\r\nCOURSE_A=m2\r\nCOURSE_B=m3\r\nCOURSE_C=m4\r\n"
    "[NEW_B]\r\nTYPE=b\r\nFILE=090815/uq3_hb090815.lzh\r\nFILE=090815/uq3_kd090815.lzh\r\n"
    "[SYUTUBA+KYOUSOUBA]\r\nTYPE=ab\r\nFILE=090815/uq3_hb090815.lzh\r\nFILE=090726/uq3_hb090726.lzh\r\n";

// The date and the data folder given on the command line reach the catalogue; JSON keys in order.
TEST_F(CatalogueCli, FlatRateJsonAndTable)
{
    write("settei.tmp", flatRate);
    ASSERT_EQ(run("catalogue flat-rate " + file("settei.tmp") +
                  " --course b --all --date-limit 1 --today 2009-08-20 --data-folder /d/ --json"), 0)
        << read("err.txt");
    const auto j = json();
    ASSERT_EQ(j.size(), 1u);  // July's file dropped
    // Both sides go through plain json, whose keys are sorted, so this compares content but not
    // key order.
    EXPECT_EQ(j[0].dump(), nlohmann::json::parse(R"({"name":"uq3_hb090815.lzh","kind":"出馬表+競走馬","saveFolder":"/d/",)"
                                                R"("address":"http://127.0.0.1:8080/zyp/uq3/m3/090815/uq3_hb090815.lzh",)"
                                                R"("price":"","newMark":true,"dateClass":1})").dump());
    // ordered_json keeps the printed key order, which the comparison above cannot see.
    EXPECT_EQ(nlohmann::ordered_json::parse(read("out.txt"))[0].begin().key(), "name");

    ASSERT_EQ(run("catalogue flat-rate " + file("settei.tmp") + " --course b --today 2009-08-20 --data-folder /d/"), 0);
    EXPECT_EQ(read("out.txt"), "ファイル名\tデータ種別\t保存先\t新着\tアドレス\n"
                               "uq3_hb090815.lzh\t出馬表+競走馬\t/d/\tNEW\thttp://127.0.0.1:8080/zyp/uq3/m3/090815/uq3_hb090815.lzh\n");

    // Without a folder given or stored, the downloads go under the user's documents folder.
    std::filesystem::create_directories(dir_ / "config");
    // The second argument is the environment for the run; HOME and XDG_CONFIG_HOME point into the
    // test folder so no stored folder is found.
    ASSERT_EQ(run("catalogue flat-rate " + file("settei.tmp") + " --course b --today 2009-08-20 --json",
                  "HOME=" + file("home") + " XDG_CONFIG_HOME=" + file("config") + " "),
              0)
        << read("err.txt");
#ifdef _WIN32
    // On Windows the expected folder comes from the program's own lookup, not from HOME.
    const auto documents = marovel::documentsFolder().generic_u8string();
#else
    const auto documents = (dir_ / "home" / "Documents").generic_u8string();
#endif
    // generic_u8string yields char8_t text, hence the copy into std::string.
    EXPECT_EQ(json()[0]["saveFolder"], std::string(documents.begin(), documents.end()) + "/My ZypData/");
}

TEST_F(CatalogueCli, PayPerFilePricesAndErrors)
{
    write("settei.txt", "[SITE_DATA_MEMBER]\nURLB=127.0.0.1:8443/m\n[SYUTSUBA+KYOUSOUBA_ALL]\nPATHB=/g/,/mem/\nPRICE=100,80\nFILE=hb090614.lzh\n");
    ASSERT_EQ(run("catalogue pay-per-file " + file("settei.txt") + " --provider BIGLOBE --member"), 0) << read("err.txt");
    // 84 and 105 match the PRICE values 80 and 100 with 5% added; the member run takes the second
    // PATHB entry.
    EXPECT_EQ(read("out.txt"), "ファイル名\t種別\t価格(税込)\tパス\nhb090614.lzh\t出馬表+競走馬\t84円\thttps://127.0.0.1:8443/m/mem/\n");
    ASSERT_EQ(run("catalogue pay-per-file " + file("settei.txt") + " --provider BIGLOBE --json"), 0);
    EXPECT_EQ(json()[0]["price"], "105");

    write("bad.txt", "[OZZ]\nPRICE=x,1\nFILE=j1.lzh\n");
    // A non-integer price ends with status 1 and names the bad value.
    EXPECT_EQ(run("catalogue pay-per-file " + file("bad.txt") + " --provider @nifty"), 1);
    EXPECT_EQ(read("err.txt"), "'x' は有効な整数値ではありません。\n");
    // Status 2 for each of these: unknown provider, unknown course, impossible date, missing file.
    EXPECT_EQ(run("catalogue pay-per-file " + file("settei.txt") + " --provider OCN"), 2);
    EXPECT_EQ(run("catalogue flat-rate " + file("settei.txt") + " --course d"), 2);
    EXPECT_EQ(run("catalogue flat-rate " + file("settei.txt") + " --course a --today 2009-13-01"), 2);
    EXPECT_EQ(run("catalogue flat-rate " + file("missing.txt") + " --course a"), 2);
}

}  // namespace
