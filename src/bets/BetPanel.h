#pragma once

// The bet panel of the main window: which banners show and the texts of their labels. Printing
// and the newsletter read the same texts.

#include "bets/BetPlan.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace marovel {

inline constexpr std::array<std::string_view, 6> BannerNames{"kai0", "kai1", "kai2", "kai3", "kai4", "kai5"};

struct PanelLabel {
    std::string_view name;  // "lblKai0" ... "lblKai24" ("lblkai14" as the form spells it)
    std::string text;
};

struct BetPanel {
    std::array<bool, BannerNames.size()> banners{};  // visible banners, kai0 to kai5
    std::vector<PanelLabel> labels;                  // the visible labels in label-number order

    bool visible() const { return !labels.empty(); }
    // The label's text; empty for a hidden label.
    std::string text(std::string_view labelName) const;
};

// The panel of a plan: hidden when pick 1 is 0; kai0 to kai3 for Standard and LongshotAxis,
// kai4 and kai5 for SingleAxis.
BetPanel MakeBetPanel(const BetPlan& plan);

// Plain horse numbers joined by "・" (a 0 pick shows as "0").
std::string JoinPicks(const BetPlan& plan, std::string_view pickNumbers);

}  // namespace marovel
