#pragma once

// The flat-rate download window's work without the window: loading the catalogue through the
// configuration file, fetching the ticked files in catalogue order, and choosing the race card
// that the read command imports.

#include "download/Catalogue.h"
#include "download/DataFileKind.h"
#include "download/FlatRateTransfer.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace marovel {

inline constexpr const char* kFlatRateConfigName = "settei.tmp";

// Fetches the configuration into workFile, builds the catalogue and removes workFile again
// (also when building failed). An empty catalogue from a web page is marked pageInstead. When
// the configuration cannot be fetched the error is
// failureMessage followed by the transfer's reason on a line of its own; a transfer stopped
// through progress fails with ErrorCode::Cancelled.
Result<FlatRateCatalogue> LoadFlatRateCatalogue(const FlatRateClient& client, const std::string& configAddress,
                                                const std::filesystem::path& workFile, const FlatRateOptions& options,
                                                std::string_view failureMessage, TransferProgress progress = {});

// A text that is a web page (a portal's maintenance or error page) rather than a configuration.
bool LooksLikeWebPage(std::string_view text);

// The result picture of a row.
enum class FetchResult { Fetched = 0, Failed = 1, AlreadyThere = 2 };

struct FlatRateRunCallbacks {
    std::function<void(std::size_t row)> starting;                  // before a row's file is fetched
    TransferProgress progress;
    // The row is unticked now; reason says why a Failed row failed (empty otherwise).
    std::function<void(std::size_t row, FetchResult, const std::string& reason)> finished;
    std::function<void(const std::string& message)> folderMissing;  // the row stays ticked
    std::function<void()> advanced;                                  // one ticked row handled
};

// Walks the ticked entries in catalogue order. overwrite false keeps a file already there.
// Returns the local paths fetched, in fetch order. A transfer stopped through progress ends the
// walk: its row stays ticked and gets no result.
std::vector<std::filesystem::path> FlatRateDownload(std::vector<CatalogueEntry>& entries, const FlatRateClient& client,
                                                     bool overwrite, const FlatRateRunCallbacks& callbacks);

inline constexpr const char* kNoRaceCardMessage =
    "ダウンロードしたデータに出走表+競走馬データがありません。\r\n読み込み可能なデータがないので処理を中止します";

}  // namespace marovel
