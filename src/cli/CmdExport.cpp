#include "cli/CliRaceDay.h"

#include "bets/PlannedRace.h"
#include "export/BulkFile.h"
#include "export/DayBook.h"
#include "export/ExportNames.h"
#include "export/IndexFile.h"
#include "export/NewsletterPages.h"
#include "export/NyxFile.h"

#include <iostream>
#include <memory>

#ifdef MAROVEL_CLI_BOOK
#include "cli/ModuleLoader.h"
#include "cli/bookmodule/BookModule.h"
#endif

// `export nyx K FILE`, `export index FILE`, `export bulk FILE`: the export files of the main
// window. A FILE that is an existing folder receives the file name the save dialog offers.
// `export html DIR`: the newsletter pages, one per venue of the first date, into DIR.
// `export book FILE`: the day book, every race printed with its map, as one PDF.

namespace marovel::cli {
namespace {

struct ExportOptions {
    int race = 0;
    std::string file;
    bool force = false;
    ModeFlags modes;
};

std::filesystem::path target(const ExportOptions& options, std::string_view offeredName)
{
    std::filesystem::path file = pathFromUtf8(options.file);
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec))
        file /= offeredName;
    checkOverwrite(file, options.force);
    return file;
}

void exportNyx(const Context& ctx, const ExportOptions& options)
{
    const std::filesystem::path folder = ctx.dataDir();
    const RaceDayData day = loadRaceDay(folder);
    if (options.race < 0 || options.race >= day.raceCount)
        throw CLI::ValidationError("K", "race index out of range 0.." + std::to_string(day.raceCount - 1));
    const auto file = target(options, NyxFileName);
    const PlannedRace planned = orFail(ComputePlannedRace(day, options.race, folder, options.modes.modes()));
    // The window has shown the race, and with it these messages, before its bet file is written.
    reportRaceMessages(planned);
    orFail(WriteNyxFile(file, day.raceLines[options.race], planned.bets.plan));
}

// The races that went on without their course table or with a failed check.
void reportWalkMessages(const BatchOutcome& outcome, const RaceDayData& day)
{
    for (const RaceMessage& m : outcome.raceMessages)
        std::cerr << RaceLabel(day.races[static_cast<std::size_t>(m.race)]) << ": " << m.message << '\n';
}

using DayExport = Result<BatchOutcome> (*)(const std::filesystem::path&, const RaceDayData&,
                                          const std::filesystem::path&, const RaceModes&, const BatchHooks&);

void exportDay(const Context& ctx, const ExportOptions& options, std::string_view extension, DayExport write)
{
    const std::filesystem::path folder = ctx.dataDir();
    const RaceDayData day = loadRaceDay(folder);
    const auto file = target(options, DayFileName(day, extension));
    BatchOutcome outcome;
    {
        // The bar ends its line when it goes, before any message is printed.
        ProgressBar bar("export");
        BatchHooks hooks;
        hooks.progress = [&bar](int percent) { bar.update(percent); };
        outcome = orFail(write(file, day, folder, options.modes.modes(), hooks));
    }
    // As `show` reports them.
    reportWalkMessages(outcome, day);
}

void exportBook([[maybe_unused]] const Context& ctx, [[maybe_unused]] const ExportOptions& options)
{
#ifdef MAROVEL_CLI_BOOK
    const std::filesystem::path folder = ctx.dataDir();
    const RaceDayData day = loadRaceDay(folder);
    const auto file = target(options, DayFileName(day, BookFileExtension));
    const auto address = LoadModuleSymbol(MAROVEL_CLI_BOOK_MODULE, MarovelWriteDayBookSymbol);
    if (!address)
        throw Failure{address.error()};
    // As a freshly started window shows the races: the stored modes unless a flag turns one on,
    // horse-number order, the third run as stored.
    MarovelDayBookRequest request;
    request.day = &day;
    request.dataFolder = folder;
    request.modes = options.modes.modes();
    request.sortKey = HorseNumberKey;
    request.showThirdRun = storedSetting("frmMain", "Show3Sou").value_or("0") == "1";
    BatchOutcome outcome;
    std::string message;
    bool written = false;
    {
        ProgressBar bar("export");
        request.hooks.progress = [&bar](int percent) { bar.update(percent); };
        written = reinterpret_cast<MarovelWriteDayBookFn>(*address)(
            reinterpret_cast<const char*>(file.u8string().c_str()), request, outcome, message);
    }
    if (!written)
        throw Failure{message};
    reportWalkMessages(outcome, day);
#else
    throw Failure{"この環境ではPDFを書き出せません。"};
#endif
}

void exportHtml(const Context& ctx, const ExportOptions& options)
{
    const std::filesystem::path folder = ctx.dataDir();
    const RaceDayData day = loadRaceDay(folder);
    const std::filesystem::path target = pathFromUtf8(options.file);
    for (const auto& file : NewsletterFiles(target, day))
        checkOverwrite(file, options.force);
    ProgressBar bar("export");
    BatchHooks hooks;
    hooks.progress = [&bar](int percent) { bar.update(percent); };
    orFail(ExportNewsletterPages(target, day, folder, options.modes.modes(), hooks));
}

CLI::App* addFileCommand(CLI::App& parent, const char* name, const char* description, ExportOptions& options,
                         bool withRace = false)
{
    auto* cmd = parent.add_subcommand(name, description);
    if (withRace)
        cmd->add_option("K", options.race, "race index (0 is the first race)")->required();
    cmd->add_option("FILE", options.file, "file to write (a folder receives the offered file name)")->required();
    cmd->add_flag("--force", options.force, "replace an existing file");
    options.modes.addTo(*cmd);
    return cmd;
}

MAROVEL_CLI_COMMAND([](CLI::App& app, Context& ctx) {
    CLI::App& parent = exportCommand(app);
    auto nyx = std::make_shared<ExportOptions>();
    addFileCommand(parent, "nyx", "the Nyx bet file of race K", *nyx, true)->callback([&ctx, nyx] {
        exportNyx(ctx, *nyx);
    });
    auto index = std::make_shared<ExportOptions>();
    addFileCommand(parent, "index", "the external index file of the whole day", *index)->callback([&ctx, index] {
        exportDay(ctx, *index, IndexFileExtension, ExportIndexFile);
    });
    auto bulk = std::make_shared<ExportOptions>();
    addFileCommand(parent, "bulk", "the bulk bet file of the whole day", *bulk)->callback([&ctx, bulk] {
        exportDay(ctx, *bulk, BulkFileExtension, ExportBulkFile);
    });
    auto book = std::make_shared<ExportOptions>();
    addFileCommand(parent, "book", "the day book: every race with its map, as one PDF", *book)->callback([&ctx, book] {
        exportBook(ctx, *book);
    });
    auto html = std::make_shared<ExportOptions>();
    auto* htmlCmd = parent.add_subcommand("html", "the newsletter pages of the first date, one per venue");
    htmlCmd->add_option("DIR", html->file, "folder to write the pages into")->required()->check(ExistingUtf8Folder);
    htmlCmd->add_flag("--force", html->force, "replace existing pages");
    html->modes.addTo(*htmlCmd);
    htmlCmd->callback([&ctx, html] { exportHtml(ctx, *html); });
});

}  // namespace
}  // namespace marovel::cli
