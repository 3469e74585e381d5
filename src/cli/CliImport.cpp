/*
 * Runs the archive import through a module that is loaded only when the build provides one, and
 * drives the progress that imports and history repairs show on standard error. ImportThroughModule
 * looks up the module's entry point on each call and hands its four arguments straight through.
 * CliHistoryRepair pairs an importer with a progress callback. RunImportAndReport runs one import,
 * then reports its notice, any dropped lines and the race count.
 */
#include "cli/CliImport.h"

#include "cli/CliCommon.h"

#include <iostream>
#include <memory>

#ifdef MAROVEL_CLI_ARCHIVE
#include "cli/ModuleLoader.h"
#include "cli/archive/ArchiveModule.h"
#endif

namespace marovel::cli {

Result<ImportResult> ImportThroughModule([[maybe_unused]] const std::filesystem::path& archive,
                                         [[maybe_unused]] const std::filesystem::path& dataFolder,
                                         [[maybe_unused]] RaceDayData& day,
                                         [[maybe_unused]] const ImportProgress& progress)
{
#ifdef MAROVEL_CLI_ARCHIVE
    // A missing module or symbol becomes a Failure carrying the loader's message.
    const auto address = LoadModuleSymbol(MAROVEL_CLI_ARCHIVE_MODULE, MarovelImportArchiveSymbol);
    if (!address)
        throw Failure{address.error()};
    return reinterpret_cast<MarovelImportArchiveFn>(*address)(archive, dataFolder, day, progress);
#else
    throw Failure{"この環境では書庫を読み込めません。"};
#endif
}

HistoryRepair CliHistoryRepair(ArchiveImporter import)
{
    // The bar sits behind a shared pointer so every copy of the callback draws on the same bar,
    // and it is created only on the first report.
    auto bar = std::make_shared<std::unique_ptr<ProgressBar>>();
    return {std::move(import), [bar](int done, int total) {
                if (!*bar)
                    *bar = std::make_unique<ProgressBar>("履歴の作り直し");
                (*bar)->update(total > 0 ? done * 100 / total : 100);
                // Destroying the bar ends its line; a later report would start a fresh bar.
                if (done >= total)
                    bar->reset();
            }};
}

void RunImportAndReport(const std::function<Result<ImportResult>(RaceDayData&, const ImportProgress&)>& import)
{
    RaceDayData day;
    ImportResult result;
    {
        // The scope ends the bar's line before any message below is printed; a negative percent is
        // drawn as 100.
        ProgressBar bar("展開");
        ImportProgress progress{[&bar](int percent) { bar.update(percent < 0 ? 100 : percent); }};
        result = orFail(import(day, progress));
    }
    if (!result.notice.empty())
        std::cerr << result.notice << '\n';
    // Dropped lines are reported only when the race day was actually loaded.
    if (const std::string dropped = DroppedLinesMessage(day); result.raceDayLoaded && !dropped.empty())
        std::cerr << dropped << '\n';
    // 0 is printed when the import found no races, whatever raceCount holds.
    std::cout << (result.hasRaces ? day.raceCount : 0) << '\n';
}

}  // namespace marovel::cli
