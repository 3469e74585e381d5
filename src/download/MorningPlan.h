#pragma once

// The race morning without a window, as far as it can be decided without a transfer: which files
// of the pay-per-file list make the day (the Sunday-graded card when it is on offer, else the
// plain card, and the day's odds), what is already in the save folder, whether the total stays
// within the member's limit, and the order in which the steps run.

#include "download/Catalogue.h"
#include "racedata/Error.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marovel {

struct MorningDate {
    int year = 0;
    int month = 0;
    int day = 0;
    // "261213": the six digits of the service's file names.
    std::string code() const;
    // "2026年12月13日", for messages.
    std::string text() const;
};

// "YYYY-MM-DD", a real calendar date; anything else is nullopt.
std::optional<MorningDate> ParseMorningDate(std::string_view text);

// The highest --max-yen: far above any day's files, and a bound a person can read in a message.
inline constexpr long long kMaxYenLimit = 100000000;

// A spending limit as given on the command line: plain decimal digits (no sign, no space, no
// "0x"; leading zeros are decimal), from 0 to kMaxYenLimit; anything else is nullopt.
std::optional<long long> ParseYenLimit(std::string_view text);

enum class MorningStepKind { Buy, Import, ExportIndex, ExportBulk, ExportHtml };

struct MorningStep {
    MorningStepKind kind;
    std::string name; // Buy, Import: the file name; exports: empty
};

struct MorningRequest {
    MorningDate date;
    long long maxYen = 0;
    bool index = false;
    bool bulk = false;
    bool html = false;
};

struct MorningPlan {
    std::string cardName;                  // the race card to import after the purchase
    std::optional<std::string> oddsName;   // the odds file of the day, bought or present; none on offer
    std::vector<CatalogueEntry> purchases; // in the order they are fetched (the list from the bottom up)
    long long total = 0;                   // tax-included yen of the purchases
    std::vector<MorningStep> steps;
    bool buysNothing() const { return purchases.empty(); }
};

// offered: the pay-per-file list after the offer filter (catalogue order); localNames: the file
// names found in the save folder. Fails without a card of the date on offer or present, when a
// price to pay is not a sane whole number, and when the total is over the limit (the message
// carries both).
Result<MorningPlan> PlanMorning(const std::vector<CatalogueEntry>& offered, const std::vector<std::string>& localNames,
                                const MorningRequest& request);

// The rows of offered that the plan buys, ticked; every other row unticked.
void TickPurchases(std::vector<CatalogueEntry>& offered, const MorningPlan& plan);

} // namespace marovel
