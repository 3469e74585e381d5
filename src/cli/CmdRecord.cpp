#ifdef MAROVEL_HISTORY

#include "cli/CliCommon.h"
#include "cli/CliHistory.h"
#include "cli/CliImport.h"

#include "history/HistoryImport.h"
#include "racedata/Numbers.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <iostream>
#include <map>
#include <memory>

// `record`: how the picks of the stored races did, as far as later cards tell. The data holds no
// payouts, so hit rates come with their counts and no return figure is made up.

namespace marovel::cli {
namespace {

using Json = nlohmann::ordered_json;

struct RecordOptions {
    std::string from;
    std::string to;
    std::string mode = "standard";
    bool json = false;
};

constexpr std::string_view NoPayouts = "払戻金はデータにないため、回収率は出していません。";

std::string rate(int part, int whole) { return RateText(part, whole); }

Json finishJson(const FinishRates& r)
{
    return {{"known", r.known}, {"win", r.wins}, {"top2", r.top2}, {"top3", r.top3}};
}

Json summaryJson(const TrackRecord& record, const RecordOptions& o)
{
    const TrackRecordSummary& s = record.summary;
    Json bets = Json::object();
    for (BetKind kind : BetKinds) {
        Json counts = Json::object();
        for (BetVerdict v : {BetVerdict::Hit, BetVerdict::Miss, BetVerdict::Void, BetVerdict::Unknown, BetVerdict::None})
            counts[std::string(VerdictKey(v))] = s.bets[static_cast<size_t>(kind)].count(v);
        bets[std::string(BetKindKey(kind))] = counts;
    }
    Json byType = Json::array();
    for (const GroupTop3& g : s.byType)
        byType.push_back({{"type", g.label}, {"known", g.rates.known}, {"top3", g.rates.top3}});
    Json byPoints = Json::array();
    for (size_t b = 0; b < s.byPoints.size(); ++b) {
        const PointsBand& band = PointsBands()[b];
        byPoints.push_back({{"band", s.byPoints[b].label},
                            {"from", band.from < -1e8 ? Json() : Json(band.from)},
                            {"to", band.to > 1e8 ? Json() : Json(band.to)},
                            {"known", s.byPoints[b].rates.known},
                            {"top3", s.byPoints[b].rates.top3}});
    }
    return {{"from", o.from.empty() ? Json() : Json(o.from)},
            {"to", o.to.empty() ? Json() : Json(o.to)},
            {"mode", o.mode},
            {"races", s.races},
            {"racesWithOutcomes", s.racesWithOutcomes},
            {"bets", bets},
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
    const auto quoted = [](const std::string& text) { return Json(text).dump(); };
    out += "{\"date\": " + quoted(race.date) + ", \"course\": " + quoted(race.course) +
           ", \"race\": " + std::to_string(race.raceNumber) + ", \"day\": " + quoted(race.day) +
           ", \"name\": " + quoted(race.name) + ", \"picks\": [";
    for (size_t i = 0; i < 6; ++i)
        out += (i ? ", " : "") + std::to_string(race.plan ? race.plan->picks[i] : 0);
    out += "], \"layout\": ";
    out += race.plan ? "\"" + std::string(layoutName(race.plan->layout)) + "\"" : std::string("null");
    for (BetKind kind : BetKinds)
        out += ", \"" + std::string(BetKindKey(kind)) + "\": \"" +
               std::string(VerdictKey(v.bets[static_cast<size_t>(kind)])) + "\"";
    out += ", \"known\": [";
    bool first = true;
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
    const std::string range = o.from.empty() && o.to.empty() ? std::string("全期間") : o.from + "〜" + o.to;
    std::cout << "成績 " << range << "（" << (o.mode == "filter" ? "逃げ穴フィルターモード" : "標準モード") << "）: "
              << s.races << "レース、結果判明 " << s.racesWithOutcomes << "レース\n";
    std::cout << "券種\t的中\t不的中\t返還\t未判明\t買い目なし\t的中率\n";
    for (BetKind kind : BetKinds) {
        const VerdictCounts& c = s.bets[static_cast<size_t>(kind)];
        const int hit = c.count(BetVerdict::Hit), miss = c.count(BetVerdict::Miss);
        std::cout << BetKindLabel(kind) << '\t' << hit << '\t' << miss << '\t' << c.count(BetVerdict::Void) << '\t'
                  << c.count(BetVerdict::Unknown) << '\t' << c.count(BetVerdict::None) << '\t' << rate(hit, c.decided())
                  << '\n';
    }
    const auto finishes = [](std::string_view who, const FinishRates& r) {
        std::cout << who << "\t勝率 " << rate(r.wins, r.known) << "\t連対率 " << rate(r.top2, r.known) << "\t複勝率 "
                  << rate(r.top3, r.known) << '\n';
    };
    finishes("◎", s.pick1);
    finishes("1番人気", s.favourite);
    std::cout << "◎のタイプ別 複勝率";
    for (const GroupTop3& g : s.byType)
        std::cout << '\t' << g.label << ' ' << rate(g.rates.top3, g.rates.known);
    std::cout << "\n◎の合計P別 複勝率";
    for (const GroupTop3& g : s.byPoints)
        std::cout << '\t' << g.label << ' ' << rate(g.rates.top3, g.rates.known);
    std::cout << '\n' << NoPayouts << '\n';
}

void showRecord(const RecordOptions& o, const Context& ctx)
{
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
    for (size_t i = 0; i < record.races.size(); ++i) {
        text += i == 0 ? "\n" : ",\n";
        appendRaceJson(text, record.races[i], record.verdicts[i]);
    }
    text += "\n]}\n";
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
