/*
 * Judges the stored picks of past races against the finishing positions that later cards report,
 * and totals the results into hit rates. KnowledgeOf turns the runners' reported outcomes into one
 * position per horse number. JudgeTicket tests one ticket against those positions, JudgeBet folds
 * a kind's tickets into one verdict, and JudgeRace does this for every kind in a race's plan.
 * LatestOfEachRace keeps only the latest import of a race. SummariseRecord reads races and their
 * verdicts as parallel spans, index for index.
 */
#include "history/TrackRecord.h"

#include "history/PastOutcome.h"
#include "racedata/ZypHen.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>

namespace marovel {

std::string_view BetKindKey(BetKind kind)
{
    switch (kind) {
    case BetKind::Quinella: return "quinella";
    case BetKind::Exacta: return "exacta";
    case BetKind::Trifecta: return "trifecta";
    }
    return {};
}

std::string_view BetKindLabel(BetKind kind)
{
    switch (kind) {
    case BetKind::Quinella: return "馬連";
    case BetKind::Exacta: return "馬単";
    case BetKind::Trifecta: return "3連単";
    }
    return {};
}

namespace {

// The key in JSON, the label and its meaning of each verdict, in the order of BetVerdict.
struct VerdictText {
    std::string_view key, label, meaning;
};
// textOf indexes this by the BetVerdict value, so the five rows must stay in the enum's order.
constexpr VerdictText VerdictTexts[] = {
    {"hit", "的中", "買い目の1点の馬が、後の出馬表で分かった着順にそろって入ったレース"},
    {"miss", "不的中", "どの買い目も外れと分かったレース（買い目の馬が別の着順、または他の馬がその着順）"},
    {"void", "返還", "どの買い目にも取消・除外の馬がいて、払い戻しになるレース"},
    {"unknown", "未判明", "必要な着順がまだ後の出馬表に出ておらず、的中か不的中か分からないレース"},
    {"none", "買い目なし", "その券種の買い目がないレース"},
};

const VerdictText& textOf(BetVerdict verdict)
{
    return VerdictTexts[static_cast<size_t>(verdict)];
}

} // namespace

std::string_view VerdictKey(BetVerdict verdict)
{
    return textOf(verdict).key;
}

std::string_view VerdictLabel(BetVerdict verdict)
{
    return textOf(verdict).label;
}

std::string_view VerdictMeaning(BetVerdict verdict)
{
    return textOf(verdict).meaning;
}

int RaceKnowledge::positionOf(int horse) const
{
    // Horse numbers are 1-based, so horse 3 reads positions[2]; 0 or a number past the field gives
    // 0, the same as an unknown place.
    return horse >= 1 && horse <= static_cast<int>(positions.size()) ? positions[static_cast<size_t>(horse - 1)] : 0;
}

bool RaceKnowledge::any() const
{
    return std::ranges::any_of(positions, [](int p) { return p != 0; });
}

bool RaceKnowledge::firstPlacesKnown(int places) const
{
    // Counts the runners placed in 1..places; a dead heat can put two runners at one place, hence
    // "at least" rather than "exactly". Example: places 2 with positions {1,0,2,5} counts two and
    // returns true.
    const auto within = std::ranges::count_if(positions, [places](int p) { return p >= 1 && p <= places; });
    return within >= places;
}

RaceKnowledge KnowledgeOf(std::span<const RunnerOutcome> runners)
{
    RaceKnowledge known;
    known.positions.assign(runners.size(), 0);
    for (size_t i = 0; i < runners.size(); ++i)
        if (runners[i].found)
            known.positions[i] = runners[i].position;
    // Only after every runner's own place is in: an inferred place never overrides one.
    std::vector<int> inferred(runners.size(), 0);
    for (size_t i = 0; i < runners.size(); ++i) {
        const RunnerOutcome& r = runners[i];
        // A runner adds nothing unless its own block gave a real place and named another horse.
        if (!r.found || r.position == 0 || r.otherHorse.empty())
            continue;
        for (size_t j = 0; j < runners.size(); ++j) {
            if (j == i || runners[j].name != r.otherHorse)
                continue;
            // Only the first runner with that name is matched, and the first inference for it
            // stands. A block from the winner names the runner-up, giving 2; any other block names
            // the winner, giving 1.
            if (known.positions[j] == 0 && inferred[j] == 0)
                inferred[j] = r.position == 1 ? 2 : 1;
            break;
        }
    }
    // Inferred places fill only slots still unknown after the runners' own blocks.
    for (size_t j = 0; j < runners.size(); ++j)
        if (known.positions[j] == 0)
            known.positions[j] = inferred[j];
    return known;
}

std::vector<int> TicketHorses(BetKind kind, std::string_view code)
{
    // Each horse is two characters in place order: "030712" gives 3 and 7, and 12 as well for 3連単;
    // a code too short for a slot gives 0 there.
    const size_t count = kind == BetKind::Trifecta ? 3 : 2;
    std::vector<int> horses;
    for (size_t i = 0; i < count; ++i)
        horses.push_back(code.size() >= 2 * i + 2 ? ZypHen::SafeInt(code.substr(2 * i, 2)) : 0);
    return horses;
}

namespace {

// The places a horse of the ticket may take: 馬連 either of the first two, otherwise its own.
bool atTicketPlace(BetKind kind, size_t slot, int position)
{
    if (kind == BetKind::Quinella)
        return position == 1 || position == 2;
    return position == static_cast<int>(slot) + 1;
}

}  // namespace

int PlacesNeeded(BetKind kind)
{
    return kind == BetKind::Trifecta ? 3 : 2;
}

TicketVerdict JudgeTicket(BetKind kind, std::span<const int> horses, const RaceKnowledge& known)
{
    // The checks run in this order and the first that applies decides: horse 0, then a
    // non-starter, then a hit, then a contradiction.
    if (std::ranges::find(horses, 0) != horses.end())
        return TicketVerdict::RuledOut;
    for (int h : horses) {
        const int p = known.positionOf(h);
        if (p == PositionScratched || p == PositionExcluded)
            return TicketVerdict::Void;
    }
    bool hit = true;
    for (size_t s = 0; s < horses.size(); ++s)
        hit = hit && atTicketPlace(kind, s, known.positionOf(horses[s]));
    if (hit)
        return TicketVerdict::Hit;
    // One of the ticket's horses is known at a place it cannot take.
    for (size_t s = 0; s < horses.size(); ++s) {
        const int p = known.positionOf(horses[s]);
        if (p != 0 && !atTicketPlace(kind, s, p))
            return TicketVerdict::RuledOut;
    }
    // Another runner known inside the places the kind needs takes a slot the ticket needs.
    // Example: 馬単 03-07 with horse 5 known second is ruled out even while horse 7's place is
    // unknown.
    for (int h = 1; h <= static_cast<int>(known.positions.size()); ++h) {
        const int p = known.positionOf(h);
        if (p >= 1 && p <= PlacesNeeded(kind) && std::ranges::find(horses, h) == horses.end())
            return TicketVerdict::RuledOut;
    }
    // Nothing known contradicts the ticket yet.
    return TicketVerdict::Open;
}

BetVerdict JudgeBet(BetKind kind, std::string_view codes, const RaceKnowledge& known)
{
    int tickets = 0, voided = 0, hits = 0, ruledOut = 0;
    const size_t count = kind == BetKind::Trifecta ? 3 : 2;
    std::array<int, 3> horses{};
    // Steps through whole six-character slots and ignores a trailing remainder shorter than six;
    // only the first count entries of horses are set and passed on.
    for (size_t at = 0; at + 6 <= codes.size(); at += 6) {
        const std::string_view code = codes.substr(at, 6);
        if (code == UnusedCode)
            continue;
        ++tickets;
        for (size_t i = 0; i < count; ++i)
            horses[i] = ZypHen::SafeInt(code.substr(2 * i, 2));
        switch (JudgeTicket(kind, std::span<const int>(horses.data(), count), known)) {
        case TicketVerdict::Hit: ++hits; break;
        case TicketVerdict::RuledOut: ++ruledOut; break;
        case TicketVerdict::Void: ++voided; break;
        case TicketVerdict::Open: break;
        }
    }
    if (tickets == 0)
        return BetVerdict::None;
    // Priority runs as follows: all void, then any hit, then a miss only when every non-void
    // ticket is ruled out. Example: three tickets, one void and two ruled out, gives 2 == 3 - 1, a
    // miss; an open ticket instead of one of those leaves the bet unknown.
    if (voided == tickets)
        return BetVerdict::Void;
    if (hits > 0)
        return BetVerdict::Hit;
    if (ruledOut == tickets - voided)
        return BetVerdict::Miss;
    return BetVerdict::Unknown;
}

RecordPlan RecordPlanOf(const BetPlan& plan)
{
    RecordPlan r{plan.picks, plan.layout, {}};
    const auto join = [](std::span<const std::string> codes) {
        std::string all;
        for (const auto& c : codes)
            all += c;
        return all;
    };
    // The order quinella, exacta, trifecta matches the BetKind index that JudgeRace uses to pick
    // each kind's codes.
    r.codes = {join(plan.quinellaCodes), join(plan.exactaCodes), join(plan.trifectaCodes)};
    return r;
}

std::vector<RecordRace> LatestOfEachRace(std::vector<RecordRace> races)
{
    // First pass: the highest importSeq for each race key.
    std::map<std::string, long long> latest;
    for (const RecordRace& r : races) {
        auto [it, inserted] = latest.try_emplace(r.raceKey, r.importSeq);
        if (!inserted)
            it->second = std::max(it->second, r.importSeq);
    }
    // Removes every copy below its key's highest sequence. erase_if keeps the survivors in order,
    // and copies that share the highest sequence all stay.
    std::erase_if(races, [&](const RecordRace& r) { return r.importSeq != latest[r.raceKey]; });
    return races;
}

RaceVerdicts JudgeRace(const RecordRace& race)
{
    RaceVerdicts v;
    v.known = KnowledgeOf(race.runners);
    // Without a plan every bet stays None.
    if (race.plan)
        for (BetKind kind : BetKinds)
            v.bets[static_cast<size_t>(kind)] = JudgeBet(kind, race.plan->codes[static_cast<size_t>(kind)], v.known);
    return v;
}

void FinishRates::add(int position)
{
    // Unknown places and non-starters are skipped; any other value counts as known, and one
    // outside 1–3 adds only to known.
    if (position == 0 || position == PositionScratched || position == PositionExcluded)
        return;
    ++known;
    wins += position == 1;
    top2 += position >= 1 && position <= 2;
    top3 += position >= 1 && position <= 3;
}

void PlaceRates::add(const RaceKnowledge& known, int horse)
{
    const int position = known.positionOf(horse);
    // An unknown place (0) still counts once the first places are known, because the horse is then
    // known to be outside them. Example: winner known and this horse at 0 gives within[0] a miss;
    // within[1] counts only if the first two are known.
    if (horse < 1 || position == PositionScratched || position == PositionExcluded)
        return;
    for (int places = 1; places <= 3; ++places)
        if (known.firstPlacesKnown(places))
            within[static_cast<size_t>(places - 1)].add(position >= 1 && position <= places);
}

std::span<const PointsBand> PointsBands()
{
    // ±1e9 make the outer bands open-ended; each band is [from, to), so a total of exactly 15
    // falls in 15〜20.
    static constexpr std::array<PointsBand, 5> bands{{
        {"10未満", -1e9, 10},
        {"10〜15", 10, 15},
        {"15〜20", 15, 20},
        {"20〜25", 20, 25},
        {"25以上", 25, 1e9},
    }};
    return bands;
}

std::string RateBasisNote()
{
    std::string note;
    for (std::string_view part : RateBasisParts)
        note += part;
    return note;
}

std::optional<double> RateOf(int part, int whole)
{
    // Also covers a negative whole.
    if (whole <= 0)
        return std::nullopt;
    return static_cast<double>(part) / whole;
}

std::string RateText(int part, int whole)
{
    // The dash stays when there is no rate, and the counts always follow: 1 of 8 gives "12.5%
    // (1/8)".
    std::string text = "－";
    if (const auto rate = RateOf(part, whole)) {
        char percent[32];
        std::snprintf(percent, sizeof percent, "%.1f%%", 100.0 * *rate);
        text = percent;
    }
    return text + " (" + std::to_string(part) + "/" + std::to_string(whole) + ")";
}

TrackRecordSummary SummariseRecord(std::span<const RecordRace> races, std::span<const RaceVerdicts> verdicts)
{
    static constexpr std::array<std::string_view, 4> Types{"SS", "S", "M", "D"};
    TrackRecordSummary s;
    for (std::string_view t : Types)
        s.byType.push_back({std::string(t), {}});
    for (const PointsBand& b : PointsBands())
        s.byPoints.push_back({std::string(b.label), {}});
    // Races and verdicts pair by index; extra entries in the longer span are ignored.
    for (size_t i = 0; i < races.size() && i < verdicts.size(); ++i) {
        const RecordRace& race = races[i];
        const RaceVerdicts& v = verdicts[i];
        ++s.races;
        s.racesWithOutcomes += v.known.any();
        for (BetKind kind : BetKinds) {
            const BetVerdict verdict = v.bets[static_cast<size_t>(kind)];
            // Every verdict is tallied here, None included; only decided races with all needed
            // places known feed betRates below.
            ++s.bets[static_cast<size_t>(kind)].byVerdict[static_cast<size_t>(verdict)];
            // With every needed place known a bet is a hit or a miss; void and ticketless races tell nothing.
            if ((verdict == BetVerdict::Hit || verdict == BetVerdict::Miss) &&
                v.known.firstPlacesKnown(PlacesNeeded(kind)))
                s.betRates[static_cast<size_t>(kind)].add(verdict == BetVerdict::Hit);
        }
        // hasPicks means picks[0] > 0, so pick1 - 1 below is a valid index into the per-runner
        // vectors whenever it is in range.
        if (race.plan && race.plan->hasPicks()) {
            const int pick1 = race.plan->picks[0];
            const int position = v.known.positionOf(pick1);
            s.pick1.add(position);
            s.pick1Rates.add(v.known, pick1);
            const bool ran = position != PositionScratched && position != PositionExcluded;
            // The type and points groups count only races where the pick ran and the first three
            // places are known.
            if (ran && v.known.firstPlacesKnown(3)) {
                const bool top3 = position >= 1 && position <= 3;
                const auto at = static_cast<size_t>(pick1 - 1);
                // A type outside SS, S, M and D, empty included, falls in no group.
                if (at < race.types.size())
                    for (GroupTop3& g : s.byType)
                        if (g.label == race.types[at])
                            g.top3.add(top3);
                // Bands are half-open and contiguous, so a total lands in exactly one.
                if (at < race.totalPoints.size())
                    for (size_t b = 0; b < PointsBands().size(); ++b)
                        if (race.totalPoints[at] >= PointsBands()[b].from && race.totalPoints[at] < PointsBands()[b].to)
                            s.byPoints[b].top3.add(top3);
            }
        }
        // The first runner with popularity 1 wins ties, i.e. the lowest horse number; its index
        // plus one is the horse number.
        if (const auto fav = std::ranges::find(race.popularity, 1); fav != race.popularity.end()) {
            const int favourite = static_cast<int>(fav - race.popularity.begin()) + 1;
            s.favourite.add(v.known.positionOf(favourite));
            s.favouriteRates.add(v.known, favourite);
        }
    }
    return s;
}

}  // namespace marovel
