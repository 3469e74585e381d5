/*
 * Checks the companion commands `kaime`, `horse` and `map` against the core functions they wrap,
 * using the sample day and data folder from the fixture. Each test runs the command, then compares
 * out.txt or the written file with what the core builds for the same race. It also checks the exit
 * statuses: 0 on success, 1 when a write is refused or fails, and 2 for a race, horse or file type
 * the command rejects.
 */
#include "SampleDayCli.h"

#include "bets/KaimeText.h"
#include "bets/PlannedRace.h"
#include "index/DevelopmentMap.h"
#include "index/HorseDetail.h"

#include <nlohmann/json.hpp>

namespace marovel::test {
namespace {

using Json = nlohmann::ordered_json;
using CompanionCli = SampleDayCli;

// Ends every line with "\n", including the last one, the way the command prints them; an empty
// vector gives an empty string.
std::string joinedLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// `kaime` prints the window's initial text, `kaime K` the tickets of race K's plan.
TEST_F(CompanionCli, KaimeText)
{
    ASSERT_EQ(run("kaime"), 0) << read("err.txt");
    EXPECT_EQ(read("out.txt"), joinedLines(KaimeLines(SampleKaimeSections())));
    // A negative result means the sample day has no race with picks, so the test stops before
    // running `kaime K`.
    const int race = raceWithPicks(day(), dataDir());
    ASSERT_GE(race, 0);
    ASSERT_EQ(run("kaime " + std::to_string(race)), 0) << read("err.txt");
    const auto planned = ComputePlannedRace(day(), race, dataDir(), RaceModes{});
    EXPECT_EQ(read("out.txt"), joinedLines(KaimeLines(PlanKaimeSections(planned->bets.plan))));
    // Race 99 is beyond the sample day's races and is rejected as a usage error.
    EXPECT_EQ(run("kaime 99"), 2);
}

// `horse K N --json` holds the window's texts in the documented keys.
TEST_F(CompanionCli, HorseJson)
{
    ASSERT_EQ(run("horse 0 2 --json"), 0) << read("err.txt");
    const Json doc = Json::parse(read("out.txt"));
    const auto planned = ComputePlannedRace(day(), 0, dataDir(), RaceModes{});
    // Built from the same planned race and horse 2 as the command, so every key below compares
    // like with like.
    const auto detail = BuildHorseDetail(day(), planned->race, 2);
    ASSERT_TRUE(detail.has_value());
    EXPECT_EQ(doc["horse"], 2);
    EXPECT_EQ(doc["cmbBamei"].get<std::vector<std::string>>(), detail->cmbBamei);
    EXPECT_EQ(doc["lblKyakusitu"], detail->text("lblKyakusitu"));
    // The records object has one key per record label, 26 in all, and "lbl2400d" is one of them.
    EXPECT_EQ(doc["records"].size(), 26u);
    EXPECT_EQ(doc["records"]["lbl2400d"], detail->text("lbl2400d"));
    ASSERT_EQ(doc["grid"].size(), 5u);
    // Row 4 of the grid is the previous run's row: 17 cells, the first one labelled "1走前".
    EXPECT_EQ(doc["grid"][4].size(), 17u);
    EXPECT_EQ(doc["grid"][4][0], "1走前");
    EXPECT_EQ(doc["rowKinds"].size(), 5u);
    EXPECT_EQ(run("horse 0 0"), 2);
}

// `map K FILE.json` writes the plot model; PNG and SVG files come from the painting routine; an
// existing file is kept without --force.
TEST_F(CompanionCli, MapFiles)
{
    const auto planned = ComputePlannedRace(day(), 0, dataDir(), RaceModes{});
    ASSERT_EQ(run("map 0 " + file("map.json") + " --pattern"), 0) << read("err.txt");
    const Json doc = Json::parse(read("map.json"));
    const MapModel model = BuildMapModel(planned->race.runners, MapMode::Pattern);
    EXPECT_EQ(doc["mode"], "pattern");
    ASSERT_EQ(doc["legend"].size(), model.legend.size());
    EXPECT_EQ(doc["legend"][0]["text"], model.legend[0].text);
    ASSERT_EQ(doc["points"].size(), model.points.size());
    // A race can plot no points, so the first point is only compared when one exists.
    if (!model.points.empty()) {
        EXPECT_EQ(doc["points"][0]["label"], model.points[0].label);
        EXPECT_EQ(doc["points"][0]["offX"], model.points[0].offX);
        EXPECT_EQ(doc["points"][0]["offY"], model.points[0].offY);
    }

#ifndef MAROVEL_CLI_MAP_IMAGES
    // Without the map-image module (the Windows build) an image fails plainly and writes nothing.
    for (const char* name : {"map.png", "map.svg"}) {
        EXPECT_EQ(run("map 0 " + file(name)), 1) << name;
        EXPECT_NE(read("err.txt").find("PNG・SVG の画像を書き出せません。図は JSON (.json) で書き出せます。"), std::string::npos)
            << read("err.txt");
        EXPECT_FALSE(std::filesystem::exists(path(name))) << name;
    }
    // Leaves the test here, so the image and overwrite checks below run only when the map-image
    // module is built.
    return;
#endif
    ASSERT_EQ(run("map 0 " + file("map.png")), 0) << read("err.txt");
    EXPECT_TRUE(read("map.png").starts_with("\x89PNG"));
    ASSERT_EQ(run("map 0 " + file("map.svg")), 0) << read("err.txt");
    EXPECT_NE(read("map.svg").find("<svg"), std::string::npos);

    // map.png now exists, so writing it again without --force fails with status 1 and names the
    // clash; an unknown extension such as .gif is a usage error.
    EXPECT_EQ(run("map 0 " + file("map.png")), 1);
    EXPECT_NE(read("err.txt").find("同名のファイルが存在します。"), std::string::npos);
    EXPECT_EQ(run("map 0 " + file("map.png") + " --force"), 0);
    EXPECT_EQ(run("map 0 " + file("map.gif")), 2);
}

}  // namespace
}  // namespace marovel::test
