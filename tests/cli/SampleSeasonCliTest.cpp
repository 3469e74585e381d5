// A sample season as a user gets it: written by `sample-season`, imported day by day in date
// order, and scored by `record`, whose verdicts must agree with a record worked out here from the
// results the generator simulated.

#include "CliRunner.h"

#include "bets/BetCodes.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

class SampleSeasonCli : public marovel::test::CliFolderTest {
protected:
    int data(const std::string& args) { return run("--data-dir " + file("data") + " " + args); }
    json parse(const std::string& name) const { return json::parse(read(name)); }
};

// What later cards tell of a race: a runner's place when it runs again on a later imported day,
// and through its block's other horse the winner (or the runner-up when it won itself).
std::map<int, int> knownPlaces(const json& race, const std::set<std::string>& laterNames)
{
    std::map<int, int> known;
    std::map<int, int> byPlace;
    for (const json& r : race["runners"])
        byPlace[r["position"].get<int>()] = r["horse"].get<int>();
    for (const json& r : race["runners"]) {
        if (!laterNames.contains(r["name"].get<std::string>()))
            continue;
        const int position = r["position"].get<int>();
        known[r["horse"].get<int>()] = position;
        const int other = position == 1 ? 2 : 1;
        if (byPlace.contains(other))
            known.emplace(byPlace[other], other);
    }
    return known;
}

enum class Kind { Quinella, Exacta, Trifecta };

// One ticket: "void" when a horse was scratched, "hit" when every horse is known at its place,
// "out" when a horse is known elsewhere, another runner is known at one of its places or it
// holds horse 00; "open" otherwise.
std::string judgeTicket(Kind kind, const std::vector<int>& horses, const std::map<int, int>& known)
{
    const auto at = [&](int horse) { return known.contains(horse) ? known.at(horse) : 0; };
    for (int h : horses)
        if (at(h) == 34 || at(h) == 35)
            return "void";
    if (std::ranges::find(horses, 0) != horses.end())
        return "out";
    bool all = true, out = false;
    for (size_t i = 0; i < horses.size(); ++i) {
        const int p = at(horses[i]);
        const bool right = kind == Kind::Quinella ? (p == 1 || p == 2) : p == static_cast<int>(i) + 1;
        all = all && right;
        out = out || (p != 0 && !right);
    }
    for (const auto& [horse, p] : known) {
        if (std::ranges::find(horses, horse) != horses.end())
            continue;
        out = out || (p >= 1 && p <= static_cast<int>(horses.size()));
    }
    return all ? "hit" : out ? "out" : "open";
}

std::string judgeBet(Kind kind, const std::vector<std::string>& codes, const std::map<int, int>& known)
{
    int tickets = 0, voids = 0, outs = 0;
    bool hit = false;
    for (const std::string& code : codes) {
        if (code == "000000")
            continue;
        ++tickets;
        std::vector<int> horses{std::stoi(code.substr(0, 2)), std::stoi(code.substr(2, 2))};
        if (kind == Kind::Trifecta)
            horses.push_back(std::stoi(code.substr(4, 2)));
        const std::string verdict = judgeTicket(kind, horses, known);
        voids += verdict == "void";
        outs += verdict == "out";
        hit = hit || verdict == "hit";
    }
    if (tickets == 0)
        return "none";
    if (voids == tickets)
        return "void";
    return hit ? "hit" : outs == tickets - voids ? "miss" : "unknown";
}

// The tickets of a plan, from its picks and layout as the record gives them.
marovel::BetPlan planOf(const json& race)
{
    marovel::BetPlan plan;
    for (size_t i = 0; i < 6; ++i)
        plan.picks[i] = race["picks"][i].get<int>();
    const std::string layout = race["layout"].is_null() ? "Standard" : race["layout"].get<std::string>();
    plan.layout = layout == "SingleAxis" ? marovel::BetLayout::SingleAxis
                  : layout == "LongshotAxis" ? marovel::BetLayout::LongshotAxis
                                             : marovel::BetLayout::Standard;
    if (plan.hasPicks())
        marovel::FillCodes(plan);
    return plan;
}

