#pragma once

// How the picks of stored races did, judged from what later cards tell of those races. Pure
// functions: the store hands in the races and what is known, these give the verdicts and rates.
// The data holds no payouts, so nothing here is a return figure.

#include "bets/BetPlan.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace marovel {

enum class BetKind { Quinella, Exacta, Trifecta };  // 馬連, 馬単, 3連単
inline constexpr std::array<BetKind, 3> BetKinds{BetKind::Quinella, BetKind::Exacta, BetKind::Trifecta};

enum class TicketVerdict { Hit, RuledOut, Void, Open };
enum class BetVerdict { Hit, Miss, Void, Unknown, None };

std::string_view BetKindKey(BetKind kind);            // "quinella", "exacta", "trifecta"
std::string_view BetKindLabel(BetKind kind);          // "馬連", "馬単", "3連単"
std::string_view VerdictKey(BetVerdict verdict);      // "hit", "miss", "void", "unknown", "none"
std::string_view VerdictLabel(BetVerdict verdict);    // "的中", "不的中", "返還", "未判明", "買い目なし"
std::string_view VerdictMeaning(BetVerdict verdict);  // one line for a legend or a tooltip
inline constexpr std::array<BetVerdict, 5> BetVerdicts{BetVerdict::Hit, BetVerdict::Miss, BetVerdict::Void,
                                                       BetVerdict::Unknown, BetVerdict::None};

// What is known of a race: each runner's finishing position (index horse number - 1); 0 unknown.
struct RaceKnowledge {
    std::vector<int> positions;
    int positionOf(int horse) const;  // 0 for a horse outside the race
    bool any() const;
    // The runners known in the first `places` places fill them (a dead heat fills two at once),
    // so every ticket or runner is known to be in them or not.
    bool firstPlacesKnown(int places) const;
};

// One runner of a stored race and the outcome a later card gave for it, if any.
struct RunnerOutcome {
    std::string name;          // the horse line's name
    bool found = false;        // a later block names this race for this horse
    int position = 0;
    std::string otherHorse;
};

// Positions from the runners' own blocks; a block's other horse adds the winner (or, when the
// block's horse won, the runner-up) for the runner of that name, unless that runner's own block
// already told its place. Position 0 tells nothing.
RaceKnowledge KnowledgeOf(std::span<const RunnerOutcome> runners);

// The horses of a six-character code in place order: two for 馬連 and 馬単, three for 3連単.
std::vector<int> TicketHorses(BetKind kind, std::string_view code);

// One ticket against what is known. Void when one of its horses was scratched or excluded; it
// hits when every horse is known at its place (馬連: both in the first two, either order); it is
// ruled out when one of its horses is known elsewhere (falls and stops included) or another
// runner is known at one of its places, and always when it holds horse 00.
TicketVerdict JudgeTicket(BetKind kind, std::span<const int> horses, const RaceKnowledge& known);

// A bet type of a plan, its six-character codes run together: none without tickets ("000000"
// slots are not tickets); void when every ticket is void; otherwise over the tickets that are not
// void, hit when one hits, miss when all are ruled out, unknown else.
BetVerdict JudgeBet(BetKind kind, std::string_view codes, const RaceKnowledge& known);

// A plan as the record reads it back: the codes of each kind run together, as they are stored,
// so that thousands of races stay small.
struct RecordPlan {
    std::array<int, 6> picks{};
    BetLayout layout = BetLayout::Standard;
    std::array<std::string, 3> codes;  // by BetKind
    bool hasPicks() const { return picks[0] > 0; }
};
RecordPlan RecordPlanOf(const BetPlan& plan);

// ---- Over many races -------------------------------------------------------------------------

// A stored race as the record needs it.
struct RecordRace {
    std::string day;        // the stored day (the card's date)
    int raceIndex = 0;      // card order
    std::string raceKey;
    long long importSeq = 0;
    std::string date;       // the race's own date, "YYYY-MM-DD"
    std::string course;     // course name
    int raceNumber = 0;
    std::string name;
    std::vector<RunnerOutcome> runners;  // horse-number order
    std::vector<std::string> types;      // per runner: "SS", "S", "M", "D" or empty
    std::vector<double> totalPoints;     // per runner
    std::vector<int> popularity;         // per runner, 0 none
    std::optional<RecordPlan> plan;      // the plan in the chosen mode
};

