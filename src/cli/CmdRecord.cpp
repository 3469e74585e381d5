/*
 * Sums up how the plans of the stored races did, as later cards tell it, either as tab-separated
 * text or as one JSON document. showRecord checks the date range and reads the track record from
 * the history in the data folder for the chosen plan mode. It then prints the record. In the JSON
 * form, nlohmann builds the summary and each race is a hand-written object on its own line. A
 * notice from the reading goes to standard error, so standard output holds only the record.
 */
#ifdef MAROVEL_HISTORY

#include "cli/CliCommon.h"
#include "cli/CliHistory.h"
#include "cli/CliImport.h"

#include "history/HistoryImport.h"
#include "racedata/Numbers.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>

// `record`: how the picks of the stored races did, as far as later cards tell. The data holds no
// payouts, so hit rates come with their counts and no return figure is made up.

namespace marovel::cli {
namespace {

using Json = nlohmann::ordered_json;

// An empty from or to leaves that end of the range open; mode holds "standard" or "filter", as the
// option check allows.
struct RecordOptions {
    std::string from;
    std::string to;
    std::string mode = "standard";
    bool json = false;
};

// Ends the text form; the JSON form carries "payoutsInData": false instead.
constexpr std::string_view NoPayouts = "払戻金はデータにないため、回収率は出していません。";

std::string rate(int part, int whole) { return RateText(part, whole); }

Json finishJson(const FinishRates& r)
{
    return {{"known", r.known}, {"win", r.wins}, {"top2", r.top2}, {"top3", r.top3}};
}

Json rateJson(const RaceRate& r)
{
    return {{"races", r.races}, {"hits", r.hits}};
}

// Keys are each bet kind's key, then pick1Win, pick1Top2, pick1Top3 and favouriteWin,
// favouriteTop2, favouriteTop3 from within[0..2], each an object of races and hits.
Json ratesJson(const TrackRecordSummary& s)
{
    Json rates = Json::object();
    for (BetKind kind : BetKinds)
        rates[std::string(BetKindKey(kind))] = rateJson(s.betRates[static_cast<size_t>(kind)]);
    static constexpr std::array<std::string_view, 3> Places{"Win", "Top2", "Top3"};
    for (size_t k = 0; k < Places.size(); ++k)
        rates["pick1" + std::string(Places[k])] = rateJson(s.pick1Rates.within[k]);
    for (size_t k = 0; k < Places.size(); ++k)
        rates["favourite" + std::string(Places[k])] = rateJson(s.favouriteRates.within[k]);
    return rates;
}

Json summaryJson(const TrackRecord& record, const RecordOptions& o)
{
    const TrackRecordSummary& s = record.summary;
    Json bets = Json::object();
    for (BetKind kind : BetKinds) {
        Json counts = Json::object();
        for (BetVerdict v : BetVerdicts)
            counts[std::string(VerdictKey(v))] = s.bets[static_cast<size_t>(kind)].count(v);
        bets[std::string(BetKindKey(kind))] = counts;
    }
    Json byType = Json::array();
    for (const GroupTop3& g : s.byType)
        byType.push_back({{"type", g.label}, {"races", g.top3.races}, {"hits", g.top3.hits}});
    Json byPoints = Json::array();
    for (size_t b = 0; b < s.byPoints.size(); ++b) {
        // byPoints is read in step with PointsBands(); a band end below -1e8 or above 1e8 counts
        // as open and is written as null, so a band with no lower limit shows "from": null.
        const PointsBand& band = PointsBands()[b];
        byPoints.push_back({{"band", s.byPoints[b].label},
                            {"from", band.from < -1e8 ? Json() : Json(band.from)},
                            {"to", band.to > 1e8 ? Json() : Json(band.to)},
                            {"races", s.byPoints[b].top3.races},
                            {"hits", s.byPoints[b].top3.hits}});
    }
    // An empty from or to is written as null, not as an empty string.
    return {{"from", o.from.empty() ? Json() : Json(o.from)},
            {"to", o.to.empty() ? Json() : Json(o.to)},
            {"mode", o.mode},
            {"races", s.races},
            {"racesWithOutcomes", s.racesWithOutcomes},
            {"bets", bets},
            {"rates", ratesJson(s)},
            {"pick1", finishJson(s.pick1)},
            {"favourite", finishJson(s.favourite)},
            {"top3ByType", byType},
            {"top3ByPoints", byPoints},
            {"payoutsInData", false}};
}

// One race as a JSON object on one line, written by hand: nlohmann's objects cost more than the
// whole record for a season of races.
void appendRaceJson(std::string& out, const RecordRace& race, const RaceVerdicts& v)
{
    // Dumping a JSON string value gives the text quoted and escaped, so a name holding quotes or
    // control characters still makes valid JSON.
    const auto quoted = [](const std::string& text) { return Json(text).dump(); };
    out += "{\"date\": " + quoted(race.date) + ", \"course\": " + quoted(race.course) +
           ", \"race\": " + std::to_string(race.raceNumber) + ", \"day\": " + quoted(race.day) +
           ", \"name\": " + quoted(race.name) + ", \"picks\": [";
    // Six picks are always written; a race without a plan gets six zeros and a null layout.
    for (size_t i = 0; i < 6; ++i)
        out += (i ? ", " : "") + std::to_string(race.plan ? race.plan->picks[i] : 0);
    out += "], \"layout\": ";
    out += race.plan ? "\"" + std::string(layoutName(race.plan->layout)) + "\"" : std::string("null");
    for (BetKind kind : BetKinds)
        out += ", \"" + std::string(BetKindKey(kind)) + "\": \"" +
               std::string(VerdictKey(v.bets[static_cast<size_t>(kind)])) + "\"";
    out += ", \"known\": [";
    bool first = true;
    // positions[h] is the finish of horse h + 1, and zero means unknown and is skipped; for
    // example positions {0, 3} gives [{"horse": 2, "position": 3}].
    for (size_t h = 0; h < v.known.positions.size(); ++h) {
        if (v.known.positions[h] == 0)
            continue;
        out += (first ? "" : ", ") + std::string("{\"horse\": ") + std::to_string(h + 1) +
               ", \"position\": " + std::to_string(v.known.positions[h]) + "}";
        first = false;
    }
    out += "]}";
}

void printText(const TrackRecord& record, const RecordOptions& o)
{
    const TrackRecordSummary& s = record.summary;
    // With only one end given, the other side of 〜 stays empty; with neither, the whole period is
    // named.
    const std::string range = o.from.empty() && o.to.empty() ? std::string("全期間") : o.from + "〜" + o.to;
    std::cout << "成績 " << range << "（" << (o.mode == "filter" ? "逃げ穴フィルターモード" : "標準モード")
              << "）: " << s.races << "レース（うち" << RacesWithOutcomesLabel << " " << s.racesWithOutcomes << "）\n";
    std::cout << "券種";
    for (BetVerdict v : BetVerdicts)
        std::cout << '\t' << VerdictLabel(v);
    std::cout << "\t的中率\n";
    for (BetKind kind : BetKinds) {
        const VerdictCounts& c = s.bets[static_cast<size_t>(kind)];
        const RaceRate& r = s.betRates[static_cast<size_t>(kind)];
        std::cout << BetKindLabel(kind);
        for (BetVerdict v : BetVerdicts)
            std::cout << '\t' << c.count(v);
        std::cout << '\t' << rate(r.hits, r.races) << '\n';
    }
    // within[0], within[1] and within[2] hold the win, top-two and top-three rates.
    const auto finishes = [](std::string_view who, const PlaceRates& r) {
        const auto at = [&](size_t k) { return rate(r.within[k].hits, r.within[k].races); };
        std::cout << who << "\t勝率 " << at(0) << "\t連対率 " << at(1) << "\t複勝率 " << at(2) << '\n';
    };
    finishes("◎", s.pick1Rates);
    finishes("1番人気", s.favouriteRates);
    std::cout << "◎のタイプ別 複勝率";
    for (const GroupTop3& g : s.byType)
        std::cout << '\t' << g.label << ' ' << rate(g.top3.hits, g.top3.races);
    std::cout << "\n◎の合計P別 複勝率";
    for (const GroupTop3& g : s.byPoints)
        std::cout << '\t' << g.label << ' ' << rate(g.top3.hits, g.top3.races);
    std::cout << '\n' << RateCountsNote << '\n' << RateBasisNote() << '\n' << NoPayouts << '\n';
}

void showRecord(const RecordOptions& o, const Context& ctx)
{
    // Dates of one form compare as text; an inverted range would quietly give nothing.
    if (!o.from.empty() && !o.to.empty() && o.from > o.to)
        throw CLI::ValidationError("--from", "the range ends before it starts: " + o.from + " > " + o.to);
    // Anything but "filter" means the standard plans; the option check lets only the two words
    // through.
    const PlanMode mode = o.mode == "filter" ? PlanMode::Filter : PlanMode::Standard;
    const TrackRecord record = orFail(ReadTrackRecord(ctx.dataDir(), o.from, o.to, mode, CliHistoryRepair()));
    if (!record.notice.empty())
        std::cerr << record.notice << '\n';
    if (!o.json) {
        printText(record, o);
        return;
    }
    // One race a line, written as it is made: a season is thousands of races.
    std::string text = "{\"summary\": " + summaryJson(record, o).dump(2) + ",\n\"races\": [";
    // Every race starts on a new line, the first one right after the opening bracket; with no
    // races the array is just "[" and "]" on two lines.
    for (size_t i = 0; i < record.races.size(); ++i) {
        text += i == 0 ? "\n" : ",\n";
        appendRaceJson(text, record.races[i], record.verdicts[i]);
    }
    text += "\n]}\n";
    // The document is built whole in text first, then written with one stream call.
    std::cout << text;
}

MAROVEL_CLI_COMMAND([](CLI::App& app, Context& ctx) {
    auto* cmd = app.add_subcommand("record", "the track record of the picks of the stored races, from later cards' past runs");
    auto options = std::make_shared<RecordOptions>();
    cmd->add_option("--from", options->from, "first race date, YYYY-MM-DD")->check(IsoDateValidator());
    cmd->add_option("--to", options->to, "last race date, YYYY-MM-DD")->check(IsoDateValidator());
    cmd->add_option("--mode", options->mode, "the plans of the standard or the front-runner longshot filter mode")
        ->check(CLI::IsMember({"standard", "filter"}));
    cmd->add_flag("--json", options->json, "a JSON document: a summary and one object per race");
    cmd->callback([options, &ctx] { showRecord(*options, ctx); });
});

}  // namespace
}  // namespace marovel::cli

#endif
