#pragma once

// grdRank, the bet builder's ranking table: one row per runner with the keys the picks are
// ordered by. Orderings are stable sorts on number values; reading past the last row gives an
// empty text, which equals neither "1" nor "0".

#include "index/Bachu.h"

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace marovel {

enum class RankColumn { Horse, Type, Popularity, Win, Recovery, Total, Rating, MainAxis, Taken, Longshot };

inline constexpr std::array<std::string_view, 10> RankHeaders{
    "馬番", "タイプ", "人気", "勝利P", "回収P", "合計P", "RT", "主軸条件", "済", "主軸２"};

inline constexpr std::string_view TakenText = "済";

enum class Direction { Ascending, Descending };

struct SortKey {
    RankColumn column;
    Direction direction;
};

// "1" when the runner may be a main axis (SS; S at popularity 8 or better; M at 2 or better).
bool MeetsMainAxisCondition(const TBachu& runner);

class RankTable {
public:
    using Row = std::array<std::string, RankHeaders.size()>;

    // One row per runner in horse-number order (runners[k] is horse k + 1).
    static RankTable fromRunners(std::span<const TBachu> runners);

    int rowCount() const { return static_cast<int>(rows_.size()); }
    // Row 1 is the first row under the header.
    const std::string& text(int row, RankColumn column) const;
    int horseAt(int row) const;  // 0 for an empty or non-numeric cell

    // Keys most significant first; rows equal on every key keep their order.
    void orderBy(std::span<const SortKey> keys);
    void deleteRow(int row);  // a row past the end is ignored
    void markTaken(int row);

private:
    // The texts and, for sorting, their values as numbers (parsed once).
    struct Entry {
        Row texts;
        std::array<double, RankHeaders.size()> values{};
    };
    static Entry entryOf(Row texts);
    const Entry* entryAt(int row) const;

    std::vector<Entry> entries_;  // horse-number order, never reordered
    std::vector<int> rows_;       // the table's rows as indexes into entries_
};

}  // namespace marovel