// A race stored twice (a Sunday race on Saturday's card and again on Sunday's) counts once, as
// the later import has it. Keeps the input order otherwise.
std::vector<RecordRace> LatestOfEachRace(std::vector<RecordRace> races);

struct RaceVerdicts {
    std::array<BetVerdict, 3> bets{BetVerdict::None, BetVerdict::None, BetVerdict::None};
    RaceKnowledge known;
};
RaceVerdicts JudgeRace(const RecordRace& race);

struct VerdictCounts {
    std::array<int, 5> byVerdict{};  // indexed by BetVerdict
    int count(BetVerdict v) const { return byVerdict[static_cast<size_t>(v)]; }
    // The races the hit rate is taken over: hit or miss (void, unknown and none tell nothing).
    int decided() const { return count(BetVerdict::Hit) + count(BetVerdict::Miss); }
};

// Finishes of one runner per race: counted when its place is known (scratched and excluded
// runners did not run and are left out; falls and stops count as out of the first three).
struct FinishRates {
    int known = 0;
    int wins = 0;
    int top2 = 0;
    int top3 = 0;
    void add(int position);
};

// A rate over the races that can tell it: only races whose needed places are all known count.
// A miss is known from one runner placed elsewhere but a hit only once every place is known, so
// a rate over every decided race would lean towards misses.
struct RaceRate {
    int races = 0;
    int hits = 0;
    void add(bool hit)
    {
        ++races;
        hits += hit ? 1 : 0;
    }
};

// A runner's rates in one race each: win over the races whose winner is known, top 2 over those
// whose first two are known, top 3 over those whose first three are known (scratched runners and
// races without such a runner left out).
struct PlaceRates {
    std::array<RaceRate, 3> within;  // [0] win, [1] top 2, [2] top 3
    void add(const RaceKnowledge& known, int horse);
};

struct GroupTop3 {
    std::string label;  // the type, or the points band
    RaceRate top3;      // pick 1 in the first three, over the races whose first three are known
};

struct PointsBand {
    std::string_view label;
    double from;  // inclusive
    double to;    // exclusive
};
std::span<const PointsBand> PointsBands();

// The places a bet kind needs known before a race can count in its hit rate.
int PlacesNeeded(BetKind kind);

struct TrackRecordSummary {
    int races = 0;
    int racesWithOutcomes = 0;  // at least one runner's place is known
    std::array<VerdictCounts, 3> bets{};
    // Hits over the races whose places the kind needs are known (void and ticketless races left out).
    std::array<RaceRate, 3> betRates{};
    // Runners whose own place is known, whatever else is: counts, not the base of a rate.
    FinishRates pick1;
    FinishRates favourite;  // forecast popularity 1 (the lowest horse number among equals)
    PlaceRates pick1Rates;
    PlaceRates favouriteRates;
    std::vector<GroupTop3> byType;    // pick 1's type: SS, S, M, D
    std::vector<GroupTop3> byPoints;  // pick 1's total points, by band
};

// Why the rates count only some races, one sentence for every front end: the command line runs
// its parts together, a window may break its lines between them.
inline constexpr std::array<std::string_view, 3> RateBasisParts{
    "不的中は1頭の着順だけで分かるのに、的中はすべての着順がそろうまで分からないため、",
    "率は必要な着順（勝率は1着、連対率・馬連・馬単は1〜2着、複勝率・3連単は1〜3着）が",
    "すべて分かったレースだけで数えています。"};
std::string RateBasisNote();
// What the counts beside a rate are.
inline constexpr std::string_view RateCountsNote = "率の括弧内は（的中/結果が分かったレース数）です。";
// What racesWithOutcomes counts.
inline constexpr std::string_view RacesWithOutcomesLabel = "着順が1頭でも分かったレース";

// part of whole as a fraction; nullopt when whole is 0 (a rate over nothing is no rate).
std::optional<double> RateOf(int part, int whole);
// A rate as the front ends show it, always with its counts: "12.5% (1/8)", "－ (0/0)".
std::string RateText(int part, int whole);

TrackRecordSummary SummariseRecord(std::span<const RecordRace> races, std::span<const RaceVerdicts> verdicts);

}  // namespace marovel
