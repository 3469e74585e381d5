#pragma once

// What the commands that buy pay-per-file files share: the log-in with the stored or given
// account, and the purchase run with its progress and automatic fourth attempt.

#include "cli/CliCommon.h"
#include "cli/TransferInterrupt.h"
#include "download/PayPerFileSession.h"
#include "racedata/FolderLock.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace marovel::cli {

struct PayPerFileLogin {
    PayPerFileAccount account;
    PayPerFileSettings settings;
    std::filesystem::path workFolder; // the data folder: settei.txt while listing, the charge log
    std::filesystem::path saveFolder;
    PayPerFileListing listing;
    // The data folder's lock, held from the listing to the end of a purchase run so that a second
    // buyer (another command or the window) waits and then fails before paying.
    FolderLock lock;
};

struct PayPerFileLoginArgs {
    std::string provider;
    std::string user; // empty: the stored one
    bool passwordStdin = false;
    std::string saveDir;     // empty: the stored one, else DATA/ZYP
    bool forPurchase = true; // take the data folder's lock before listing
};

// Logs in and lists as the login window does; settei.txt is gone again when this returns. Fails
// (exit 1) with the window's message. Once the account is read, interrupts is set so that Ctrl+C
// and SIGTERM cancel the transfers from then on.
PayPerFileLogin LogInForCommand(const PayPerFileLoginArgs& args, const Context& ctx,
                                std::optional<InterruptGuard>& interrupts);

// Buys the ticked rows of the listing: a progress bar per file on a terminal, and through line
// (when given) one line per file otherwise; after three failed attempts the question goes to
// standard error followed by retryNote and the fourth attempt is made.
PurchaseOutcome BuyTickedRows(PayPerFileLogin& login, const std::string& retryNote,
                              const std::function<void(const std::string&)>& line = {});

// Prints the files fetched (standard output); fails (exit 1) when the purchase failed, was
// interrupted or could not all be written to the charge log (naming the purchases not recorded).
void ReportPurchase(const PurchaseOutcome& outcome);

} // namespace marovel::cli
