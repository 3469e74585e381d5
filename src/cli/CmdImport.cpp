#include "cli/CliCommon.h"

#include "racedata/ArchiveImport.h"

#include <iostream>
#include <memory>

#ifdef MAROVEL_CLI_ARCHIVE
#include "cli/ModuleLoader.h"
#include "cli/archive/ArchiveModule.h"
#endif

// `import ARCHIVE`: the archive import of the main window, then the number of races loaded. The
// import runs in the module beside the program that carries libarchive.

namespace marovel::cli {
namespace {

Result<ImportResult> runImport([[maybe_unused]] const std::string& archive, [[maybe_unused]] const Context& ctx,
                               [[maybe_unused]] RaceDayData& day, [[maybe_unused]] const ImportProgress& progress)
{
#ifdef MAROVEL_CLI_ARCHIVE
    const auto address = LoadModuleSymbol(MAROVEL_CLI_ARCHIVE_MODULE, MarovelImportArchiveSymbol);
    if (!address)
        throw Failure{address.error()};
    return reinterpret_cast<MarovelImportArchiveFn>(*address)(archive, ctx.dataDir(), day, progress);
#else
    throw Failure{"この環境では書庫を読み込めません。"};
#endif
}

void importArchive(const std::string& archive, const Context& ctx)
{
    RaceDayData day;
    ImportResult result;
    {
        ProgressBar bar("展開");
        ImportProgress progress{[&bar](int percent) { bar.update(percent < 0 ? 100 : percent); }};
        result = orFail(runImport(archive, ctx, day, progress));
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
