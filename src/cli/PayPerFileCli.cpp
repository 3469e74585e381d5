#include "cli/PayPerFileCli.h"

#include "cli/StoredAccount.h"
#include "cli/TransferInterrupt.h"
#include "download/ChargeLog.h"
#include "download/Deployment.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>

namespace marovel::cli {

namespace fs = std::filesystem;

namespace {

// settei.txt is removed whatever happens, as when the download window closes.
struct ConfigRemover {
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
    const auto stored = StoredSettings();
    PayPerFileLogin login;
    login.account = {args.provider, AccountUser(args.user, stored), AccountPassword(args.passwordStdin, stored)};
    if (login.account.user.empty())
        throw Failure{"ユーザーIDがありません(--user で渡してください)。"};
    if (login.account.password.empty())
        throw Failure{"パスワードがありません(--password-stdin で渡してください)。"};
    interrupts.emplace();
    const auto deployment = orFail(loadDeployment(ctx.programFolder));
    login.settings.options.extraCaFile = deployment.caFile;

    login.workFolder = ctx.dataDir();
    std::error_code ec;
    fs::create_directories(login.workFolder, ec);
    login.saveFolder = PurchaseFolder(args.saveDir, stored, login.workFolder);
    const ConfigRemover remover{login.workFolder / kPayPerFileConfigName};
    login.listing =
        orFail(PayPerFileLogInAndList(login.account, deployment.payPerFileConfig, login.workFolder, login.saveFolder,
                                      login.settings, PauseUnlessInterrupted, NotInterrupted));
    return login;
}

PurchaseOutcome BuyTickedRows(PayPerFileLogin& login, const std::string& retryNote,
                              const std::function<void(const std::string&)>& line)
{
    std::unique_ptr<ProgressBar> bar;
    PurchaseCallbacks callbacks;
    callbacks.starting = [&bar, &line](const CatalogueEntry& row) {
        bar.reset();
        const std::string text = row.name + "をダウンロード中...";
        if (line && !StandardErrorIsTerminal())
            line(text);
        bar = std::make_unique<ProgressBar>(text);
    };
    callbacks.progress = [&bar](std::uint64_t got, std::uint64_t size) {
        if (bar && size > 0)
            bar->update(static_cast<int>(std::min<std::uint64_t>(100, got * 100 / size)));
        return !Interrupted();
    };
    callbacks.pause = PauseUnlessInterrupted;
    callbacks.retryAgain = [&retryNote](const CatalogueEntry&, const std::string& q) {
        std::cerr << q << retryNote << '\n';
        return true;
    };
    auto outcome = PayPerFilePurchase(login.listing.rows, login.account, login.listing.memberText, login.saveFolder,
                                      login.workFolder / kChargeLogName, login.settings, callbacks);
    bar.reset();
    return outcome;
}

void ReportPurchase(const PurchaseOutcome& outcome)
{
    for (const auto& file : outcome.fetched)
        std::cout << utf8Name(file) << '\n';
    if (outcome.logError)
        std::cerr << outcome.logError->message << '\n';
    if (outcome.error)
        throw Failure{outcome.error->message};
    if (Interrupted())
        throw Failure{kInterruptedMessage};
}

} // namespace marovel::cli
