#ifdef MAROVEL_HISTORY

#include "cli/CliCommon.h"
#include "cli/CliHistory.h"

#include "history/HistoryImport.h"

#include <iostream>
#include <memory>

#ifdef MAROVEL_CLI_ARCHIVE
#include "cli/ModuleLoader.h"
#include "cli/archive/ArchiveModule.h"
#endif

// `open-day YYYY-MM-DD`: a stored day back into the data folder, through the import's commit.

namespace marovel::cli {
namespace {

// The archive import as `import` reaches it: through the module that carries the archive library
// where the program has one.
Result<ImportResult> runImport(const std::filesystem::path& archive, const std::filesystem::path& dataFolder,
                               RaceDayData& day, const ImportProgress& progress)
{
#ifdef MAROVEL_CLI_ARCHIVE
    const auto address = LoadModuleSymbol(MAROVEL_CLI_ARCHIVE_MODULE, MarovelImportArchiveSymbol);
    if (!address)
        throw Failure{address.error()};
    return reinterpret_cast<MarovelImportArchiveFn>(*address)(archive, dataFolder, day, progress);
#else
    return ImportArchive(archive, dataFolder, day, progress);
#endif
}

void openDay(const std::string& date, const Context& ctx)
{
    RaceDayData day;
    ImportResult result;
    {
        ProgressBar bar("展開");
        ImportProgress progress{[&bar](int percent) { bar.update(percent < 0 ? 100 : percent); }};
        result = orFail(OpenStoredDay(ctx.dataDir(), date, day, runImport, progress));
    }
    if (!result.historyNotice.empty())
        std::cerr << result.historyNotice << '\n';
    if (const std::string dropped = DroppedLinesMessage(day); result.raceDayLoaded && !dropped.empty())
        std::cerr << dropped << '\n';
    std::cout << (result.hasRaces ? day.raceCount : 0) << '\n';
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
