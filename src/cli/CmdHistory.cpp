#ifdef MAROVEL_HISTORY

#include "cli/CliCommon.h"
#include "cli/CliImport.h"

#include "history/HistoryImport.h"
#include "racedata/FileIo.h"

#include <iostream>

// `history rebuild`: history.sqlite built again from the archives kept under History/, in date
// order; the earlier file is kept aside. Prints the number of stored days.

namespace marovel::cli {
namespace {

void rebuild(const Context& ctx)
{
    const RebuiltHistory rebuilt = orFail(RebuildHistory(ctx.dataDir(), CliHistoryRepair()));
    if (!rebuilt.setAside.empty())
        std::cerr << "これまでの履歴ファイルは「" << utf8Name(rebuilt.setAside.filename()) << "」として残しました。\n";
    if (!rebuilt.notice.empty())
        std::cerr << rebuilt.notice << '\n';
    std::cout << rebuilt.days << '\n';
}

MAROVEL_CLI_COMMAND([](CLI::App& app, Context& ctx) {
    auto* history = app.add_subcommand("history", "the race-day history kept in the data folder");
    history->require_subcommand(1);
    auto* cmd = history->add_subcommand(
        "rebuild",
        "rebuild history.sqlite from the archives under History/ in date order, then print the number of days");
    cmd->callback([&ctx] { rebuild(ctx); });
});

} // namespace
} // namespace marovel::cli

#endif
