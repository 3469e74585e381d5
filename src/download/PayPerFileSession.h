#pragma once

// The pay-per-file path beneath its two windows: log in and list (fetch the configuration,
// check the membership at the provider, build and filter the catalogue) and the purchase run over
// the ticked rows (retries, charge log, the last file to import). The windows and the command-line
// program only ask the questions and show the messages.

#include "download/Catalogue.h"
#include "download/PayPerFileRules.h"
#include "download/uniModHttp.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace marovel {

inline constexpr const char* kPayPerFileConfigName = "settei.txt";
inline constexpr int kPayPerFileAttempts = 3;

// Creates a save folder with every missing parent (a folder already there is fine); fails with
// "フォルダを作成できません: " + folder and the system's reason.
Result<void> CreateSaveFolder(const std::filesystem::path& folder);

// The fixed text of a message, then a blank line and the transfer's own reason.
std::string WithReason(std::string_view text, const std::optional<Error>& reason);

// Waits between attempts; a window serves its events meanwhile. The default sleeps.
using PauseFunction = std::function<void(std::chrono::milliseconds)>;

// Told before every transfer which attempt at its file or page it is, 1 first, so that a window
// starts its gauge and its waiting time afresh and names the attempt.
using AttemptReport = std::function<void(int attempt)>;

struct PayPerFileAccount {
    std::string provider; // "BIGLOBE" or "@nifty"
    std::string user;
    std::string password;
};

struct PayPerFileListing {
    bool member = false;
    std::string memberText;
    std::vector<CatalogueEntry> rows; // the list, in catalogue order, unticked
};

// Logs in and lists. workFolder receives settei.txt (the caller removes it when done); saveFolder
// is where bought files go, so that files already there are not offered again. A failure message
// is the fixed text, followed after a blank line by the transfer's reason when there was one (a
// refused login has none); progress returning false cancels (ErrorCode::Cancelled, no retry).
Result<PayPerFileListing> PayPerFileLogInAndList(const PayPerFileAccount& account, const std::string& configAddress,
                                                 const std::filesystem::path& workFolder,
                                                 const std::filesystem::path& saveFolder,
                                                 const PayPerFileSettings& settings, const PauseFunction& pause = {},
                                                 const TransferProgress& progress = {},
                                                 const AttemptReport& attempting = {});

// What the purchase run needs from its front end.
struct PurchaseCallbacks {
    std::function<void(const CatalogueEntry&)> starting;                                // before a file's first attempt
    AttemptReport attempting;                                                           // before each attempt
    TransferProgress progress;                                                          // during each attempt
    std::function<bool(const CatalogueEntry&, const std::string& question)> retryAgain; // after three failures
    PauseFunction pause;
};

struct PurchaseOutcome {
    std::vector<std::filesystem::path> fetched; // in fetch order (bottom row first)
    std::optional<std::filesystem::path> lastFile;
    std::optional<Error> error;        // what ended the run early (ErrorCode::Cancelled: the member declined a retry)
    std::optional<Error> logError;     // the charge log could not be written (the purchase stands)
    std::vector<std::string> unlogged; // the purchases it could not record: "hz261213.lzh 115円"
};

// The message for purchases the charge log could not record: the fixed text naming them, then the
// log's own failure. Empty when everything was recorded.
std::string UnloggedPurchasesMessage(const PurchaseOutcome& outcome);

// Fetches the ticked rows from the last to the first, up to three attempts each (a fourth when
// retryAgain says so). Every bought file is logged and its row removed from rows. Before the
// first file nothing is fetched when a ticked row's price is not sane, its name is not a plain
// file name or its file is already in the save folder, when the save folder cannot be written or
// when the charge log cannot be opened for appending. The retry question
// and the final failure carry the last attempt's reason after the fixed text; a cancelled
// transfer ends the run at once with ErrorCode::Cancelled.
PurchaseOutcome PayPerFilePurchase(std::vector<CatalogueEntry>& rows, const PayPerFileAccount& account,
                                   const std::string& memberText, const std::filesystem::path& saveFolder,
                                   const std::filesystem::path& chargeLog, const PayPerFileSettings& settings,
                                   const PurchaseCallbacks& callbacks);

} // namespace marovel
