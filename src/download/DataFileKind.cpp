#include "download/DataFileKind.h"

#include "racedata/FileIo.h"

#include <algorithm>

namespace marovel {
namespace {

// Four characters yymm; called for every catalogue line, so no formatted output.
std::array<char, 4> yymm(YearMonth ym)
{
    const int yy = ((ym.year % 100) + 100) % 100;
    return {char('0' + yy / 10), char('0' + yy % 10), char('0' + ym.month / 10), char('0' + ym.month % 10)};
}

bool sameStamp(std::string_view stamp, const std::array<char, 4>& ym)
{
    return stamp.size() == 4 && std::equal(ym.begin(), ym.end(), stamp.begin());
}

// Months roll over the year in both directions.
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
    if (sameStamp(stamp, yymm(today)) || sameStamp(stamp, yymm(shifted(today, 1))))
        return 1;
    if (sameStamp(stamp, yymm(shifted(today, -1))))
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

std::optional<std::filesystem::path> FirstRaceCard(const std::vector<std::filesystem::path>& fetched)
{
    for (const std::filesystem::path& p : fetched) {
        const std::string name = utf8Name(p.filename());
        if (name.starts_with("uq3_hb") || name.starts_with("uq3_hz"))
            return p;
    }
    return std::nullopt;
}

}  // namespace marovel
