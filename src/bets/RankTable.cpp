/*
 * The ranking table as 1-based rows of text cells. fromRunners builds one entry per runner,
 * holding its texts and their parsed numbers. rows_ is the display order as indexes into entries_.
 * orderBy and deleteRow change only rows_; markTaken changes a text in place. Reads go through
 * rows_ and give an empty text outside the range.
 */
#include "bets/RankTable.h"

#include "racedata/Numbers.h"
#include "racedata/ZypHen.h"

#include <algorithm>
#include <charconv>

namespace marovel {
namespace {

// Lets text() return a reference for a row that does not exist.
const std::string& emptyText()
{
    static const std::string empty;
    return empty;
}

double numberOf(const std::string& text)
{
    double value = 0;
    // from_chars leaves value untouched on failure, so an empty or non-numeric cell sorts as 0.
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

RankTable::Entry RankTable::entryOf(Row texts)
{
    Entry entry{std::move(texts), {}};
    // Each cell is parsed once here, so sorting compares numbers without parsing.
    for (std::size_t c = 0; c < entry.texts.size(); ++c)
        entry.values[c] = numberOf(entry.texts[c]);
    return entry;
}

RankTable RankTable::fromRunners(std::span<const TBachu> runners)
{
    RankTable table;
    table.entries_.reserve(runners.size());
    for (std::size_t k = 0; k < runners.size(); ++k) {
        const TBachu& r = runners[k];
        table.rows_.push_back(static_cast<int>(k));
        // Horse holds k + 1. Taken starts empty, and MainAxis and Longshot hold "1" or "0".
        table.entries_.push_back(entryOf(Row{std::to_string(k + 1), std::to_string(TypeCode(r)),
                                             std::to_string(r.popularity), FormatOneDecimal(r.winPoints),
                                             FormatOneDecimal(r.recoveryPoints), FormatOneDecimal(r.totalPoints),
                                             std::to_string(r.rating), MeetsMainAxisCondition(r) ? "1" : "0", "",
                                             r.nigeana ? "1" : "0"}));
    }
    return table;
}

const RankTable::Entry* RankTable::entryAt(int row) const
{
    // Row 1 maps through rows_[0] to its entry; 0 or a row past the end gives null.
    return row >= 1 && row <= rowCount() ? &entries_[rows_[row - 1]] : nullptr;
}

const std::string& RankTable::text(int row, RankColumn column) const
{
    const Entry* entry = entryAt(row);
    return entry ? entry->texts[indexOf(column)] : emptyText();
}

int RankTable::horseAt(int row) const { return ZypHen::SafeInt(text(row, RankColumn::Horse)); }

void RankTable::orderBy(std::span<const SortKey> keys)
{
    // One stable sort on the combined key orders exactly as the sequence of stable sorts from
    // the least significant key to the most significant one.
    std::stable_sort(rows_.begin(), rows_.end(), [this, &keys](int i, int j) {
        for (const SortKey& key : keys) {
            const double x = entries_[i].values[indexOf(key.column)];
            const double y = entries_[j].values[indexOf(key.column)];
            // The first key that differs decides. With Total descending then Popularity ascending,
            // two rows at 30.5 points with popularities 3 and 1 put popularity 1 first.
            if (x != y)
                return key.direction == Direction::Ascending ? x < y : x > y;
        }
        // Returning false for rows equal on every key keeps the comparison a strict ordering, and
        // stable_sort then keeps their order.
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
        entries_[rows_[row - 1]].texts[indexOf(RankColumn::Taken)] = TakenText;
}

}  // namespace marovel
