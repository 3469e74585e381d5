/*
 * Text forms of a plan: its layout name and its picks as a "rank=" list.
 */
#include "bets/BetPlan.h"

namespace marovel {

std::string_view layoutName(BetLayout layout)
{
    switch (layout) {
    case BetLayout::SingleAxis: return "SingleAxis";
    case BetLayout::LongshotAxis: return "LongshotAxis";
    // Standard leaves the switch, so it and any value outside the enum give "Standard".
    case BetLayout::Standard: break;
    }
    return "Standard";
}

std::string rankText(const BetPlan& plan)
{
    std::string text;
    for (const int pick : plan.picks) {
        // Picks {5,12,0,...} give "rank=5,12".
        if (pick == 0)
            break;
        text += text.empty() ? "rank=" : ",";
        text += std::to_string(pick);
    }
    return text;
}

}  // namespace marovel
