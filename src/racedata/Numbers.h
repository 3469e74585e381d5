#pragma once

#include <string>

namespace marovel {

// A figure with exactly one decimal ("#0.0"): at least one integer digit, rounded half away from
// zero on the value's 15-digit decimal form, as the course tables and the race view show them.
std::string FormatOneDecimal(double value);

}  // namespace marovel
