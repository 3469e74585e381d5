/*
 * Drives a flat-rate download without a window. LoadFlatRateCatalogue fetches the configuration
 * through a FlatRateClient into a work file, parses it as an INI file and builds the catalogue.
 * FlatRateDownload then walks the entries, fetches each ticked one into its save folder and
 * reports every step through optional callbacks. The entries vector is shared state: a row is
 * unticked only once it has a result, so a later run picks up only what was left.
 */
#include "download/FlatRateRun.h"

#include "download/PayPerFileSession.h"
#include "racedata/FileIo.h"
#include "index/IniFile.h"

#include <algorithm>
#include <cctype>

namespace marovel {

namespace fs = std::filesystem;

Result<FlatRateCatalogue> LoadFlatRateCatalogue(const FlatRateClient& client, const std::string& configAddress,
                                                const fs::path& workFile, const FlatRateOptions& options,
                                                std::string_view failureMessage, TransferProgress progress)
{
    if (const HttpResult fetched = client.FetchToFile(configAddress, workFile, std::move(progress)); !fetched) {
        if (fetched.error->code == ErrorCode::Cancelled)
            return std::unexpected(Error{ErrorCode::Cancelled, std::string(failureMessage)});
        return std::unexpected(Error{ErrorCode::Network, std::string(failureMessage) + "\r\n" + fetched.error->message});
    }
    // The raw text is read before parsing so that a web page can still be recognised when the INI
    // parse yields no entries.
    const auto text = readFile(workFile);
    auto config = IniFile::read(workFile);
    std::error_code ec;
    // The work file is removed before the parse result is checked, so it goes in the failure case
    // too, and a removal error is ignored.
    fs::remove(workFile, ec);
    if (!config)
        return std::unexpected(config.error());
    FlatRateCatalogue catalogue = buildFlatRateCatalogue(*config, options);
    // All three conditions must hold: no entries, a readable file and page-like text. A readable
    // configuration with no entries stays a plain empty catalogue.
    catalogue.pageInstead = catalogue.entries.empty() && text && LooksLikeWebPage(*text);
    return catalogue;
}

bool LooksLikeWebPage(std::string_view text)
{
    // A '<' as the first non-whitespace character marks a page at once, for example "\r\n<!DOCTYPE
    // html>".
    const auto start = text.find_first_not_of(" \t\r\n");
    if (start != std::string_view::npos && text[start] == '<')
        return true;
    // Otherwise only the first 4096 bytes are lowered and searched, so "Error\n<HTML>" also counts
    // as a page.
    std::string head(text.substr(0, 4096));
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return head.find("<html") != std::string::npos || head.find("<body") != std::string::npos;
}

std::vector<fs::path> FlatRateDownload(std::vector<CatalogueEntry>& entries, const FlatRateClient& client,
                                       bool overwrite, const FlatRateRunCallbacks& cb)
{
    std::vector<fs::path> fetched;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        CatalogueEntry& entry = entries[i];
        if (!entry.checked)
            continue;
        std::error_code ec;
        const fs::path folder = pathFromUtf8(entry.saveFolder);  // UTF-8, as every front end gives it
        Result<void> made = entry.saveFolder.empty() ? Result<void>{} : CreateSaveFolder(folder);
        // Such a row gets neither starting nor finished and stays ticked, but advanced still fires
        // so that a count over ticked rows reaches its end.
        if (entry.saveFolder.empty() || !made) {
            // The fixed text, then why the folder could not be made.
            std::string message = entry.kind + "データの保存先フォルダがありません。";
            if (!made)
                message += "\r\n" + made.error().message;
            if (cb.folderMissing)
                cb.folderMissing(message);
            if (cb.advanced)
                cb.advanced();
            continue;
        }
        if (cb.starting)
            cb.starting(i);
        const fs::path local = folder / entry.name;
        FetchResult result;
        std::string reason;
        // Checked before the existence test, so a bad name never reaches the file system.
        if (!IsPlainFileName(entry.name)) {
            result = FetchResult::Failed;  // a name from the server may not leave its folder
            reason = entry.name + "は保存できないファイル名です。";
        } else if (!overwrite && fs::exists(local, ec)) {
            result = FetchResult::AlreadyThere;
        } else if (const HttpResult got = client.FetchToFile(entry.address, local, cb.progress)) {
            result = FetchResult::Fetched;
            fetched.push_back(local);
        } else if (got.error->code == ErrorCode::Cancelled) {
            // Leaves at once. The row stays ticked, and no finished or advanced callback follows
            // for it.
            break;
        } else {
            result = FetchResult::Failed;
            reason = got.error->message;
        }
        // Unticked only once a result exists, so a rerun skips rows already handled.
        entry.checked = false;
        if (cb.finished)
            cb.finished(i, result, reason);
        if (cb.advanced)
            cb.advanced();
    }
    return fetched;
}

}  // namespace marovel
