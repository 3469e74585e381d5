#include "cli/CliCommon.h"

#include "download/ChargeLog.h"
#include "download/Deployment.h"
#include "download/PayPerFileSession.h"
#include "download/Rijndael.h"
#include "index/IniFile.h"
#include "racedata/ArchiveImport.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>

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

// The desktop program's pay-per-file settings ([Data] of its settings file), when there are any.
IniFile storedSettings()
{
#ifndef _WIN32
    fs::path file;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        file = fs::path(config) / "Marovel.conf";
    else if (const char* home = std::getenv("HOME"); home && *home)
        file = fs::path(home) / ".config" / "Marovel.conf";
    if (!file.empty())
        if (auto ini = IniFile::read(file))
            return *ini;
#endif
    return {};
}

std::string password(const PayPerFileArgs& args, const IniFile& stored)
{
    if (args.passwordStdin) {
        std::string line;
        std::getline(std::cin, line);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        return line;
    }
    const auto cipher = stored.value("Data", "Password").value_or("");
    return cipher.empty() ? std::string() : orFail(decryptPayPerFilePassword(cipher));
}

// Ctrl+C (SIGINT) and SIGTERM end a transfer as the window's cancel does: the running transfer
// returns and removes its partial file, and the command fails with the usual status.
volatile std::sig_atomic_t interrupted = 0;

void onInterrupt(int)
{
    interrupted = 1;
}

class InterruptGuard {
public:
    InterruptGuard()
    {
        interrupted = 0;
        previousInt_ = std::signal(SIGINT, onInterrupt);
        previousTerm_ = std::signal(SIGTERM, onInterrupt);
    }
    ~InterruptGuard()
    {
        std::signal(SIGINT, previousInt_ == SIG_ERR ? SIG_DFL : previousInt_);
        std::signal(SIGTERM, previousTerm_ == SIG_ERR ? SIG_DFL : previousTerm_);
    }
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

private:
    void (*previousInt_)(int) = SIG_DFL;
    void (*previousTerm_)(int) = SIG_DFL;
};

bool notInterrupted(std::uint64_t, std::uint64_t)
{
    return interrupted == 0;
}

// The wait between attempts, cut short by an interrupt (the next attempt then cancels at once).
void pauseUnlessInterrupted(std::chrono::milliseconds wait)
{
    const auto until = std::chrono::steady_clock::now() + wait;
    while (interrupted == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

constexpr const char* kInterruptedMessage = "ダウンロードを中止しました。";

// settei.txt is removed whatever happens, as when the download window closes.
struct ConfigRemover {
    fs::path file;
    ~ConfigRemover()
    {
        std::error_code ignored;
        fs::remove(file, ignored);
    }
};

void run(const PayPerFileArgs& args, const Context& ctx)
{
    const auto stored = storedSettings();
    const PayPerFileAccount account{args.provider, args.user, password(args, stored)};
    if (account.password.empty())
        throw Failure{"パスワードがありません(--password-stdin で渡してください)。"};
    const auto deployment = orFail(loadDeployment(ctx.programFolder));
    PayPerFileSettings settings;
    settings.options.extraCaFile = deployment.caFile;

    const fs::path workFolder = ctx.dataDir();
    std::error_code ec;
    fs::create_directories(workFolder, ec);
    const fs::path saveFolder = !args.saveDir.empty() ? pathFromUtf8(args.saveDir)
                                : !stored.value("Data", "Dir").value_or("").empty()
                                    ? fs::path(*stored.value("Data", "Dir"))
                                    : workFolder / "ZYP";
    const ConfigRemover remover{workFolder / kPayPerFileConfigName};
    std::optional<InterruptGuard> interrupts(std::in_place);
    auto listing = orFail(PayPerFileLogInAndList(account, deployment.payPerFileConfig, workFolder, saveFolder, settings,
                                                 pauseUnlessInterrupted, notInterrupted));
    std::cout << listing.memberText << '\n';

    if (args.list) {
        if (listing.rows.empty())
            std::cout << "現在ダウンロードできるファイルはありません\n";
        for (const auto& row : listing.rows)
            std::cout << row.name << '\t' << row.kind << '\t' << row.price << "円\n";
        return;
    }
    for (const auto& name : args.fetch) {
        auto it = std::find_if(listing.rows.begin(), listing.rows.end(), [&](const auto& r) { return r.name == name; });
        if (it == listing.rows.end())
            throw Failure{name + "は現在ダウンロードできるファイルにありません。"};
        it->checked = true;
    }
    const auto question = PayPerFileConfirmation(PayPerFileTotal(listing.rows));
    if (!args.yes)
        throw Failure{question}; // nothing is bought without --yes
    std::cerr << question << " (--yes)\n";

    std::unique_ptr<ProgressBar> bar;
    PurchaseCallbacks callbacks;
    callbacks.starting = [&bar](const CatalogueEntry& row) {
        bar.reset();
        bar = std::make_unique<ProgressBar>(row.name + "をダウンロード中...");
    };
    callbacks.progress = [&bar](std::uint64_t got, std::uint64_t size) {
        if (bar && size > 0)
            bar->update(static_cast<int>(std::min<std::uint64_t>(100, got * 100 / size)));
        return interrupted == 0;
    };
    callbacks.pause = pauseUnlessInterrupted;
    callbacks.retryAgain = [](const CatalogueEntry&, const std::string& q) {
        std::cerr << q << " (--yes)\n";
        return true;
    };
    const auto outcome = PayPerFilePurchase(listing.rows, account, listing.memberText, saveFolder,
                                            workFolder / kChargeLogName, settings, callbacks);
    bar.reset();
    for (const auto& file : outcome.fetched)
        std::cout << utf8Name(file) << '\n';
    if (outcome.logError)
        std::cerr << outcome.logError->message << '\n';
    if (outcome.error)
        throw Failure{outcome.error->message};
    if (interrupted != 0)
        throw Failure{kInterruptedMessage};
    // The import is safe against a kill at any moment; from here on an interrupt ends the process.
    interrupts.reset();
    if (!outcome.lastFile || !fs::exists(*outcome.lastFile))
        return;
    RaceDayData day;
    ImportResult imported;
    {
        ProgressBar importBar("展開");
        ImportProgress progress{[&importBar](int percent) { importBar.update(percent < 0 ? 100 : percent); }};
        imported = orFail(ImportArchive(*outcome.lastFile, workFolder, day, progress));
    }
    if (!imported.historyNotice.empty())
        std::cerr << imported.historyNotice << '\n';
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
    list->excludes(fetch);
    cmd->add_flag("--yes", args->yes, "agree to the total; nothing is bought without it")->needs(fetch);
    cmd->add_option("--save-dir", args->saveDir, "folder for bought files (default: the stored one, else DATA/ZYP)");
    cmd->callback([args, &ctx, list, fetch] {
        if (list->count() == 0 && fetch->count() == 0)
            throw CLI::ValidationError("--list or --fetch", "one of them is needed");
        run(*args, ctx);
    });
});

} // namespace
} // namespace marovel::cli
