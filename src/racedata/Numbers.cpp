#include "racedata/Numbers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace marovel {

std::string FormatOneDecimal(double value)
{
    if (!std::isfinite(value))
        return "0.0";
    // Most figures already have one decimal (tenths read from the records): no rounding needed.
    const double scaled = value * 10.0;
    const double nearest = std::nearbyint(scaled);
    if (std::fabs(scaled - nearest) < 1e-7 && std::fabs(nearest) < 1e15) {
        const long long tenths = static_cast<long long>(std::fabs(nearest));
        return (nearest < 0 ? "-" : "") + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
    }
    // Beyond 15 digits there are no decimals to round, and the tenths would not fit a long long.
    if (std::fabs(value) >= 1e15) {
        char wide[400];
        std::snprintf(wide, sizeof wide, "%.1f", value);
        return wide;
    }
    // Round on the decimal digits rather than the binary value, so that 0.25 gives 0.3 and
    // 1.05 gives 1.1 as a person reading the figures expects.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));  // d.dddddddddddddde±XX
    const int exponent = std::atoi(buf + 17);
    std::string digits;
    digits += buf[0];
    digits.append(buf + 2, 14);  // 15 significant digits, value = 0.digits × 10^(exponent + 1)
    const int integerDigits = exponent + 1;
    const int keep = integerDigits + 1;  // digits up to the first decimal
    long long tenths = 0;
    if (keep > 0) {
        for (int i = 0; i < keep; ++i)
            tenths = tenths * 10 + (i < 15 ? digits[i] - '0' : 0);
        if (keep < 15 && digits[keep] >= '5')
            ++tenths;
    } else if (keep == 0 && digits[0] >= '5') {
        tenths = 1;
    }
    const bool negative = value < 0 && tenths != 0;
    return (negative ? "-" : "") + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

}  // namespace marovel
