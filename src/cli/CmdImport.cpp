#include "cli/CliCommon.h"

#include "racedata/ArchiveImport.h"

#include <iostream>
#include <memory>

// `import ARCHIVE`: the archive import of the main window, then the number of races loaded.

namespace marovel::cli {
namespace {

void importArchive(const std::string& archive, const Context& ctx)
{
    RaceDayData day;
    ImportResult result;
    {
        ProgressBar bar("展開");
        ImportProgress progress{[&bar](int percent) { bar.update(percent < 0 ? 100 : percent); }};
        result = orFail(ImportArchive(archive, ctx.dataDir(), day, progress));
    }
    if (!result.historyNotice.empty())
        std::cerr << result.historyNotice << '\n';
    if (const std::string dropped = DroppedLinesMessage(day); result.raceDayLoaded && !dropped.empty())
        std::cerr << dropped << '\n';
    std::cout << (result.hasRaces ? day.raceCount : 0) << '\n';
}

MAROVEL_CLI_COMMAND([](CLI::App& app, Context& ctx) {
    auto* cmd = app.add_subcommand("import", "import a race-day archive (LZH or ZIP) into the data folder");
    auto archive = std::make_shared<std::string>();
    cmd->add_option("ARCHIVE", *archive, "race-card or forecast-odds archive")->required();
    cmd->callback([archive, &ctx] { importArchive(*archive, ctx); });
});

}  // namespace
}  // namespace marovel::cli
