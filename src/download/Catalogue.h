#pragma once

// The catalogues of downloadable files built from the service's configuration files: the
// flat-rate catalogue (per course, newest files or all, with new marks and date limits) and the
// pay-per-file catalogue (with tax-included prices), the offer filter against the files already
// on disk, and the membership check address.

#include "download/DataFileKind.h"
#include "racedata/Error.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace marovel {

class IniFile;

struct CatalogueEntry {
    std::string name;        // the file name; the local file gets this name
    std::string kind;        // display text of the data kind
    std::string saveFolder;  // flat-rate: local folder as UTF-8 (empty for a name not recognised)
    std::string address;     // flat-rate: the file's address; pay-per-file: the server folder's
    std::string price;       // pay-per-file: tax-included yen as decimal text
    bool checked = false;
    int dateClass = 0;
};

struct FlatRateCatalogue {
    std::vector<CatalogueEntry> entries;
    std::vector<std::string> newMarks;
    bool pageInstead = false; // the server answered with a web page, not a configuration
    bool hasNewMark(std::string_view name) const;
};

struct FlatRateOptions {
    int course = 0;           // 0..2 (A, B, C)
    bool saisinOnly = true;   // newest files only
    int dateSeigen = 0;       // 0 none, 1 drops class 2, 2 drops class 1
    std::string dataFolder;   // save folder of recognised names, UTF-8
    YearMonth today;
    // Called between configuration lines so that a window can serve its events.
    std::function<void()> serveEvents;
};

FlatRateCatalogue buildFlatRateCatalogue(const IniFile& config, const FlatRateOptions& options);

struct PayPerFileCatalogue {
    std::vector<CatalogueEntry> entries;
};

// provider is "BIGLOBE" or another provider's text (the @nifty keys). A PRICE field that is not
// an integer stops the build with a message.
Result<PayPerFileCatalogue> buildPayPerFileCatalogue(const IniFile& config, std::string_view provider, bool member);

// The entries to offer: not already offered, not on disk under saveFolder (any depth), and no
// plain "hb" edition of a day whose "hz" edition is on disk. alreadyOffered grows with the result.
std::vector<CatalogueEntry> payPerFileOffer(const PayPerFileCatalogue& catalogue, const std::filesystem::path& saveFolder,
                                            std::vector<std::string>& alreadyOffered);

// "https://" + SITE_AUTH URLB ("BIGLOBE") or URLN (@nifty).
std::string membershipCheckAddress(const IniFile& config, std::string_view provider);

// The price before tax times 1.05, rounded to the nearest integer with ties to even, as an
// extended-precision (64-bit significand) product with the factor just below 1.05 gives it:
// 30 -> 31, 50 -> 52, 70 -> 74, 110 -> 115. Worked out in integers, so every compiler agrees.
std::int64_t taxIncludedPrice(std::int64_t priceBeforeTax);

}  // namespace marovel
