/*
 * Prints the horse detail window's texts for horse N of race K. It loads the data folder's race
 * day, computes race K and builds the HorseDetail for horse N. The result is printed as one JSON
 * document or as labelled lines followed by a tab-separated grid. The command has no mode flags,
 * so only the stored modes apply.
 */
#include "cli/CliRaceDay.h"

#include "index/HorseDetail.h"
#include "racedata/ZypHen.h"

#include <nlohmann/json.hpp>

#include <iostream>
#include <memory>

// `horse K N [--json]`: the texts of the horse detail window for horse N of race K.

namespace marovel::cli {
namespace {

using Json = nlohmann::ordered_json;

// race is counted from 0, while horse is a horse number counted from 1.
struct HorseOptions {
    int race = 0;
    int horse = 1;
    bool json = false;
};

// Panel labels become top-level keys named by label.name, and the record labels are nested under
// "records". rowKinds runs in parallel with grid and must have at least as many entries.
Json detailJson(const HorseDetail& d, int race)
{
    Json doc{{"race", race}, {"horse", d.horse}, {"cmbBamei", d.cmbBamei}};
    for (const DetailLabel& label : d.panel)
        doc[std::string(label.name)] = label.text;
    Json records = Json::object();
    for (const DetailLabel& label : d.records)
        records[std::string(label.name)] = label.text;
    doc["records"] = records;
    Json grid = Json::array();
    Json kinds = Json::array();
    for (size_t r = 0; r < d.grid.size(); ++r) {
        grid.push_back(d.grid[r]);
        // Each row kind is written as its integer value.
        kinds.push_back(static_cast<int>(d.rowKinds[r]));
    }
    doc["grid"] = grid;
    doc["rowKinds"] = kinds;
    return doc;
}

void printText(const HorseDetail& d)
{
    // Horse numbers start at 1, so horse 1 is entry 0 of cmbBamei.
    std::cout << d.cmbBamei[static_cast<size_t>(d.horse) - 1] << '\n';
    for (const auto* labels : {&d.panel, &d.records})
        for (const DetailLabel& label : *labels)
            std::cout << ZypHen::PadRight(label.caption.empty() ? label.name : label.caption, 14) << label.text << '\n';
    std::string header;
    // The header ends with a tab, the same as every grid row below it.
    for (const DetailColumn& column : DetailColumns)
        header += std::string(column.header) + '\t';
    std::cout << header << '\n';
    for (const DetailRow& row : d.grid) {
        std::string line;
        for (const std::string& cell : row)
            line += cell + '\t';
        std::cout << line << '\n';
    }
}

void showHorse(const Context& ctx, const HorseOptions& options)
{
    const std::filesystem::path folder = ctx.dataDir();
    const RaceDayData day = loadRaceDay(folder);
    if (options.race < 0 || options.race >= day.raceCount)
        throw CLI::ValidationError("K", "race index out of range 0.." + std::to_string(day.raceCount - 1));
    // Both flags are false, so the stored settings alone decide the modes.
    const PlannedRace planned = orFail(ComputePlannedRace(day, options.race, folder, modesForRun(false, false)));
    const int runners = static_cast<int>(planned.race.runners.size());
    // The horse number is checked against the runners of the computed race, which is known only
    // after the race is computed.
    if (options.horse < 1 || options.horse > runners)
        throw CLI::ValidationError("N", "horse number out of range 1.." + std::to_string(runners));
    const HorseDetail detail = orFail(BuildHorseDetail(day, planned.race, options.horse));
    if (options.json)
        std::cout << detailJson(detail, options.race).dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
    else
        printText(detail);
}

MAROVEL_CLI_COMMAND([](CLI::App& app, Context& ctx) {
    // The options live behind a shared pointer because the callback runs after this lambda
    // returns.
    auto options = std::make_shared<HorseOptions>();
    auto* cmd = app.add_subcommand("horse", "the horse detail window's texts for horse N of race K");
    cmd->add_option("K", options->race, "race index (0 is the first race)")->required();
    cmd->add_option("N", options->horse, "horse number")->required();
    cmd->add_flag("--json", options->json, "print the JSON document");
    cmd->callback([&ctx, options] { showHorse(ctx, *options); });
});

}  // namespace
}  // namespace marovel::cli