TEST_F(SampleSeasonCli, RecordAgreesWithTheSimulatedResults)
{
    ASSERT_EQ(run("sample-season " + file("season") + " --days 6 --races 9 --seed 4"), 0) << read("err.txt");
    ASSERT_EQ(data("install-tables " + file("season")), 0) << read("err.txt");
    const json results = json::parse(marovel::readFile(dir_ / "season" / "season-results.json").value_or("null"));
    ASSERT_EQ(results["days"].size(), 6u);
    for (const json& day : results["days"])
        ASSERT_EQ(data("import \"" + (dir_ / "season" / day["card"].get<std::string>()).string() + "\""), 0) << read("err.txt");

    // Names on each day's card, to tell which horses ran again after a race.
    std::vector<std::pair<std::string, std::set<std::string>>> cards;
    for (const json& day : results["days"]) {
        std::set<std::string> names;
        for (const json& race : day["races"])
            for (const json& r : race["runners"])
                names.insert(r["name"].get<std::string>());
        cards.emplace_back(day["date"].get<std::string>(), names);
    }

    for (const std::string mode : {"standard", "filter"}) {
        ASSERT_EQ(data("record --json --mode " + mode), 0) << read("err.txt");
        const json record = parse("out.txt");
        ASSERT_EQ(record["races"].size(), 6u * 9u) << mode;
        size_t i = 0;
        int fullyKnown = 0;
        std::map<std::string, int> tally;
        for (const json& day : results["days"]) {
            std::set<std::string> later;
            for (const auto& [date, names] : cards)
                if (date > day["date"].get<std::string>())
                    later.insert(names.begin(), names.end());
            for (const json& race : day["races"]) {
                const json& got = record["races"][i++];
                ASSERT_EQ(got["date"], race["date"]);
                ASSERT_EQ(got["course"], race["course"]);
                ASSERT_EQ(got["race"], race["race"]);
                const std::map<int, int> known = knownPlaces(race, later);
                std::map<int, int> reported;
                for (const json& k : got["known"])
                    reported[k["horse"].get<int>()] = k["position"].get<int>();
                EXPECT_EQ(reported, known) << mode << " " << got.dump();
                const json& finish = race["finish"];
                bool full = finish.size() >= 3;
                for (size_t p = 0; full && p < 3; ++p)
                    full = known.contains(finish[p].get<int>());
                fullyKnown += full ? 1 : 0;
                const marovel::BetPlan plan = planOf(got);
                const std::vector<std::string> q(plan.quinellaCodes.begin(), plan.quinellaCodes.end());
                const std::vector<std::string> e(plan.exactaCodes.begin(), plan.exactaCodes.end());
                const std::vector<std::string> t(plan.trifectaCodes.begin(), plan.trifectaCodes.end());
                EXPECT_EQ(got["quinella"], judgeBet(Kind::Quinella, q, known)) << mode << " " << got.dump();
                EXPECT_EQ(got["exacta"], judgeBet(Kind::Exacta, e, known)) << mode << " " << got.dump();
                EXPECT_EQ(got["trifecta"], judgeBet(Kind::Trifecta, t, known)) << mode << " " << got.dump();
                ++tally[got["quinella"].get<std::string>()];
                ++tally[got["trifecta"].get<std::string>()];
            }
        }
        // The season gives the record something to say: fully known races, hits and misses.
        EXPECT_GT(fullyKnown, 5) << mode;
        EXPECT_GT(tally["hit"], 0) << mode;
        EXPECT_GT(tally["miss"], 0) << mode;
        EXPECT_GT(tally["unknown"], 0) << mode;
    }
}

