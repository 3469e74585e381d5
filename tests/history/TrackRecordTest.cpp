// The track-record rules: what is known of a race, how one ticket and one bet type fare against
// it, which copy of a race stored twice counts, and the rates over many races.

#include "history/PastOutcome.h"
#include "history/TrackRecord.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <optional>

namespace marovel {
namespace {

// What is known, as horse → position, for a race of twelve runners.
RaceKnowledge knowing(std::map<int, int> positions)
{
    RaceKnowledge k;
    k.positions.assign(12, 0);
    for (auto [horse, position] : positions)
        k.positions[static_cast<size_t>(horse - 1)] = position;
    return k;
}

struct TicketCase {
    std::string name;
    BetKind kind;
    std::vector<int> horses;
    std::map<int, int> known;
    TicketVerdict expected;
};

std::ostream& operator<<(std::ostream& os, const TicketCase& c) { return os << c.name; }

class JudgeTicketTest : public testing::TestWithParam<TicketCase> {};

TEST_P(JudgeTicketTest, Verdict)
{
    const TicketCase& c = GetParam();
    EXPECT_EQ(JudgeTicket(c.kind, c.horses, knowing(c.known)), c.expected);
}

constexpr auto Q = BetKind::Quinella;
constexpr auto E = BetKind::Exacta;
constexpr auto T = BetKind::Trifecta;
constexpr auto Hit = TicketVerdict::Hit;
constexpr auto Out = TicketVerdict::RuledOut;
constexpr auto Void = TicketVerdict::Void;
constexpr auto Open = TicketVerdict::Open;

INSTANTIATE_TEST_SUITE_P(
    Tickets, JudgeTicketTest,
    testing::Values(
        // Complete knowledge of the first places.
        TicketCase{"QuinellaInOrder", Q, {5, 9}, {{5, 1}, {9, 2}, {3, 3}}, Hit},
        TicketCase{"QuinellaEitherOrder", Q, {5, 9}, {{9, 1}, {5, 2}}, Hit},
        TicketCase{"QuinellaThirdPlace", Q, {5, 9}, {{5, 1}, {3, 2}, {9, 3}}, Out},
        TicketCase{"ExactaInOrder", E, {5, 9}, {{5, 1}, {9, 2}}, Hit},
        TicketCase{"ExactaReversed", E, {5, 9}, {{9, 1}, {5, 2}}, Out},
        TicketCase{"TrifectaInOrder", T, {5, 9, 3}, {{5, 1}, {9, 2}, {3, 3}}, Hit},
        TicketCase{"TrifectaLastTwoSwapped", T, {5, 9, 3}, {{5, 1}, {3, 2}, {9, 3}}, Out},
        // Partial knowledge.
        TicketCase{"NothingKnown", T, {5, 9, 3}, {}, Open},
        TicketCase{"QuinellaOneHorseInFirstTwo", Q, {5, 9}, {{5, 2}}, Open},
        TicketCase{"ExactaWinnerKnownRunnerUpNot", E, {5, 9}, {{5, 1}}, Open},
        TicketCase{"TrifectaFirstTwoKnown", T, {5, 9, 3}, {{5, 1}, {9, 2}}, Open},
        TicketCase{"UnplacedOtherRunnerTellsNothing", T, {5, 9, 3}, {{7, 8}}, Open},
        TicketCase{"FallOfOtherRunnerTellsNothing", Q, {5, 9}, {{7, PositionFell}}, Open},
        // Knowledge that contradicts the ticket.
        TicketCase{"OwnHorseElsewhere", Q, {5, 9}, {{9, 4}}, Out},
        TicketCase{"OtherRunnerWon", E, {5, 9}, {{2, 1}}, Out},
        TicketCase{"OtherRunnerThirdRulesOutTrifecta", T, {5, 9, 3}, {{2, 3}}, Out},
        TicketCase{"OtherRunnerThirdLeavesQuinellaOpen", Q, {5, 9}, {{2, 3}}, Open},
        TicketCase{"OwnHorseFell", T, {5, 9, 3}, {{3, PositionFell}}, Out},
        TicketCase{"OwnHorseDisqualified", Q, {5, 9}, {{5, PositionDisqualified}}, Out},
        TicketCase{"OwnHorseStopped", E, {5, 9}, {{9, PositionStopped}}, Out},
        // Refunds: a scratched or excluded horse voids the ticket, whatever else is known.
        TicketCase{"OwnHorseScratched", Q, {5, 9}, {{9, PositionScratched}}, Void},
        TicketCase{"OwnHorseExcluded", T, {5, 9, 3}, {{3, PositionExcluded}, {2, 1}}, Void},
        TicketCase{"OtherRunnerScratched", E, {5, 9}, {{2, PositionScratched}, {5, 1}, {9, 2}}, Hit},
        // Horse 00 fills a slot no horse took: never a ticket that can hit.
        TicketCase{"HorseZeroQuinella", Q, {0, 5}, {{5, 1}}, Out},
        TicketCase{"HorseZeroTrifectaNothingKnown", T, {5, 9, 0}, {}, Out},
        TicketCase{"HorseZeroBeforeVoid", E, {0, 9}, {{9, PositionScratched}}, Out}),
    [](const auto& info) { return info.param.name; });

// Code lists as the bet builder fills them, run together as the history keeps them.
std::string codes(std::initializer_list<const char*> used, size_t slots)
{
    std::string all;
    for (const char* c : used)
        all += c;
    for (size_t i = used.size(); i < slots; ++i)
        all += UnusedCode;
    return all;
}

struct BetCase {
    std::string name;
    BetKind kind;
    std::string codes;
    std::map<int, int> known;
    BetVerdict expected;
};

std::ostream& operator<<(std::ostream& os, const BetCase& c) { return os << c.name; }

class JudgeBetTest : public testing::TestWithParam<BetCase> {};

TEST_P(JudgeBetTest, Verdict)
{
    const BetCase& c = GetParam();
    EXPECT_EQ(JudgeBet(c.kind, c.codes, knowing(c.known)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Bets, JudgeBetTest,
    testing::Values(
        BetCase{"NoTickets", Q, codes({}, 9), {{5, 1}, {9, 2}}, BetVerdict::None},
        BetCase{"OneTicketHits", Q, codes({"050900", "050300", "030900"}, 9), {{9, 1}, {5, 2}}, BetVerdict::Hit},
        BetCase{"AllRuledOut", E, codes({"050900", "050300"}, 10), {{7, 1}}, BetVerdict::Miss},
        BetCase{"SomeOpen", E, codes({"050900", "090500"}, 10), {{5, 1}}, BetVerdict::Unknown},
        BetCase{"NothingKnown", T, codes({"050903", "050309"}, 60), {}, BetVerdict::Unknown},
        BetCase{"EveryTicketVoid", Q, codes({"050900", "050300"}, 9), {{5, PositionScratched}}, BetVerdict::Void},
        BetCase{"VoidTicketsLeftOutOfMiss", Q, codes({"050900", "030900"}, 9), {{5, PositionExcluded}, {3, 5}}, BetVerdict::Miss},
        BetCase{"VoidTicketsLeftOutOfHit", T, codes({"020903", "090503"}, 60), {{3, 3}, {9, 1}, {5, 2}, {2, PositionScratched}}, BetVerdict::Hit},
        BetCase{"HorseZeroTicketsAreMisses", Q, codes({"000500", "000900"}, 9), {}, BetVerdict::Miss}),
    [](const auto& info) { return info.param.name; });

// The horses of a code: the third pair of a 馬連 or 馬単 code is filling.
TEST(TicketHorses, PairsInPlaceOrder)
{
    EXPECT_EQ(TicketHorses(BetKind::Quinella, "051200"), (std::vector<int>{5, 12}));
    EXPECT_EQ(TicketHorses(BetKind::Exacta, "120500"), (std::vector<int>{12, 5}));
    EXPECT_EQ(TicketHorses(BetKind::Trifecta, "120503"), (std::vector<int>{12, 5, 3}));
}

struct KnowledgeCase {
    std::string name;
    std::vector<RunnerOutcome> runners;
    std::vector<int> expected;
};

std::ostream& operator<<(std::ostream& os, const KnowledgeCase& c) { return os << c.name; }

class KnowledgeOfTest : public testing::TestWithParam<KnowledgeCase> {};

TEST_P(KnowledgeOfTest, Positions) { EXPECT_EQ(KnowledgeOf(GetParam().runners).positions, GetParam().expected); }

RunnerOutcome seen(std::string name, int position, std::string other = "") { return {std::move(name), true, position, std::move(other)}; }
RunnerOutcome unseen(std::string name) { return {std::move(name), false, 0, ""}; }

INSTANTIATE_TEST_SUITE_P(
    Knowledge, KnowledgeOfTest,
    testing::Values(
        KnowledgeCase{"OwnBlocks", {seen("A", 3), unseen("B"), seen("C", 31)}, {3, 0, 31}},
        KnowledgeCase{"OtherHorseIsTheWinner", {seen("A", 4, "C"), unseen("B"), unseen("C")}, {4, 0, 1}},
        KnowledgeCase{"WinnersOtherHorseIsRunnerUp", {seen("A", 1, "B"), unseen("B"), unseen("C")}, {1, 2, 0}},
        KnowledgeCase{"OwnBlockOverridesInference", {seen("A", 5, "B"), seen("B", 2), unseen("C")}, {5, 2, 0}},
        KnowledgeCase{"OtherHorseNotInRace", {seen("A", 5, "Z"), unseen("B")}, {5, 0}},
        KnowledgeCase{"PositionZeroTellsNothing", {seen("A", 0, "B"), unseen("B")}, {0, 0}},
        KnowledgeCase{"ScratchedHorseStillNamesWinner", {seen("A", PositionScratched, "B"), unseen("B")}, {34, 1}}),
    [](const auto& info) { return info.param.name; });

RecordRace storedRace(std::string key, long long seq, std::string day)
{
    RecordRace r;
    r.raceKey = std::move(key);
    r.importSeq = seq;
    r.day = std::move(day);
    return r;
}

// A Sunday race on Saturday's card and again on Sunday's counts once, as the later import has it.
TEST(LatestOfEachRace, LaterImportWins)
{
    const auto kept = LatestOfEachRace({storedRace("K1", 1, "sat"), storedRace("K2", 1, "sat"), storedRace("K2", 2, "sun"),
                                        storedRace("K3", 2, "sun")});
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].raceKey, "K1");
    EXPECT_EQ(kept[1].raceKey, "K2");
    EXPECT_EQ(kept[1].day, "sun");
    EXPECT_EQ(kept[2].raceKey, "K3");
}

// Counts over races: verdicts per bet type, pick 1 and the favourite where their own place is known
// (scratched runners left out, falls out of the first three), and the rates grouped by pick 1's
// type and points over the races whose first three are known.
TEST(SummariseRecord, RatesWithTheirCounts)
{
    const auto race = [](std::vector<int> positions, std::string type1, double points1, std::vector<int> popularity) {
        RecordRace r;
        for (size_t i = 0; i < positions.size(); ++i) {
            r.runners.push_back(positions[i] ? seen("H" + std::to_string(i), positions[i]) : unseen("H" + std::to_string(i)));
            r.types.push_back(i == 0 ? type1 : "");
            r.totalPoints.push_back(i == 0 ? points1 : 0);
        }
        r.popularity = std::move(popularity);
        BetPlan plan;
        plan.picks = {1, 2, 3, 0, 0, 0};
        plan.quinellaCodes[0] = "010200";
        r.plan = RecordPlanOf(plan);
        return r;
    };
    const std::vector<RecordRace> races{
        race({1, 2, 3}, "SS", 22.0, {2, 1, 3}),                   // pick 1 won, favourite second
        race({3, 1, 2}, "SS", 18.0, {1, 2, 3}),                   // pick 1 third and favourite
        race({PositionFell, 1, 2}, "M", 9.5, {1, 2, 3}),          // pick 1 fell
        race({PositionScratched, 1, 2}, "S", 30.0, {1, 2, 3}),    // pick 1 did not run
        race({0, 0, 0}, "D", 12.0, {1, 2, 3}),                    // nothing known yet
    };
    std::vector<RaceVerdicts> verdicts;
    for (const auto& r : races)
        verdicts.push_back(JudgeRace(r));
    const TrackRecordSummary s = SummariseRecord(races, verdicts);

    EXPECT_EQ(s.races, 5);
    EXPECT_EQ(s.racesWithOutcomes, 4);
    const VerdictCounts& q = s.bets[static_cast<size_t>(BetKind::Quinella)];
    EXPECT_EQ(q.count(BetVerdict::Hit), 1);
    EXPECT_EQ(q.count(BetVerdict::Miss), 2);
    EXPECT_EQ(q.count(BetVerdict::Void), 1);
    EXPECT_EQ(q.count(BetVerdict::Unknown), 1);
    EXPECT_EQ(s.bets[static_cast<size_t>(BetKind::Trifecta)].count(BetVerdict::None), 5);

    EXPECT_EQ(s.pick1.known, 3);
    EXPECT_EQ(s.pick1.wins, 1);
    EXPECT_EQ(s.pick1.top2, 1);
    EXPECT_EQ(s.pick1.top3, 2);
    EXPECT_EQ(s.favourite.known, 3);  // second in race 1, pick 1 in races 2 and 3; race 4's scratched
    EXPECT_EQ(s.favourite.top2, 1);
    EXPECT_EQ(s.favourite.top3, 2);

    // Each of the three runners' places is known in races 1 to 3: they count in every rate.
    EXPECT_EQ(s.pick1Rates.within[0].races, 3);
    EXPECT_EQ(s.pick1Rates.within[0].hits, 1);
    EXPECT_EQ(s.pick1Rates.within[2].hits, 2);
    EXPECT_EQ(s.betRates[static_cast<size_t>(BetKind::Quinella)].races, 3);
    EXPECT_EQ(s.betRates[static_cast<size_t>(BetKind::Quinella)].hits, 1);
    ASSERT_EQ(s.byType[0].label, "SS");
    EXPECT_EQ(s.byType[0].top3.races, 2);
    EXPECT_EQ(s.byType[0].top3.hits, 2);
    EXPECT_EQ(s.byType[2].label, "M");
    EXPECT_EQ(s.byType[2].top3.races, 0);  // pick 1 fell where only two places are known
    const auto band = [&](std::string_view label) {
        for (const GroupTop3& g : s.byPoints)
            if (g.label == label)
                return g.top3;
        return RaceRate{};
    };
    EXPECT_EQ(band("20〜25").hits, 1);
    EXPECT_EQ(band("15〜20").hits, 1);
    EXPECT_EQ(band("10未満").races, 0);
    EXPECT_EQ(band("25以上").races, 0);
}

// The places a rate needs are known when the runners known there fill them; a dead heat fills two.
TEST(RaceKnowledge, FirstPlacesKnown)
{
    struct Case {
        std::map<int, int> known;
        std::array<bool, 3> firstKnown;  // the first one, two, three places
    };
    const Case cases[] = {
        {{}, {false, false, false}},
        {{{4, 5}, {7, PositionFell}}, {false, false, false}},
        {{{4, 1}}, {true, false, false}},
        {{{4, 2}, {6, 3}}, {false, false, false}},
        {{{4, 1}, {6, 2}}, {true, true, false}},
        {{{4, 1}, {6, 3}}, {true, false, false}},
        {{{4, 1}, {6, 2}, {9, 3}}, {true, true, true}},
        {{{4, 1}, {6, 1}, {9, 3}}, {true, true, true}},  // dead heat for first
        {{{4, 1}, {6, 2}, {9, PositionScratched}}, {true, true, false}},
    };
    for (const Case& c : cases)
        for (int places = 1; places <= 3; ++places)
            EXPECT_EQ(knowing(c.known).firstPlacesKnown(places), c.firstKnown[static_cast<size_t>(places - 1)])
                << places << " places, case " << (&c - cases);
}

// A miss is known from one runner placed elsewhere, a hit only once every place is told, and a
// winner is told more often than a third. Rates therefore count only the races whose needed places
// are known, whoever told them, and leave out the rest even where the verdict is a known miss.
TEST(SummariseRecord, RatesCountOnlyRacesWhoseNeededPlacesAreKnown)
{
    // Picks 1, 2, 3 in that order; tickets 1-2 (馬連, 馬単) and 1-2-3 (3連単); the favourite is horse 2.
    const auto race = [](std::map<int, int> places) {
        RecordRace r;
        for (int h = 1; h <= 8; ++h) {
            const auto it = places.find(h);
            r.runners.push_back(it == places.end() ? unseen("H" + std::to_string(h))
                                                   : seen("H" + std::to_string(h), it->second));
            r.types.push_back(h == 1 ? "S" : "");
            r.totalPoints.push_back(h == 1 ? 16.0 : 0);
            r.popularity.push_back(h == 2 ? 1 : h == 1 ? 2 : h);
        }
        BetPlan plan;
        plan.picks = {1, 2, 3, 4, 5, 6};
        plan.quinellaCodes[0] = "010200";
        plan.exactaCodes[0] = "010200";
        plan.trifectaCodes[0] = "010203";
        r.plan = RecordPlanOf(plan);
        return r;
    };
    const std::vector<RecordRace> races{
        race({{1, 5}}),                  // a known miss of every kind, but no place known: no rate
        race({{4, 1}}),                  // only the winner known: the win rates alone
        race({{1, 1}, {2, 2}}),          // the first two: win, top 2, 馬連 and 馬単 hit; 3連単 not counted
        race({{2, 1}, {1, 2}, {3, 3}}),  // everything: 馬連 hits, 馬単 and 3連単 miss
        race({{1, 1}, {2, 2}, {3, 3}}),  // everything, all hits
        race({{1, PositionScratched},
              {2, 1},
              {5, 2},
              {6, 3}}),  // pick 1 scratched: its rates and the void bets left out
    };
    std::vector<RaceVerdicts> verdicts;
    for (const auto& r : races)
        verdicts.push_back(JudgeRace(r));
    EXPECT_EQ(verdicts[0].bets[static_cast<size_t>(BetKind::Trifecta)], BetVerdict::Miss);  // the verdict stays
    const TrackRecordSummary s = SummariseRecord(races, verdicts);

    const auto rate = [](const RaceRate& r) { return std::pair(r.hits, r.races); };
    EXPECT_EQ(rate(s.betRates[static_cast<size_t>(BetKind::Quinella)]), std::pair(3, 3));
    EXPECT_EQ(rate(s.betRates[static_cast<size_t>(BetKind::Exacta)]), std::pair(2, 3));
    EXPECT_EQ(rate(s.betRates[static_cast<size_t>(BetKind::Trifecta)]), std::pair(1, 2));
    EXPECT_EQ(rate(s.pick1Rates.within[0]), std::pair(2, 4));
    EXPECT_EQ(rate(s.pick1Rates.within[1]), std::pair(3, 3));
    EXPECT_EQ(rate(s.pick1Rates.within[2]), std::pair(2, 2));
    EXPECT_EQ(rate(s.favouriteRates.within[0]), std::pair(2, 5));
    EXPECT_EQ(rate(s.favouriteRates.within[1]), std::pair(4, 4));
    EXPECT_EQ(rate(s.favouriteRates.within[2]), std::pair(3, 3));
    EXPECT_EQ(rate(s.byType[1].top3), std::pair(2, 2));  // pick 1 is of type S
    // The count of runners whose own place is known stays as it was: pick 1's own place is known
    // in four races (its scratching left out).
    EXPECT_EQ(s.pick1.known, 4);
}

}  // namespace
}  // namespace marovel


namespace marovel {
namespace {

// Rates as every front end shows them: one decimal, always with the counts, none over nothing.
struct RateCase {
    const char* name;
    int part;
    int whole;
    std::optional<double> rate;
    const char* text;
};
class RateTextTest : public testing::TestWithParam<RateCase> {};
TEST_P(RateTextTest, Shown)
{
    const RateCase& c = GetParam();
    EXPECT_EQ(RateOf(c.part, c.whole), c.rate);
    EXPECT_EQ(RateText(c.part, c.whole), c.text);
}
INSTANTIATE_TEST_SUITE_P(
    Rates, RateTextTest,
    testing::Values(RateCase{"NothingDecided", 0, 0, std::nullopt, "－ (0/0)"},
                    RateCase{"OneInEight", 1, 8, 0.125, "12.5% (1/8)"},
                    RateCase{"RoundsToOneDecimal", 2, 3, 2.0 / 3, "66.7% (2/3)"},
                    RateCase{"All", 4, 4, 1.0, "100.0% (4/4)"},
                    RateCase{"None", 0, 5, 0.0, "0.0% (0/5)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace marovel
