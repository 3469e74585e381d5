// Sorting the race view by its keys, and the manual popularity input of its 人気 column.

#include "index/RaceView.h"
#include "index/UserOdds.h"

#include "racedata/ZypHen.h"

#include <algorithm>

namespace marovel {

// Each rule maps a key to the grdKurai column sorted on and the Grid1 column marked. Key 1 has no
// rule, so FindSortKey gives nullptr for it and SortByKey leaves the view untouched.
const std::array<SortKeyRule, 8> SortKeys{{
    {0, 1, true, ColMark},
    {2, 0, true, ColHorse},
    {3, 2, false, ColName},
    {4, 3, false, ColType},
    {5, 4, true, ColPopularity},
    {6, 5, false, ColTotal},
    {7, 6, false, ColWin},
    {8, 7, false, ColRecovery},
}};

const SortKeyRule* FindSortKey(int key)
{
    const auto it = std::ranges::find(SortKeys, key, &SortKeyRule::key);
    return it == SortKeys.end() ? nullptr : &*it;
}

std::optional<int> SortKeyAfterClick(int currentKey, int column)
{
    if (column < 0 || column >= Grid1ColumnCount)
        return std::nullopt;
    const int key = Grid1Columns[static_cast<size_t>(column)].sortKey;
    if (key < 0)
        return std::nullopt;
    // A second click on the sorted column returns to horse-number order. A click on 馬 gives key 2
    // in both cases.
    if (key == currentKey)
        return HorseNumberKey;
    return key;
}

namespace {

// Moves the Grid1 rows into grdKurai's order: from the last row up, the row showing the horse of
// grdKurai row r moves to r; the rows below r are already in place.
void ReorderRows(RaceView& view)
{
    // Assumes kurai has a row for each Grid1 row. The row for grdKurai row r is searched among
    // rows 0 to r and rotated to r, keeping the others in order. Example: kurai horses 3,1,2 and
    // rows 1,2,3: r=2 moves horse 2 gives 1,3,2; r=1 moves horse 1 gives 3,1,2; r=0 finds horse 3
    // in place. A horse not found leaves the rows as they are.
    for (size_t r = view.rows.size(); r-- > 0;) {
        const int horse = ZypHen::SafeInt(view.kurai[r][0]);
        const auto first = view.rows.begin();
        const auto found = std::find_if(first, first + static_cast<std::ptrdiff_t>(r) + 1, [&](const RaceViewRow& row) {
            return HorseNumberFromCell(row.cells[ColHorse]) == horse;
        });
        if (found != first + static_cast<std::ptrdiff_t>(r) + 1)
            std::rotate(found, found + 1, first + static_cast<std::ptrdiff_t>(r) + 1);
    }
}

}  // namespace

void SortByKey(RaceView& view, int key)
{
    const SortKeyRule* rule = FindSortKey(key);
    if (!rule)
        return;
    view.sortedColumn = rule->markedColumn;
    view.sortAscending = rule->ascending;
    const auto column = static_cast<size_t>(rule->kuraiColumn);
    const auto number = [](const std::string& text) { return ZypHen::SafeFloat(text); };
    // Equal values stay in horse-number order, whatever order the rows had before.
    std::ranges::stable_sort(view.kurai, {}, [&](const KuraiRow& row) { return number(row[0]); });
    std::ranges::stable_sort(view.kurai, [&](const KuraiRow& a, const KuraiRow& b) {
        // Both directions use strict comparisons, as a stable sort requires; ascending is used
        // only for the keys whose rule says so (印 and 人気).
        return rule->ascending ? number(a[column]) < number(b[column]) : number(a[column]) > number(b[column]);
    });
    ReorderRows(view);
}

void ApplySavedSortKey(RaceView& view, int key)
{
    // Key 2 only marks the 馬 column and does not touch the row order.
    if (key == HorseNumberKey) {
        view.sortedColumn = ColHorse;
        view.sortAscending = true;
        return;
    }
    SortByKey(view, key);
}

bool ClickHeader(RaceView& view, int& sortKey, int column)
{
    const auto key = SortKeyAfterClick(sortKey, column);
    if (!key)
        return false;
    // The caller's key is updated before sorting, so it always matches the marked column
    // afterwards.
    sortKey = *key;
    SortByKey(view, sortKey);
    return true;
}

std::vector<std::string> PopularityChoices(int runnerCount)
{
    // The first choice is empty; picking it clears the cell through ChoosePopularity.
    std::vector<std::string> choices{""};
    for (int n = 1; n <= runnerCount; ++n)
        choices.push_back(std::to_string(n) + "位");
    return choices;
}

void ChoosePopularity(RaceView& view, int row, std::string_view entry)
{
    if (row < 0 || static_cast<size_t>(row) >= view.rows.size())
        return;
    // An empty entry clears the cell; any other entry is wrapped by ManualPopularityCell, whose
    // text RankFromPopularityCell reads back.
    view.rows[static_cast<size_t>(row)].cells[ColPopularity] = entry.empty() ? std::string() : ManualPopularityCell(entry);
}

bool AllPopularitiesEntered(const RaceView& view)
{
    // True for a view with no rows.
    return std::ranges::all_of(view.rows, [](const RaceViewRow& row) { return !row.cells[ColPopularity].empty(); });
}

std::vector<int> EnteredPopularities(const RaceView& view)
{
    // Indexed by horse number minus one. Rows whose horse number falls outside 1 to the runner
    // count are skipped, and horses with no row stay 0.
    std::vector<int> ranks(view.runners.size(), 0);
    for (const auto& row : view.rows) {
        const int horse = HorseNumberFromCell(row.cells[ColHorse]);
        if (horse >= 1 && static_cast<size_t>(horse) <= ranks.size())
            ranks[static_cast<size_t>(horse) - 1] = RankFromPopularityCell(row.cells[ColPopularity]);
    }
    return ranks;
}

}  // namespace marovel
