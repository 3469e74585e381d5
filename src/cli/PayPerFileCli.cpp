/*
 * Steps shared by the pay-per-file download commands: log in and list the files, buy the ticked
 * rows with progress on standard error, then report the outcome. LogInForCommand comes first. It
 * fills the PayPerFileLogin whose account, settings, folders, listing and, when buying,
 * data-folder lock the later steps use. It also installs the interrupt guard in the caller's
 * optional, and both the purchase callbacks and the report check it.
 */
#include "cli/PayPerFileCli.h"

#include "cli/StoredAccount.h"
#include "cli/TransferInterrupt.h"
#include "download/ChargeLog.h"
#include "download/Deployment.h"
#include "racedata/DataFolder.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>

namespace marovel::cli {

namespace fs = std::filesystem;

namespace {

// settei.txt is removed whatever happens, as when the download window closes.
struct ConfigRemover {
    // Errors from remove are ignored, so a missing file or a failed delete never throws from the
    // destructor.
    fs::path file;
    ~ConfigRemover()
    {
        std::error_code ignored;
        fs::remove(file, ignored);
    }
};

} // namespace

PayPerFileLogin LogInForCommand(const PayPerFileLoginArgs& args, const Context& ctx,
                                std::optional<InterruptGuard>& interrupts)
{
    // Both credentials are checked before the deployment, folder or network are touched, so a
    // missing ID or password fails first.
    const auto stored = StoredSettings();
    PayPerFileLogin login;
    login.account = {args.provider, AccountUser(args.user, stored), AccountPassword(args.passwordStdin, stored)};
    if (login.account.user.empty())
        throw Failure{"ユーザーIDがありません(--user で渡してください)。"};
    if (login.account.password.empty())
        throw Failure{"パスワードがありません(--password-stdin で渡してください)。"};
    // Emplaced into the caller's optional, so the guard stays installed after this function
    // returns.
    interrupts.emplace();
    const auto deployment = orFail(loadDeployment(ctx.programFolder));
    login.settings.options.extraCaFile = deployment.caFile;

    login.workFolder = ctx.dataDir();
    std::error_code ec;
    // Errors from creating the folder are ignored at this step.
    fs::create_directories(login.workFolder, ec);
    // Only a purchase takes the data-folder lock, which login holds until it is destroyed.
    if (args.forPurchase)
        login.lock = orFail(OpenDataFolder(login.workFolder));
    login.saveFolder = PurchaseFolder(args.saveDir, stored, login.workFolder);
    // Made before the login call, so the config file is removed whether the function returns or
    // orFail throws.
    const ConfigRemover remover{login.workFolder / kPayPerFileConfigName};
    login.listing =
        orFail(PayPerFileLogInAndList(login.account, deployment.payPerFileConfig, login.workFolder, login.saveFolder,
                                      login.settings, PauseUnlessInterrupted, NotInterrupted));
    return login;
}

PurchaseOutcome BuyTickedRows(PayPerFileLogin& login, const std::string& retryNote,
                              const std::function<void(const std::string&)>& line)
{
    const auto say = [&line](const std::string& text) {
        if (line)
            line(text);
        else
            std::cerr << text << '\n';
    };
    std::unique_ptr<ProgressBar> bar;
    std::string label;
    // Shows 100 % before dropping the bar; it runs when the next file starts, since by then the
    // previous one arrived whole.
    const auto finishBar = [&bar] {
        if (bar)
            bar->update(100);
        bar.reset();
    };
    PurchaseCallbacks callbacks;
    callbacks.starting = [&](const CatalogueEntry& row) {
        // A file starts only after the one before it arrived whole.
        finishBar();
        label = row.name + "をダウンロード中...";
        if (line && !StandardErrorIsTerminal())
            line(label);
        bar = std::make_unique<ProgressBar>(label);
    };
    // The bar is made here if no file start created one. With 512 of 1024 bytes it shows 50, and a
    // complete file stops at 99. Returns false once interrupted.
    callbacks.progress = [&bar, &label](std::uint64_t got, std::uint64_t size) {
        if (!bar)
            bar = std::make_unique<ProgressBar>(label);
        // 100 % only once the file is known to be good: an error page arrives whole as well.
        if (size > 0)
            bar->update(static_cast<int>(std::min<std::uint64_t>(99, got * 100 / size)));
        return !Interrupted();
    };
    callbacks.pause = PauseUnlessInterrupted;
    // Each retry question is shown with retryNote appended and answered yes.
    callbacks.retryAgain = [&](const CatalogueEntry&, const std::string& q) {
        bar.reset(); // the question on a line of its own
        say(q + retryNote);
        return true;
    };
    auto outcome = PayPerFilePurchase(login.listing.rows, login.account, login.listing.memberText, login.saveFolder,
                                      login.workFolder / kChargeLogName, login.settings, callbacks);
    // On error the bar is dropped without reaching 100, so a failed file never shows as complete.
    if (!outcome.error)
        finishBar();
    bar.reset();
    return outcome;
}

// Fetched files are printed and flushed first, so they reach standard output before any failure is
// thrown. A charge-log error wins: its message is thrown, preceded by any purchase error and a
// blank CRLF line. An interrupt fails the command only when nothing else did.
void ReportPurchase(const PurchaseOutcome& outcome)
{
    for (const auto& file : outcome.fetched)
        std::cout << utf8Name(file) << '\n';
    std::cout.flush();
    if (outcome.error && !outcome.logError)
        throw Failure{outcome.error->message};
    if (outcome.logError) {
        std::string text = UnloggedPurchasesMessage(outcome);
        if (outcome.error)
            text = outcome.error->message + "\r\n\r\n" + text;
        throw Failure{text};
    }
    if (Interrupted())
        throw Failure{kInterruptedMessage};
}

} // namespace marovel::cli
