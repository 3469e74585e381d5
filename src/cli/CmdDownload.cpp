/*
 * Carries out `download pay-per-file`. It logs in, then either prints the files on offer or ticks
 * the named rows, shows the total and buys them, and finally imports the last file fetched into
 * the history. The InterruptGuard sits in an optional handed to the login and is reset once buying
 * is done. The login's folder lock is still held for the import, and the import is told so through
 * progress.folderLocked.
 */
#include "cli/CliCommon.h"
#include "cli/CliImport.h"
#include "cli/PayPerFileCli.h"
#include "cli/TransferInterrupt.h"

#include "download/PayPerFileSession.h"
#include "racedata/ArchiveImport.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>

// `download pay-per-file`: logs in at the provider, lists the files on offer with their prices or
// buys the named ones (only with --yes), logs every charge and imports the last file fetched, as
// the pay-per-file windows do.

namespace marovel::cli {
namespace {
namespace fs = std::filesystem;

struct PayPerFileArgs {
    std::string provider;
    std::string user;
    bool passwordStdin = false;
    bool list = false;
    std::vector<std::string> fetch;
    bool yes = false;
    std::string saveDir;
};

// Every failure is thrown as a Failure, including a missing --yes, so the command ends before
// anything is bought.
void run(const PayPerFileArgs& args, const Context& ctx)
{
    std::optional<InterruptGuard> interrupts;
    PayPerFileLogin login =
        LogInForCommand({args.provider, args.user, args.passwordStdin, args.saveDir, !args.list}, ctx, interrupts);
    auto& listing = login.listing;
    std::cout << listing.memberText << '\n';

    if (args.list) {
        if (listing.rows.empty())
            std::cout << "現在ダウンロードできるファイルはありません\n";
        for (const auto& row : listing.rows)
            std::cout << row.name << '\t' << row.kind << '\t' << row.price << "円\n";
        return;
    }
    // Each name must match a row exactly, and an unknown one fails before any purchase. A name
    // given twice ticks the same row once.
    for (const auto& name : args.fetch) {
        auto it = std::find_if(listing.rows.begin(), listing.rows.end(), [&](const auto& r) { return r.name == name; });
        if (it == listing.rows.end())
            throw Failure{name + "は現在ダウンロードできるファイルにありません。"};
        it->checked = true;
    }
    // The total covers only the ticked rows; without --yes the confirmation question becomes the
    // error message, so the user sees the price and nothing is charged.
    const auto question = PayPerFileConfirmation(orFail(PayPerFileTotal(listing.rows)));
    if (!args.yes)
        throw Failure{question}; // nothing is bought without --yes
    // With --yes the question is echoed to standard error as the agreed answer.
    std::cerr << question << " (--yes)\n";

    const auto outcome = BuyTickedRows(login, " (--yes)");
    ReportPurchase(outcome);
    // The import is safe against a kill at any moment; from here on an interrupt ends the process.
    interrupts.reset();
    // There is nothing to import when no file was fetched or the file is no longer on disk.
    if (!outcome.lastFile || !fs::exists(*outcome.lastFile))
        return;
    RaceDayData day;
    ImportResult imported;
    {
        ProgressBar importBar("展開");
        ImportProgress progress{[&importBar](int percent) { importBar.update(percent < 0 ? 100 : percent); }};
        progress.folderLocked = login.lock.held(); // still held since the listing
        // The importer here is ImportArchive itself rather than the module route.
        imported =
            orFail(ImportAndKeep(*outcome.lastFile, login.workFolder, day, CliHistoryRepair(ImportArchive), progress));
    }
    if (!imported.notice.empty())
        std::cerr << imported.notice << '\n';
    // 0 is printed when the archive held no races.
    std::cout << (imported.hasRaces ? day.raceCount : 0) << '\n';
}

MAROVEL_CLI_COMMAND([](CLI::App& app, Context& ctx) {
    auto* download = app.add_subcommand("download", "fetch race-day files from the data service");
    download->require_subcommand(1);
    auto args = std::make_shared<PayPerFileArgs>();
    auto* cmd = download->add_subcommand("pay-per-file", "log in, list the files on offer or buy the named ones");
    cmd->add_option("--provider", args->provider, "BIGLOBE or @nifty")
        ->required()
        ->check(CLI::IsMember({std::string(kProviderBiglobe), std::string(kProviderNifty)}));
    cmd->add_option("--user", args->user, "user ID at the provider")->required();
    cmd->add_flag("--password-stdin", args->passwordStdin,
                  "read the password from the first line of standard input (else the stored one)");
    auto* list = cmd->add_flag("--list", args->list, "list the files on offer with their prices");
    auto* fetch = cmd->add_option("--fetch", args->fetch, "buy these files (the total is shown first)");
    // --list and --fetch are mutually exclusive, and --yes is accepted only together with --fetch.
    list->excludes(fetch);
    cmd->add_flag("--yes", args->yes, "agree to the total; nothing is bought without it")->needs(fetch);
    cmd->add_option("--save-dir", args->saveDir, "folder for bought files (default: the stored one, else DATA/ZYP)");
    cmd->callback([args, &ctx, list, fetch] {
        // Giving neither option is a usage error, raised before any login.
        if (list->count() == 0 && fetch->count() == 0)
            throw CLI::ValidationError("--list or --fetch", "one of them is needed");
        run(*args, ctx);
    });
});

} // namespace
} // namespace marovel::cli
