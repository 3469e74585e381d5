#pragma once

// The text of the bet detail window: one section per bet type, "[馬連] 計9点", then the tickets
// six to a line separated by two spaces, the horses of a ticket joined by "-", and an empty line
// between sections.

#include "bets/BetPlan.h"

#include <string>
#include <vector>

namespace marovel {

struct KaimeSection {
    std::string betName;               // 単勝, 馬連, 3連単 ...
    std::vector<std::string> tickets;  // "5-12"
};

inline constexpr int KaimeTicketsPerLine = 6;

// The lines of the text (no line ends).
std::vector<std::string> KaimeLines(const std::vector<KaimeSection>& sections);

// The text the window shows before any plan: six sections of made-up tickets.
std::vector<KaimeSection> SampleKaimeSections();

// The sections of a plan: 馬連, 馬単 and 3連単 as its layout holds them, each ticket once in the
// order of the plan's codes, tickets naming no horse (a missing pick) left out. A plan without
// picks has no sections.
std::vector<KaimeSection> PlanKaimeSections(const BetPlan& plan);

// The first `horses` horses of a code joined by "-": "051203", 3 -> "5-12-3"; "051200", 2 -> "5-12".
// Empty when one of them is missing ("00").
std::string TicketText(std::string_view code, int horses);

}  // namespace marovel