// The rates of `record` estimate the season's true rates: each is counted over the races whose
// needed places later cards told, so it must land near the rate over every race of the simulated
// truth, where counting every decided race leaned several points.
TEST_F(SampleSeasonCli, RatesEstimateTheSimulatedTruth)
{
    ASSERT_EQ(run("sample-season " + file("season") + " --days 40 --seed 7"), 0) << read("err.txt");
    ASSERT_EQ(data("install-tables " + file("season")), 0) << read("err.txt");
    const json results = json::parse(marovel::readFile(dir_ / "season" / "season-results.json").value_or("null"));
    for (const json& day : results["days"])
        ASSERT_EQ(data("import \"" + (dir_ / "season" / day["card"].get<std::string>()).string() + "\""), 0)
            << read("err.txt");
    ASSERT_EQ(data("record --json"), 0) << read("err.txt");
    const json record = parse("out.txt");

    std::map<std::string, const json*> truthOf;
    for (const json& day : results["days"])
        for (const json& race : day["races"])
            truthOf[race["date"].get<std::string>() + race["course"].get<std::string>() + race["race"].dump()] = &race;
    std::map<std::string, std::pair<int, int>> truth;  // rate → hits, races
    const auto count = [&](const std::string& rate, bool hit) {
        truth[rate].first += hit ? 1 : 0;
        ++truth[rate].second;
    };
    for (const json& got : record["races"]) {
        const json& race =
            *truthOf.at(got["date"].get<std::string>() + got["course"].get<std::string>() + got["race"].dump());
        std::vector<int> finish = race["finish"].get<std::vector<int>>();
        finish.resize(3, -1);
        std::set<int> scratched;
        int favourite = 0;
        for (const json& r : race["runners"]) {
            if (r["position"] == 34 || r["position"] == 35)
                scratched.insert(r["horse"].get<int>());
            if (r["popularity"] == 1 && favourite == 0)
                favourite = r["horse"].get<int>();
        }
        const auto places = [&](const std::string& who, int horse) {
            if (horse == 0 || scratched.contains(horse))
                return;
            const auto at = std::ranges::find(finish, horse) - finish.begin();
            count(who + "Win", at == 0);
            count(who + "Top2", at < 2);
            count(who + "Top3", at < 3);
        };
        const marovel::BetPlan plan = planOf(got);
        places("pick1", plan.picks[0]);
        places("favourite", favourite);
        // A bet type: its tickets that are not refunded, a hit when one of them came in.
        const auto bet = [&](const std::string& kind, const auto& codes, size_t horses, bool anyOrder) {
            int live = 0;
            bool hit = false;
            for (const std::string& code : codes) {
                if (code == "000000")
                    continue;
                std::vector<int> ticket;
                for (size_t k = 0; k < horses; ++k)
                    ticket.push_back(std::stoi(code.substr(2 * k, 2)));
                if (std::ranges::any_of(ticket, [&](int h) { return scratched.contains(h); }))
                    continue;
                ++live;
                std::vector<int> first(finish.begin(), finish.begin() + static_cast<long>(horses));
                if (anyOrder) {
                    std::ranges::sort(ticket);
                    std::ranges::sort(first);
                }
                hit = hit || ticket == first;
            }
            if (live > 0)
                count(kind, hit);
        };
        bet("quinella", plan.quinellaCodes, 2, true);
        bet("exacta", plan.exactaCodes, 2, false);
        bet("trifecta", plan.trifectaCodes, 3, false);
    }

    const json& rates = record["summary"]["rates"];
    ASSERT_EQ(truth.size(), 9u);
    for (const auto& [key, hitsOfRaces] : truth) {
        const json& r = rates[key];
        ASSERT_TRUE(r.is_object()) << key;
        // Enough races for the estimate to mean something, fewer than the season: later cards tell
        // only part of it.
        EXPECT_GT(r["races"].get<int>(), 300) << key;
        EXPECT_LT(r["races"].get<int>(), hitsOfRaces.second) << key;
        const double estimate = r["hits"].get<double>() / r["races"].get<double>();
        const double actual = static_cast<double>(hitsOfRaces.first) / hitsOfRaces.second;
        EXPECT_NEAR(estimate, actual, 0.02)
            << key << ": " << r.dump() << " against " << hitsOfRaces.first << "/" << hitsOfRaces.second;
    }
}

// The command refuses to replace an earlier season unless told to, and writes the same season
// again for the same seed.
TEST_F(SampleSeasonCli, SameSeedSameFilesAndNoSilentOverwrite)
{
    ASSERT_EQ(run("sample-season " + file("a") + " --days 2 --races 3 --seed 9"), 0) << read("err.txt");
    EXPECT_EQ(read("out.txt"), (dir_ / "a" / "hb261205.lzh").string() + "\n" + (dir_ / "a" / "j261205.lzh").string() + "\n" +
                                   (dir_ / "a" / "hb261206.lzh").string() + "\n" + (dir_ / "a" / "j261206.lzh").string() + "\n");
    ASSERT_EQ(run("sample-season " + file("b") + " --days 2 --races 3 --seed 9"), 0) << read("err.txt");
    for (const char* name : {"hb261205.lzh", "j261206.lzh", "season-results.json", "README.txt"})
        EXPECT_EQ(marovel::readFile(dir_ / "a" / name).value_or("a"), marovel::readFile(dir_ / "b" / name).value_or("b")) << name;
    EXPECT_NE(run("sample-season " + file("a") + " --days 2 --races 3 --seed 9"), 0);
    EXPECT_NE(read("err.txt").find("同名のファイルが存在します"), std::string::npos) << read("err.txt");
    EXPECT_EQ(run("sample-season " + file("a") + " --days 2 --races 3 --seed 9 --force"), 0) << read("err.txt");
}

}  // namespace
