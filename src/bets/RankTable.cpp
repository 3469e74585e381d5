#include "bets/RankTable.h"

#include "racedata/Numbers.h"
#include "racedata/ZypHen.h"

#include <algorithm>
#include <charconv>

namespace marovel {
namespace {

const std::string& emptyText()
{
    static const std::string empty;
    return empty;
}

double numberOf(const std::string& text)
{
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::size_t indexOf(RankColumn column) { return static_cast<std::size_t>(column); }

}  // namespace

bool MeetsMainAxisCondition(const TBachu& runner)
{
    return runner.type == "SS" || (runner.type == "S" && runner.popularity <= 8)
        || (runner.type == "M" && runner.popularity <= 2);
}

RankTable RankTable::fromRunners(std::span<const TBachu> runners)
{
    RankTable table;
    table.rows_.reserve(runners.size());
    int horse = 0;
    for (const TBachu& r : runners) {
        table.rows_.push_back(Row{std::to_string(++horse), std::to_string(TypeCode(r)),
                                  std::to_string(r.popularity), FormatOneDecimal(r.winPoints),
                                  FormatOneDecimal(r.recoveryPoints), FormatOneDecimal(r.totalPoints),
                                  std::to_string(r.rating), MeetsMainAxisCondition(r) ? "1" : "0", "",
                                  r.nigeana ? "1" : "0"});
    }
    return table;
}

const std::string& RankTable::text(int row, RankColumn column) const
{
    if (row < 1 || row > rowCount())
        return emptyText();
    return rows_[row - 1][indexOf(column)];
}

int RankTable::horseAt(int row) const { return ZypHen::SafeInt(text(row, RankColumn::Horse)); }

void RankTable::orderBy(std::span<const SortKey> keys)
{
    // One stable sort on the combined key orders exactly as the sequence of stable sorts from
    // the least significant key to the most significant one.
    std::stable_sort(rows_.begin(), rows_.end(), [&keys](const Row& a, const Row& b) {
        for (const SortKey& key : keys) {
            const double x = numberOf(a[indexOf(key.column)]);
            const double y = numberOf(b[indexOf(key.column)]);
            if (x != y)
                return key.direction == Direction::Ascending ? x < y : x > y;
        }
        return false;
    });
}

void RankTable::deleteRow(int row)
{
    if (row >= 1 && row <= rowCount())
        rows_.erase(rows_.begin() + (row - 1));
}

void RankTable::markTaken(int row)
{
    if (row >= 1 && row <= rowCount())
        rows_[row - 1][indexOf(RankColumn::Taken)] = TakenText;
}

}  // namespace marovel
