/*
 * Runs the built command line's `show` command on the sample day and checks its output against
 * what the core computes in-process. Each test calls `run` with arguments, which leaves the exit
 * status in its result and the output in out.txt and err.txt. The JSON output is parsed and
 * compared field by field with `ComputePlannedRace` for the same race and modes. Tests that change
 * stored settings or data copy the data folder or write settings first, then run, because each run
 * reads them afresh. The parameterised suite feeds bad argument lines and expects a usage failure
 * with nothing on standard output.
 */
#include "SampleDayCli.h"

#include "bets/PlannedRace.h"
#include "index/UserOdds.h"
#include "racedata/CourseTableFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <sstream>

namespace marovel::test {
namespace {

using Json = nlohmann::ordered_json;
using ShowCli = SampleDayCli;

// Json is ordered_json, so items() walks the keys in the order the program wrote them rather than
// sorted, which is what lets the key-order checks below compare against a fixed list.
std::vector<std::string> keysOf(const Json& object)
{
    std::vector<std::string> keys;
    for (const auto& item : object.items())
        keys.push_back(item.key());
    return keys;
}

// The JSON document has its keys in the documented order and the plan the core computes.
TEST_F(ShowCli, JsonDocument)
{
    // A negative result means the sample day has no race with picks; the assertion then stops the
    // test before a bad index reaches `show`.
    const int race = raceWithPicks(day(), dataDir());
    ASSERT_GE(race, 0);
    // The error output goes with a failed assertion so a crash or usage message shows up in the
    // test log.
    ASSERT_EQ(run("show " + std::to_string(race) + " --json"), 0) << read("err.txt");
    const Json doc = Json::parse(read("out.txt"));
    EXPECT_EQ(keysOf(doc),
              (std::vector<std::string>{"race", "raceCount", "title1", "title2", "menuCaption", "frontRunners",
                                        "frontRunnerText", "courseTableLoaded", "layout", "picks", "rankText",
                                        "quinella", "exacta", "trifecta", "panel", "runners"}));
    // Default RaceModes match a run with no mode flags, which is why the layout below is expected
    // to be "Standard".
    const auto planned = ComputePlannedRace(day(), race, dataDir(), RaceModes{});
    const BetPlan& plan = planned->bets.plan;
    EXPECT_EQ(doc["race"], race);
    EXPECT_EQ(doc["raceCount"], day().raceCount);
    EXPECT_EQ(doc["layout"], "Standard");
    // The plan's picks are copied into a vector<int> so they compare with the JSON array element
    // by element, order included.
    EXPECT_EQ(doc["picks"].get<std::vector<int>>(), std::vector<int>(plan.picks.begin(), plan.picks.end()));
    EXPECT_EQ(doc["rankText"], rankText(plan));
    EXPECT_EQ(doc["quinella"].size(), 9u);
    EXPECT_EQ(doc["exacta"].size(), 10u);
    EXPECT_EQ(doc["trifecta"].get<std::vector<std::string>>(),
              std::vector<std::string>(plan.trifectaCodes.begin(), plan.trifectaCodes.end()));
    EXPECT_EQ(doc["panel"]["lblKai0"], "9点");
    EXPECT_EQ(doc["panel"]["lblKai1"], std::to_string(plan.picks[0]));
    // The panel holds a fixed count of named labels when the race has picks; the race without
    // picks below expects it empty instead.
    EXPECT_EQ(doc["panel"].size(), 19u);

    const Json& runners = doc["runners"];
    ASSERT_EQ(runners.size(), planned->race.runners.size());
    EXPECT_EQ(keysOf(runners[0]),
              (std::vector<std::string>{"horse", "frame", "name", "jockey", "weight", "rating", "style", "pattern",
                                        "nigeana", "win", "recovery", "total", "winText", "recoveryText",
                                        "totalText", "type", "typeCode", "popularity", "mark", "pickPosition",
                                        "cells"}));
    // Runners are listed in horse-number order, so horse n sits at index n - 1; the first pick is
    // the only runner expected to carry pickPosition 1.
    const Json& pick1 = runners[plan.picks[0] - 1];
    EXPECT_EQ(pick1["horse"], plan.picks[0]);
    EXPECT_EQ(pick1["mark"], "◎");
    EXPECT_EQ(pick1["pickPosition"], 1);
    EXPECT_EQ(pick1["cells"].size(), 3u);
    // Only the first cell is compared with the core's value; the other two cells are checked by
    // count alone.
    EXPECT_EQ(pick1["cells"][0], planned->race.runners[plan.picks[0] - 1].cells[0]);
}

// A race without picks has an empty panel, unused codes and no marks.
TEST_F(ShowCli, RaceWithoutPicks)
{
    // Walks forward to the first race whose bets are not eligible; the assertion after the loop
    // fails the test if every race is eligible.
    int race = 0;
    while (race < day().raceCount && ComputePlannedRace(day(), race, dataDir(), RaceModes{})->bets.eligible)
        ++race;
    ASSERT_LT(race, day().raceCount);
    ASSERT_EQ(run("show " + std::to_string(race) + " --json"), 0) << read("err.txt");
    const Json doc = Json::parse(read("out.txt"));
    EXPECT_TRUE(doc["panel"].empty());
    EXPECT_EQ(doc["rankText"], "");
    // Unused bet codes are written as six zeros rather than left out, so the quinella array still
    // has a first element.
    EXPECT_EQ(doc["quinella"][0], "000000");
    for (const Json& r : doc["runners"])
        EXPECT_EQ(r["pickPosition"], 99);
}

// The filter mode comes from --nigeana or from the desktop program's stored setting.
TEST_F(ShowCli, FilterModeFromFlagOrStoredSetting)
{
    const int race = raceWithPicks(day(), dataDir());
    // The second RaceModes field turns the filter on; the assertion after it makes sure the
    // filtered layout differs, otherwise the flag and setting checks below would pass trivially.
    const std::string layoutOn(
        layoutName(ComputePlannedRace(day(), race, dataDir(), RaceModes{false, true})->bets.plan.layout));
    ASSERT_NE(layoutOn, "Standard");
    const auto layout = [&](const std::string& flags) {
        EXPECT_EQ(run("show " + std::to_string(race) + " --json" + flags), 0) << read("err.txt");
        return Json::parse(read("out.txt"))["layout"].get<std::string>();
    };
    EXPECT_EQ(layout(""), "Standard");
    EXPECT_EQ(layout(" --nigeana"), layoutOn);
    // With no flag, the stored setting decides; writing Nigeana=1 makes a plain run use the
    // filtered layout.
    storeSettings("UserOddsMode=0\nNigeana=1\n");
    EXPECT_EQ(layout(""), layoutOn);
    // Writing Nigeana=0 turns it off again, so a plain run goes back to "Standard".
    storeSettings("Nigeana=0\n");
    EXPECT_EQ(layout(""), "Standard");
}

// Manual popularity, from --manual-popularity or the stored setting, takes the saved ranking of
// the race; a race without one has no popularities.
TEST_F(ShowCli, ManualPopularityLoadsTheSavedRanking)
{
    const int race = raceWithPicks(day(), dataDir());
    // Any race other than the saved one serves as a race without a saved ranking.
    const int other = race == 0 ? 1 : 0;
    const auto folder = path("manual");
    // The saved ranking is written into a copy so the shared sample data stays untouched for other
    // tests.
    std::filesystem::copy(dataDir(), folder, std::filesystem::copy_options::recursive);
    const RaceInfo& info = day().races[static_cast<size_t>(race)];
    const auto runners = static_cast<int>(ComputePlannedRace(day(), race, dataDir(), RaceModes{})->race.runners.size());
    std::vector<int> saved;
    // Ranks run downwards from the runner count, e.g. 5, 4, 3, 2, 1 for five runners, so they
    // differ from the computed popularity that the first check below expects to see without the
    // flag.
    for (int k = 0; k < runners; ++k)
        saved.push_back(runners - k);
    ASSERT_TRUE(SaveOddsRank(UserOddsPath(folder, info), UserOddsSection(info), saved));

    // Pointing XDG_CONFIG_HOME at the test's config folder keeps the program reading the settings
    // this test stores rather than the user's.
    const std::string environment = "XDG_CONFIG_HOME=" + quoted(path("config")) + " ";
    const auto popularities = [&](int k, const std::string& flags) {
        EXPECT_EQ(CliFolderTest::run("--data-dir " + quoted(folder) + " show " + std::to_string(k) + " --json" + flags,
                                     environment),
                  0)
            << read("err.txt");
        std::vector<int> ranks;
        const Json doc = Json::parse(read("out.txt"));
        for (const auto& runner : doc["runners"])
            ranks.push_back(runner["popularity"].get<int>());
        return ranks;
    };
    EXPECT_NE(popularities(race, ""), saved);
    EXPECT_EQ(popularities(race, " --manual-popularity"), saved);
    // The other race has no saved ranking, yet its runners are still listed, each with popularity
    // 0.
    const std::vector<int> none = popularities(other, " --manual-popularity");
    EXPECT_FALSE(none.empty());
    EXPECT_TRUE(std::ranges::all_of(none, [](int p) { return p == 0; }));
    // UserOddsMode=1 in the stored settings gives the same result as the flag.
    storeSettings("UserOddsMode=1\n");
    EXPECT_EQ(popularities(race, ""), saved);
}

// --sort orders the readable table; the JSON keeps horse-number order.
TEST_F(ShowCli, SortOrdersTheTable)
{
    const int race = raceWithPicks(day(), dataDir());
    const auto planned = ComputePlannedRace(day(), race, dataDir(), RaceModes{});
    ASSERT_EQ(run("show " + std::to_string(race) + " --sort 5"), 0) << read("err.txt");
    // Rows follow the header line; a row's horse number is its first all-digit word (the mark may be empty).
    std::istringstream out(read("out.txt"));
    std::vector<int> popularities;
    bool inTable = false;
    // Lines up to and including the header line are skipped; every later line is taken as a table
    // row.
    for (std::string line; std::getline(out, line);) {
        if (!inTable) {
            inTable = line.find("馬名") != std::string::npos;
            continue;
        }
        std::istringstream words(line);
        for (std::string word; words >> word;) {
            // The first word made only of digits is the horse number, which maps back to the
            // core's popularity for that runner.
            if (std::ranges::all_of(word, [](char c) { return c >= '0' && c <= '9'; })) {
                popularities.push_back(planned->race.runners[std::stoi(word) - 1].popularity);
                break;
            }
        }
    }
    ASSERT_EQ(popularities.size(), planned->race.runners.size());
    // With --sort 5 the rows come in ascending popularity; the size check before it makes sure no
    // row was missed.
    EXPECT_TRUE(std::ranges::is_sorted(popularities));

    ASSERT_EQ(run("show " + std::to_string(race) + " --json --sort 5"), 0);
    const Json doc = Json::parse(read("out.txt"));
    // JSON output ignores --sort: runner k still has horse number k + 1.
    for (std::size_t k = 0; k < doc["runners"].size(); ++k)
        EXPECT_EQ(doc["runners"][k]["horse"], k + 1);
}

// A malformed course table is reported on standard error as the window's message box would show
// it, and the race goes on without points: `show` and the bet file of the race alike.
TEST_F(ShowCli, MalformedCourseTableIsReportedAndTheRaceGoesOn)
{
    const int race = raceWithPicks(day(), dataDir());
    const auto bad = path("bad");
    std::filesystem::copy(dataDir(), bad, std::filesystem::copy_options::recursive);
    // Every course table in the copy is replaced with eight "1,2" lines, a table the program
    // rejects.
    for (const auto& entry : std::filesystem::directory_iterator(bad / "Data"))
        ASSERT_TRUE(writeFileAtomic(entry.path(), EncodeCourseTable(std::vector<std::string>(8, "1,2"))));
    const std::string args = "--data-dir " + quoted(bad) + " ";
    const std::string environment = "XDG_CONFIG_HOME=" + quoted(path("config")) + " ";
    const auto endsWithMessage = [this] {
        const std::string err = read("err.txt");
        // The error text must end with the course-table message and hold exactly one newline, so
        // the message is the only line printed.
        return err.ends_with(".datが不正です。処理を中止します。\n") && err.find('\n') + 1 == err.size();
    };

    ASSERT_EQ(CliFolderTest::run(args + "show " + std::to_string(race) + " --json", environment), 0) << read("err.txt");
    EXPECT_TRUE(endsWithMessage()) << read("err.txt");
    const Json doc = Json::parse(read("out.txt"));
    EXPECT_FALSE(doc["courseTableLoaded"].get<bool>());
    // Without a course table all six picks are zero, and the run still exits with 0.
    EXPECT_EQ(doc["picks"], Json::array({0, 0, 0, 0, 0, 0}));

    // The bet file export reports the same single message and writes an empty file instead of
    // failing.
    ASSERT_EQ(CliFolderTest::run(args + "export nyx " + std::to_string(race) + " " + quoted(path("r.kmi")), environment), 0);
    EXPECT_TRUE(endsWithMessage()) << read("err.txt");
    EXPECT_EQ(read("r.kmi"), "");
}

// One bad command line: the test name, the arguments after the program name and the exit status
// expected.
struct UsageCase {
    std::string name;
    std::string args;
    int status;
};

class ShowCliUsage : public SampleDayCli, public testing::WithParamInterface<UsageCase> {};

// Bad arguments are usage errors (2); nothing is printed on standard output.
TEST_P(ShowCliUsage, Fails)
{
    // Each case also checks that standard output stays empty and that standard error says
    // something.
    EXPECT_EQ(run(GetParam().args), GetParam().status);
    EXPECT_EQ(read("out.txt"), "");
    EXPECT_NE(read("err.txt"), "");
}

// Race 36 is past the sample day's races, -1 is negative, 1 is not a sort key and a bare `show`
// lacks the race; all four exit with 2.
INSTANTIATE_TEST_SUITE_P(BadArguments, ShowCliUsage,
    testing::Values(UsageCase{"RaceOutOfRange", "show 36", 2}, UsageCase{"NegativeRace", "show -1", 2},
                    UsageCase{"UnknownSortKey", "show 0 --sort 1", 2}, UsageCase{"MissingRace", "show", 2}),
    [](const auto& info) { return info.param.name; });

// An empty data folder fails with the desktop program's message.
TEST(ShowCliEmpty, EmptyDataFolder)
{
    // The folder has a fixed name, so anything left from an earlier run is removed before the
    // empty data folder is created.
    const auto dir = std::filesystem::temp_directory_path() / "marovel-cli-show-empty";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "data");
    // An empty data folder is a data failure, exit status 1, not a usage error.
    EXPECT_EQ(runCli("--data-dir \"" + (dir / "data").string() + "\" show 0", dir), 1);
    // A missing err.txt reads as empty and so fails the search rather than throwing.
    EXPECT_NE(readFile(dir / "err.txt").value_or("").find("レースデータがありません"), std::string::npos);
    removeFolder(dir);
}

}  // namespace
}  // namespace marovel::test
