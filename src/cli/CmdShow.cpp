/*
 * Loads the race day from the data folder, checks K against its race count, computes the planned
 * race with the chosen modes and reports its messages. It then prints either a fixed-width table
 * or an ordered JSON document. The table is a static list of columns, each with a header, width,
 * alignment and a function reading a RunnerRow, and its rows follow the race view sorted by
 * --sort. The JSON takes runners in horse-number order; ordered_json keeps keys in the order
 * written here.
 */
#include "cli/CliRaceDay.h"

#include "bets/PlannedRace.h"
#include "export/PrintTitle.h"
#include "racedata/Numbers.h"
#include "racedata/ZypHen.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <iostream>

// `show K`: computes race K as the main window does and prints it, as a readable table or as the
// JSON document other programs read.

namespace marovel::cli {
namespace {

using Json = nlohmann::ordered_json;

// race is zero-based and checked against the loaded day in show. sortKey starts as horse-number
// order. modes adds its own options to the command.
struct ShowOptions {
    int race = 0;
    bool json = false;
    int sortKey = HorseNumberKey;
    ModeFlags modes;
};

// What a runner row of the readable table shows.
struct RunnerRow {
    // References into a PlannedRace, so a row is only valid while that race is alive.
    const TBachu& runner;
    const RunnerCard& card;
    const PickMark& mark;
};

// width is the padded size of the cell, and rightAligned chooses PadLeft over PadRight.
struct TextColumn {
    std::string_view header;
    int width;
    bool rightAligned;
    std::function<std::string(const RunnerRow&)> text;
};

// Zero prints as an empty cell, so a runner with no points shows a blank in the table rather than
// a number.
std::string pointsText(double value) { return value == 0 ? std::string() : FormatOneDecimal(value); }

const std::vector<TextColumn>& textColumns()
{
    // Built once on first use. The header and every row walk the same list, so their widths always
    // line up.
    static const std::vector<TextColumn> columns{
        {"印", 4, false, [](const RunnerRow& r) { return r.mark.mark; }},
        {"馬", 3, true, [](const RunnerRow& r) { return std::to_string(r.card.horseNumber); }},
        {"枠", 3, true, [](const RunnerRow& r) { return r.card.frameNumber; }},
        {"馬名", 20, false, [](const RunnerRow& r) { return r.runner.horseName; }},
        {"斤量", 5, true, [](const RunnerRow& r) { return r.runner.weight; }},
        {"騎手", 10, false, [](const RunnerRow& r) { return r.runner.jockey; }},
        {"展開", 14, false,
         [](const RunnerRow& r) {
             // Joined with '・' only when both parts are present. Otherwise only the pattern shows,
             // so a style without a pattern shows nothing.
             return r.runner.style.empty() || r.runner.pattern.empty() ? r.runner.pattern
                                                                       : r.runner.style + "・" + r.runner.pattern;
         }},
        {"タイプ", 7, false, [](const RunnerRow& r) { return r.runner.type; }},
        {"人気", 5, true,
         [](const RunnerRow& r) { return r.runner.popularity == 0 ? std::string() : std::to_string(r.runner.popularity); }},
        {"勝利P", 6, true, [](const RunnerRow& r) { return pointsText(r.runner.winPoints); }},
        {"回収P", 6, true, [](const RunnerRow& r) { return pointsText(r.runner.recoveryPoints); }},
        {"合計P", 6, true, [](const RunnerRow& r) { return pointsText(r.runner.totalPoints); }},
    };
    return columns;
}

std::string cell(const TextColumn& c, std::string_view text)
{
    return c.rightAligned ? ZypHen::PadLeft(text, c.width) : ZypHen::PadRight(text, c.width);
}

// Horse numbers in the order of the race view sorted by the key.
std::vector<int> displayOrder(const PlannedRace& planned, int sortKey)
{
    // The view is used only for its order. The first cell of each sorted kurai row holds the horse
    // number, which SafeInt reads.
    RaceView view = BuildRaceView(planned.race, MarksOf(planned.bets), planned.modes);
    SortByKey(view, sortKey);
    std::vector<int> horses;
    for (const KuraiRow& row : view.kurai)
        horses.push_back(ZypHen::SafeInt(row[0]));
    return horses;
}

void printTable(const PlannedRace& planned, int sortKey)
{
    const ComputedRace& race = planned.race;
    for (const std::string& line : PrintTitleLines(race.info.title1, race.info.title2, race.frontRunnerText,
                                                   planned.bets.plan))
        std::cout << line << '\n';
    std::cout << "layout: " << layoutName(planned.bets.plan.layout) << '\n';
    std::string header;
    for (const TextColumn& c : textColumns())
        header += cell(c, c.header) + " ";
    std::cout << header << '\n';
    for (const int horse : displayOrder(planned, sortKey)) {
        // Horse numbers are 1-based: horse 3 reads runners[2], cards[2] and marks[2], which all
        // share that order.
        const RunnerRow row{race.runners[horse - 1], race.cards[horse - 1], planned.bets.marks[horse - 1]};
        std::string line;
        for (const TextColumn& c : textColumns())
            line += cell(c, c.text(row)) + " ";
        std::cout << line << '\n';
    }
}

// Points appear twice: raw under win, recovery and total, and formatted to one decimal under the
// *Text keys. Unlike the table, zero is not blanked here.
Json runnerJson(const RunnerRow& r, int horse)
{
    const TBachu& b = r.runner;
    return Json{{"horse", horse}, {"frame", r.card.frameNumber}, {"name", b.horseName}, {"jockey", b.jockey},
                {"weight", b.weight}, {"rating", b.rating}, {"style", b.style}, {"pattern", b.pattern},
                {"nigeana", b.nigeana}, {"win", b.winPoints}, {"recovery", b.recoveryPoints},
                {"total", b.totalPoints}, {"winText", FormatOneDecimal(b.winPoints)},
                {"recoveryText", FormatOneDecimal(b.recoveryPoints)}, {"totalText", FormatOneDecimal(b.totalPoints)},
                {"type", b.type}, {"typeCode", TypeCode(b)}, {"popularity", b.popularity}, {"mark", r.mark.mark},
                {"pickPosition", r.mark.pickPosition}, {"cells", b.cells}};
}

// The panel becomes an object keyed by label name; a repeated name keeps the last text assigned.
Json raceJson(const PlannedRace& planned, int raceCount)
{
    const ComputedRace& race = planned.race;
    const BetPlan& plan = planned.bets.plan;
    Json panel = Json::object();
    for (const PanelLabel& label : planned.bets.panel.labels)
        panel[std::string(label.name)] = label.text;
    Json runners = Json::array();
    for (std::size_t k = 0; k < race.runners.size(); ++k)
        runners.push_back(runnerJson({race.runners[k], race.cards[k], planned.bets.marks[k]}, static_cast<int>(k) + 1));
    return Json{{"race", race.raceIndex}, {"raceCount", raceCount}, {"title1", race.info.title1},
                {"title2", race.info.title2}, {"menuCaption", race.info.menuCaption},
                {"frontRunners", race.frontRunnerCount}, {"frontRunnerText", race.frontRunnerText},
                {"courseTableLoaded", race.courseTable.loaded}, {"layout", layoutName(plan.layout)},
                {"picks", plan.picks}, {"rankText", rankText(plan)}, {"quinella", plan.quinellaCodes},
                {"exacta", plan.exactaCodes}, {"trifecta", plan.trifectaCodes}, {"panel", panel},
                {"runners", runners}};
}

void show(const Context& ctx, const ShowOptions& options)
{
    const std::filesystem::path folder = ctx.dataDir();
    const RaceDayData day = loadRaceDay(folder);
    // Checked only after loading because the bound is the day's race count. With 12 races K must
    // be 0..11, and the message shows that range.
    if (options.race < 0 || options.race >= day.raceCount)
        throw CLI::ValidationError("K", "race index out of range 0.." + std::to_string(day.raceCount - 1));
    const PlannedRace planned = orFail(ComputePlannedRace(day, options.race, folder, options.modes.modes()));
    reportRaceMessages(planned);
    // Indented by two spaces and not ASCII-escaped, so Japanese text stays as UTF-8.
    if (options.json)
        // A stray byte in a record must not abort the program: it is printed as U+FFFD.
        std::cout << raceJson(planned, day.raceCount).dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
    else
        printTable(planned, options.sortKey);
}

MAROVEL_CLI_COMMAND([](CLI::App& app, Context& ctx) {
    auto options = std::make_shared<ShowOptions>();
    auto* cmd = app.add_subcommand("show", "compute race K as the main window does and print it");
    cmd->add_option("K", options->race, "race index (0 is the first race)")->required();
    cmd->add_flag("--json", options->json, "print the JSON document instead of the table");
    cmd->add_option("--sort", options->sortKey, "sort key of the table: 0 marks, 2 horse number, 3 weight, "
                                                "4 type, 5 popularity, 6 total, 7 win, 8 recovery")
        ->check([](const std::string& text) {
            return FindSortKey(ZypHen::TryInt(text).value_or(-1)) ? std::string() : "unknown sort key " + text;
        });
    options->modes.addTo(*cmd);
    // ctx is captured by reference, so show reads the Context passed at registration.
    cmd->callback([&ctx, options] { show(ctx, *options); });
});

}  // namespace
}  // namespace marovel::cli
