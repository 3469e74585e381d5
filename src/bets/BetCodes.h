#pragma once

// The ticket codes of a plan: two-digit horse numbers, "00" filling.

#include "bets/BetPlan.h"

#include <string>

namespace marovel {

std::string QuinellaCode(int a, int b);  // the smaller number first: 12 and 5 give "051200"
std::string ExactaCode(int first, int second);
std::string TrifectaCode(int first, int second, int third);

// Fills the three code lists from the picks and the layout (SingleAxis has no quinella tickets).
void FillCodes(BetPlan& plan);

}  // namespace marovel
