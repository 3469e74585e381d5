#include "download/FlatRateRun.h"

#include "download/PayPerFileSession.h"
#include "racedata/FileIo.h"
#include "index/IniFile.h"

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
    auto config = IniFile::read(workFile);
    std::error_code ec;
    fs::remove(workFile, ec);
    if (!config)
        return std::unexpected(config.error());
    return buildFlatRateCatalogue(*config, options);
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
        const fs::path folder = entry.saveFolder;
        if (entry.saveFolder.empty() || (!fs::is_directory(folder, ec) && !fs::create_directories(folder, ec))) {
            if (cb.folderMissing)
                cb.folderMissing(entry.kind + "データの保存先フォルダがありません。");
            if (cb.advanced)
                cb.advanced();
            continue;
        }
        if (cb.starting)
            cb.starting(i);
        const fs::path local = folder / entry.name;
        FetchResult result;
        std::string reason;
        if (!IsPlainFileName(entry.name)) {
            result = FetchResult::Failed;  // a name from the server may not leave its folder
            reason = entry.name + "は保存できないファイル名です。";
        } else if (!overwrite && fs::exists(local, ec)) {
            result = FetchResult::AlreadyThere;
        } else if (const HttpResult got = client.FetchToFile(entry.address, local, cb.progress)) {
            result = FetchResult::Fetched;
            fetched.push_back(local);
        } else if (got.error->code == ErrorCode::Cancelled) {
            break;
        } else {
            result = FetchResult::Failed;
            reason = got.error->message;
        }
        entry.checked = false;
        if (cb.finished)
            cb.finished(i, result, reason);
        if (cb.advanced)
            cb.advanced();
    }
    return fetched;
}

}  // namespace marovel
