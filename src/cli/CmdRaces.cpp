#include "cli/CliCommon.h"
#include "cli/CliRaceDay.h"

#include <iostream>

// `races`: the race list menu of the main window, one line per race.

namespace marovel::cli {
namespace {

void listRaces(const Context& ctx)
{
    const RaceDayData day = loadRaceDay(ctx.dataDir());
    for (int k = 0; k < day.raceCount; ++k)
        std::cout << k << '\t' << day.races[static_cast<size_t>(k)].menuCaption << '\n';
}

MAROVEL_CLI_COMMAND([](CLI::App& app, Context& ctx) {
    auto* cmd = app.add_subcommand("races", "list the races of the race day: index, a tab, the menu caption");
    cmd->callback([&ctx] { listRaces(ctx); });
});

}  // namespace
}  // namespace marovel::cli
