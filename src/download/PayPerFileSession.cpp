/*
 * Runs the two pay-per-file phases over the transfers of uniModHttp. PayPerFileLogInAndList
 * fetches the configuration file with retries, reads it, checks membership with one page fetch and
 * builds the catalogue from the result. PayPerFilePurchase checks every ticked row before any
 * fetch, then fetches rows from the bottom up, logging each bought file and removing its row.
 * Cancelling ends either phase at once, and other failures get their reason through WithReason.
 * The purchase takes the listing's memberText, from which it derives the charge log's user.
 */
#include "download/PayPerFileSession.h"

#include "download/ChargeLog.h"
#include "index/IniFile.h"
#include "racedata/Cp932.h"
#include "racedata/FileIo.h"
#include "racedata/WritableCheck.h"
#include "racedata/LocalTime.h"
#include "racedata/ZypHen.h"

#include <thread>

namespace marovel {
namespace fs = std::filesystem;

namespace {

void pauseFor(const PauseFunction& pause, std::chrono::milliseconds wait)
{
    // With no pause function the calling thread sleeps for the whole wait.
    if (pause)
        pause(wait);
    else
        std::this_thread::sleep_for(wait);
}

// Only the answer of a server that looked at the credentials is a refusal with nothing to add.
bool isRefusal(const HttpResult& result)
{
    // A 5xx status, a network failure or a cut transfer is not a refusal, so its reason stays in
    // the message.
    return result.failedByStatus && result.status >= 400 && result.status < 500;
}

} // namespace

Result<void> CreateSaveFolder(const fs::path& folder)
{
    std::error_code ec;
    // An existing folder returns at once. An error from is_directory falls through to
    // create_directories, which sets ec again.
    if (fs::is_directory(folder, ec))
        return {};
    fs::create_directories(folder, ec);
    // A path that names a file is no folder, whatever create_directories said.
    if (!ec && !fs::is_directory(folder, ec) && !ec)
        ec = std::make_error_code(std::errc::not_a_directory);
    if (ec)
        return fail(ErrorCode::Io, "フォルダを作成できません: " + utf8Name(folder) + "（" + systemReason(ec) + "）",
                    ec);
    return {};
}

std::string WithReason(std::string_view text, const std::optional<Error>& reason)
{
    std::string out(text);
    if (reason && !reason->message.empty())
        out += "\r\n\r\n" + reason->message;
    return out;
}

Result<PayPerFileListing> PayPerFileLogInAndList(const PayPerFileAccount& account, const std::string& configAddress,
                                                 const fs::path& workFolder, const fs::path& saveFolder,
                                                 const PayPerFileSettings& settings, const PauseFunction& pause,
                                                 const TransferProgress& progress, const AttemptReport& attempting)
{
    // The configuration is always fetched as kProviderBiglobe with no user or password, whatever
    // the account's provider.
    const fs::path configFile = workFolder / kPayPerFileConfigName;
    HttpResult fetched;
    for (int attempt = 1; attempt <= kPayPerFileAttempts; ++attempt) {
        if (attempting)
            attempting(attempt);
        fetched =
            PayPerFileGet(kProviderBiglobe, "", configFile, configAddress, "", settings, TransferKind::Text, progress);
        // Success or cancelling ends the loop. Any other failure is retried up to
        // kPayPerFileAttempts times, one second apart, with no pause after the last attempt.
        if (fetched || fetched.error->code == ErrorCode::Cancelled)
            break;
        if (attempt < kPayPerFileAttempts)
            pauseFor(pause, std::chrono::milliseconds(1000));
    }
    if (!fetched) {
        if (fetched.error->code == ErrorCode::Cancelled)
            return std::unexpected(*fetched.error);
        return fail(ErrorCode::Network, WithReason("コルヴァンOnLineの設定ファイルが取得できませんでした。\r\n\r\n"
                                                   "もう一度認証をやり直してください。",
                                                   fetched.error));
    }
    // The file that the fetch wrote into workFolder is read back here.
    auto config = IniFile::read(configFile);
    if (!config)
        return std::unexpected(config.error());

    HttpResult check;
    if (attempting)
        attempting(1); // the check is a transfer of its own
    const auto text =
        PayPerFileGetText(account.provider, account.user, membershipCheckAddress(*config, account.provider),
                          account.password, settings, check, progress);
    // Only cancelling stops here. Any other failed check still goes through EvaluateMembership,
    // which searches the status text, so a "403" answer for a provider other than kProviderNifty
    // makes a guest rather than an error.
    if (check.error && check.error->code == ErrorCode::Cancelled)
        return std::unexpected(*check.error);
    const auto member = EvaluateMembership(account.provider, text);
    if (!member)
        return fail(ErrorCode::Network, WithReason("認証できませんでした。ユーザーIDとパスワードをお確かめください。",
                                                   isRefusal(check) ? std::nullopt : check.error));

    PayPerFileListing listing;
    listing.member = *member;
    listing.memberText = MembershipText(account.provider, account.user, *member);
    // The catalogue depends on the membership result, so it can only be built after the check.
    auto catalogue = buildPayPerFileCatalogue(*config, account.provider, *member);
    if (!catalogue)
        return std::unexpected(catalogue.error());
    std::vector<std::string> offered;
    listing.rows = payPerFileOffer(*catalogue, saveFolder, offered);
    return listing;
}

std::string UnloggedPurchasesMessage(const PurchaseOutcome& outcome)
{
    if (!outcome.logError)
        return {};
    std::string names;
    for (const auto& purchase : outcome.unlogged)
        names += (names.empty() ? "" : "、") + purchase;
    return WithReason("次の購入を課金ログに記録できませんでした: " + names, outcome.logError);
}

PurchaseOutcome PayPerFilePurchase(std::vector<CatalogueEntry>& rows, const PayPerFileAccount& account,
                                   const std::string& memberText, const fs::path& saveFolder, const fs::path& chargeLog,
                                   const PayPerFileSettings& settings, const PurchaseCallbacks& callbacks)
{
    PurchaseOutcome outcome;
    // Empty credentials end the run before any other check, with ErrorCode::Other.
    if (account.user.empty() || account.password.empty()) {
        outcome.error = Error{ErrorCode::Other, "なんらかの理由でユーザーIDまたはパスワードが取得できませんでした。"};
        return outcome;
    }
    // Everything that can stop the run is checked before the first file is paid for.
    for (const auto& row : rows)
        if (row.checked && !IsPlainFileName(row.name)) {
            outcome.error = Error{ErrorCode::Io, row.name + "は保存できないファイル名です。"};
            return outcome;
        }
    // Only whether a total can be computed matters here; its value is not used.
    if (auto total = PayPerFileTotal(rows); !total) {
        outcome.error = total.error();
        return outcome;
    }
    for (const auto& row : rows) {
        if (!row.checked)
            continue;
        // Bought by another run since the list was made: buying it again would pay twice.
        std::error_code ec;
        // An error from exists counts as the file being absent, and the run goes on.
        if (fs::exists(saveFolder / pathFromUtf8(row.name), ec)) {
            outcome.error = Error{ErrorCode::Other, row.name + "はすでに保存先にあるため、購入しませんでした。"};
            return outcome;
        }
    }
    if (auto made = CreateSaveFolder(saveFolder); !made) {
        outcome.error = made.error();
        return outcome;
    }
    // Only the first ticked row's path is tested for writing; the loop breaks after it.
    for (const auto& row : rows)
        if (row.checked) {
            if (auto writable = checkWritable(saveFolder / pathFromUtf8(row.name)); !writable) {
                outcome.error = writable.error();
                return outcome;
            }
            break;
        }
    // The log is opened before the first fetch, so a log that cannot be opened stops the run with
    // nothing bought.
    auto log = ChargeLogFile::open(chargeLog);
    if (!log) {
        outcome.error = log.error();
        return outcome;
    }
    const std::string logUser = ChargeLogUser(memberText);
    // From the bottom up: the last file fetched is the uppermost ticked row.
    for (size_t i = rows.size(); i-- > 0;) {
        if (!rows[i].checked)
            continue;
        // This is a copy, so row stays valid after rows[i] is erased at the end of the iteration.
        const CatalogueEntry row = rows[i];
        if (callbacks.starting)
            callbacks.starting(row);
        // The download address is the row's address with its file name appended.
        const std::string address = row.address + row.name;
        const fs::path local = saveFolder / pathFromUtf8(row.name);
        HttpResult last;
        int attempts = 0;
        // Each call counts, reports and records one attempt in last, so the extra try after the
        // question is reported as attempt 4.
        const auto attempt = [&] {
            if (callbacks.attempting)
                callbacks.attempting(++attempts);
            last = PayPerFileGet(account.provider, account.user, local, address, account.password, settings,
                                 TransferKind::Archive, callbacks.progress);
            return static_cast<bool>(last);
        };
        const auto cancelled = [&] { return last.error && last.error->code == ErrorCode::Cancelled; };
        bool done = false;
        // With kPayPerFileAttempts at 3 there are at most three tries, with pauses after the first
        // and second failures only and none after a cancel.
        for (int n = 1; n <= kPayPerFileAttempts && !done && !cancelled(); ++n) {
            done = attempt();
            if (!done && !cancelled() && n < kPayPerFileAttempts)
                pauseFor(callbacks.pause, std::chrono::milliseconds(1000));
        }
        if (cancelled()) {
            outcome.error = last.error;
            return outcome;
        }
        if (!done) {
            const std::string failed = row.name + "がダウンロードできませんでした。" + "\r\n\r\n";
            // A missing retryAgain callback counts as declining.
            if (!callbacks.retryAgain ||
                !callbacks.retryAgain(row, WithReason(failed + "再度ダウンロードを試みますか？", last.error))) {
                // The member said no: the run ends without a further message.
                outcome.error = Error{ErrorCode::Cancelled, row.name + "がダウンロードできませんでした。"};
                return outcome;
            }
            // The extra attempt runs once, without a pause; if it fails, the run ends with its
            // reason.
            if (!attempt()) {
                if (cancelled())
                    outcome.error = last.error;
                else
                    outcome.error =
                        Error{ErrorCode::Network,
                              WithReason(failed + "間をあけて再度ダウンロードを試みてください。", last.error)};
                return outcome;
            }
        }
        // The file counts as fetched even when logging fails below.
        outcome.fetched.push_back(local);
        outcome.lastFile = local;
        // Only the first log failure is kept, but every purchase the log could not record is
        // listed.
        if (auto logged = log->append(LocalTimeNow(), row.name, row.price + "円", logUser, account.provider); !logged) {
            if (!outcome.logError)
                outcome.logError = logged.error();
            outcome.unlogged.push_back(row.name + " " + row.price + "円");
        }
        // The bought row is removed, so on any early return rows still holds the unbought ticked
        // rows and none of the bought ones.
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return outcome;
}

} // namespace marovel
