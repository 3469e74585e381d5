/*
 * Supplies the building blocks the sample generators share. Rng is a splitmix64 stream whose
 * output depends only on its seed, and Record writes CP932 values into fixed-width fields at the
 * positions given by layout fields. daysFromCivil and civilFromDays convert between calendar dates
 * and day counts, and yyyymmdd formats a date.
 */
#include "racedata/SampleParts.h"

#include "racedata/Cp932.h"

#include <cstdio>

namespace marovel::sample {

std::uint64_t Rng::next()
{
    // The state moves by a fixed step on each call; the following xor-shift-multiply rounds mix it
    // into the returned value.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

int Rng::between(int lo, int hi)
{
    // An empty or reversed range gives lo, so between(5, 5) and between(5, 3) both return 5.
    if (hi <= lo)
        return lo;
    // The span is computed in 64 bits, so the count of values in a wide int range still fits.
    const auto span = static_cast<std::uint64_t>(hi - lo) + 1;
    return lo + static_cast<int>(next() % span);
}

Record& Record::text(layout::Field f, std::string_view utf8)
{
    std::string value(utf8);
    std::string encoded = toCp932(value);
    // Drop whole characters from the end until the text fits, so no half character is left.
    while (encoded.size() > static_cast<size_t>(f.width) && !value.empty()) {
        // Pops UTF-8 continuation bytes (10xxxxxx) and then the lead byte, so a three-byte kana
        // goes as a unit before re-encoding.
        while ((static_cast<unsigned char>(value.back()) & 0xC0) == 0x80 && value.size() > 1)
            value.pop_back();
        value.pop_back();
        encoded = toCp932(value);
    }
    // Shorter text is padded on the right with spaces to exactly the field width.
    encoded.resize(static_cast<size_t>(f.width), ' ');
    // Field positions are 1-based: pos 1 writes from byte 0.
    const auto start = static_cast<size_t>(f.pos - 1);
    if (bytes_.size() < start + encoded.size())
        bytes_.resize(start + encoded.size(), ' ');
    bytes_.replace(start, encoded.size(), encoded);
    return *this;
}

Record& Record::number(layout::Field f, long long value)
{
    // Negative values are written as 0.
    std::string digits = std::to_string(value < 0 ? 0 : value);
    // A value too wide for its field saturates: width 4 and 12345 give "9999".
    if (digits.size() > static_cast<size_t>(f.width))
        digits = std::string(static_cast<size_t>(f.width), '9');
    // Left-pads with zeros, e.g. 42 in width 4 becomes "0042".
    digits.insert(0, static_cast<size_t>(f.width) - digits.size(), '0');
    return text(f, digits);
}

// Howard Hinnant's civil-date algorithms, valid for the proleptic Gregorian calendar.
int daysFromCivil(int y, int m, int d)
{
    // Counts years from March, so January and February belong to the previous year and a leap day
    // falls at the end of a year.
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

Date civilFromDays(int z)
{
    z += 719468;
    const int era = (z >= 0 ? z : z - 146096) / 146097;
    const int doe = z - era * 146097;
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    const int d = doy - (153 * mp + 2) / 5 + 1;
    const int m = mp + (mp < 10 ? 3 : -9);
    return {yoe + era * 400 + (m <= 2), m, d};
}

std::string yyyymmdd(const Date& d)
{
    char buf[16];
    // For example, 2026-12-05 gives "20261205".
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", d.year, d.month, d.day);
    return buf;
}

}  // namespace marovel::sample
