#include "download/DataFileKind.h"

#include <cstdio>

namespace marovel {
namespace {

std::string yymm(YearMonth ym)
{
    // Months roll over the year in both directions.
    const int index = ym.year * 12 + (ym.month - 1);
    const int year = index / 12;
    const int month = index % 12 + 1;
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d%02d", year % 100, month);
    return buf;
}

YearMonth shifted(YearMonth ym, int months)
{
    const int index = ym.year * 12 + (ym.month - 1) + months;
    return {index / 12, index % 12 + 1};
}

}  // namespace

int DateClass(std::string_view name, YearMonth today)
{
    const auto dot = name.find('.');
    if (dot == std::string_view::npos || dot + 1 <= 5)
        return 0;
    // Six before a dot at 1-based position 6 would be position 0, which counts as the first.
    const size_t start = dot + 1 >= 7 ? dot + 1 - 7 : 0;
    const std::string_view stamp = name.substr(start, 4);
    if (stamp == yymm(today) || stamp == yymm(shifted(today, 1)))
        return 1;
    if (stamp == yymm(shifted(today, -1)))
        return 2;
    return 0;
}

DataFileClass ClassifyDataFile(std::string_view name, YearMonth today)
{
    const bool uq3 = name.starts_with("uq3");
    for (const auto& row : DataFileKinds) {
        if (name.starts_with(row.longPrefix) || (!uq3 && name.starts_with(row.shortPrefix)))
            return {std::string(row.kind), row.dated ? DateClass(name, today) : 0, true};
    }
    return {};
}

}  // namespace marovel
