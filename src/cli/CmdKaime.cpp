/*
 * Prints bet detail lines for one race, or the lines of the sample sections when K is left out.
 * With K, the race day is loaded from the data folder and K is checked against its race count. The
 * race is then planned under the chosen modes, its race messages are reported, and the plan's
 * sections are turned into lines.
 */
#include "cli/CliRaceDay.h"

#include "bets/KaimeText.h"

#include <iostream>
#include <memory>
#include <optional>

// `kaime [K]`: the bet detail window's text for race K, or its initial text without K.

namespace marovel::cli {
namespace {

struct KaimeOptions {
    std::optional<int> race;
    ModeFlags modes;
};

void printKaime(const Context& ctx, const KaimeOptions& options)
{
    std::vector<std::string> lines;
    if (!options.race) {
        lines = KaimeLines(SampleKaimeSections());
    } else {
        const std::filesystem::path folder = ctx.dataDir();
        const RaceDayData day = loadRaceDay(folder);
        // The range depends on the loaded day, so this check can only follow the load; a day with
        // no races refuses every index.
        if (*options.race < 0 || *options.race >= day.raceCount)
            throw CLI::ValidationError("K", "race index out of range 0.." + std::to_string(day.raceCount - 1));
        const PlannedRace planned = orFail(ComputePlannedRace(day, *options.race, folder, options.modes.modes()));
        reportRaceMessages(planned);
        lines = KaimeLines(PlanKaimeSections(planned.bets.plan));
    }
    for (const std::string& line : lines)
        std::cout << line << '\n';
}

MAROVEL_CLI_COMMAND([](CLI::App& app, Context& ctx) {
    auto options = std::make_shared<KaimeOptions>();
    auto* cmd = app.add_subcommand("kaime", "the bet detail window's text for race K (its initial text without K)");
    cmd->add_option("K", options->race, "race index (0 is the first race)");
    options->modes.addTo(*cmd);
    cmd->callback([&ctx, options] { printKaime(ctx, *options); });
});

}  // namespace
}  // namespace marovel::cli
