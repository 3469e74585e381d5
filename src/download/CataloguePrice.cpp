#include "download/Catalogue.h"

#include <algorithm>

namespace marovel {
namespace {

// 128-bit unsigned arithmetic from 64-bit halves (no compiler extension, MSVC included).
struct U128 {
    std::uint64_t hi = 0;
    std::uint64_t lo = 0;
};

U128 multiply(std::uint64_t a, std::uint64_t b)
{
    const std::uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32, b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const std::uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
    return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & 0xFFFFFFFFu)};
}

int bitLength(U128 v)
{
    int n = 0;
    for (std::uint64_t w = v.hi ? v.hi : v.lo; w; w >>= 1)
        ++n;
    return v.hi ? n + 64 : n;
}

// The bits of v from bit s up (s < 128), and whether the bits below s are above, at or below half.
std::uint64_t shiftRight(U128 v, int s)
{
    if (s == 0)
        return v.lo;
    if (s >= 64)
        return v.hi >> (s - 64);
    return (v.lo >> s) | (v.hi << (64 - s));
}

// -1 below half, 0 exactly half, 1 above half, for the low s bits (s >= 1).
int compareLowBitsToHalf(U128 v, int s)
{
    U128 low = v;
    if (s < 64) {
        low.hi = 0;
        low.lo &= (std::uint64_t(1) << s) - 1;
    } else if (s < 128) {
        low.hi &= s == 64 ? 0 : (std::uint64_t(1) << (s - 64)) - 1;
    }
    U128 half;
    if (s - 1 < 64)
        half.lo = std::uint64_t(1) << (s - 1);
    else
        half.hi = std::uint64_t(1) << (s - 1 - 64);
    if (low.hi != half.hi)
        return low.hi < half.hi ? -1 : 1;
    if (low.lo != half.lo)
        return low.lo < half.lo ? -1 : 1;
    return 0;
}

// The nearest 64-bit-significand value to 1.05 is m / 2^63 with m = round(1.05 * 2^63), which
// rounds down (the fraction is .4), so the factor lies just below 1.05.
constexpr std::uint64_t factorSignificand = 9684540638697514598u;

}  // namespace

std::int64_t taxIncludedPrice(std::int64_t priceBeforeTax)
{
    if (priceBeforeTax < 0)
        return -taxIncludedPrice(-priceBeforeTax);
    const U128 product = multiply(std::uint64_t(priceBeforeTax), factorSignificand);  // value = product / 2^63

    // Round the exact product to 64 significant bits, ties to even.
    const int s = std::max(0, bitLength(product) - 64);
    std::uint64_t r = shiftRight(product, s);
    int scale = s;  // value = r * 2^scale / 2^63
    if (s > 0) {
        const int c = compareLowBitsToHalf(product, s);
        if (c > 0 || (c == 0 && (r & 1))) {
            if (++r == 0) {  // carried out of 64 bits
                r = std::uint64_t(1) << 63;
                ++scale;
            }
        }
    }
    if (scale >= 63)
        return std::int64_t(r << (scale - 63));

    // Round r / 2^k to an integer, ties to even.
    const int k = 63 - scale;
    std::uint64_t whole = r >> k;
    const std::uint64_t fraction = r & ((std::uint64_t(1) << k) - 1);
    const std::uint64_t half = std::uint64_t(1) << (k - 1);
    if (fraction > half || (fraction == half && (whole & 1)))
        ++whole;
    return std::int64_t(whole);
}

}  // namespace marovel
