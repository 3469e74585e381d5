/*
 * Restores one day kept in the history into the data folder. It goes through the same
 * RunImportAndReport path as the archive import, so progress and the printed race count work the
 * same way. The date is checked as YYYY-MM-DD by the option validator before the callback runs.
 */
#ifdef MAROVEL_HISTORY

#include "cli/CliCommon.h"
#include "cli/CliHistory.h"
#include "cli/CliImport.h"

#include "history/HistoryImport.h"

#include <memory>

// `open-day YYYY-MM-DD`: a stored day back into the data folder, through the import's commit.

namespace marovel::cli {
namespace {

void openDay(const std::string& date, const Context& ctx)
{
    RunImportAndReport([&](RaceDayData& day, const ImportProgress& progress) {
        return OpenStoredDay(ctx.dataDir(), date, day, CliHistoryRepair(), progress);
    });
}

MAROVEL_CLI_COMMAND([](CLI::App& app, Context& ctx) {
    auto* cmd = app.add_subcommand(
        "open-day", "restore a race day kept in the history into the data folder, then print the number of races");
    auto date = std::make_shared<std::string>();
    cmd->add_option("DATE", *date, "the stored day, YYYY-MM-DD (see `days`)")
        ->required()
        ->check(IsoDateValidator());
    cmd->callback([date, &ctx] { openDay(*date, ctx); });
});

}  // namespace
}  // namespace marovel::cli

#endif
