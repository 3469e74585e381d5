// The colour, border and alignment rules of the race view's cells.

#include "index/RaceView.h"

namespace marovel {
namespace {

constexpr Rgb Red = 0xFF0000;
constexpr Rgb Blue = 0x0000FF;
constexpr Rgb LongshotYellow = 0xFFFF99;
// The 人気 background whenever modes.manualPopularity is set, whether or not a rank has been entered
// in the cell yet.
constexpr Rgb ManualPopularity = 0xFFFFEE;
constexpr Rgb TurfGreen = 0xEEFFEE;
constexpr Rgb DirtCream = 0xFFF9EE;

// Frame numbers 1 to 8: background and text.
constexpr std::array<CellColour, 8> FrameColours{{
    {White, Black},
    {Black, White},
    {Red, White},
    {Blue, White},
    {0xFFFF00, Black},
    {0x008000, White},
    {0xFF9900, Black},
    {0xFF66FF, Black},
}};

constexpr int TurfSurface = 1;
constexpr int DirtSurface = 2;

// White when the runner has a value for the cell and EmptyGrey when it does not; the text is
// always black.
CellColour OnWhiteOrGrey(bool filled)
{
    return {filled ? White : EmptyGrey, Black};
}

// Only a 27-character cell counts: the 22-character prefix, one digit and "</P>". Any other text,
// or a digit outside 1 to 8, gives 0, and the frame cell keeps the grid's default colour.
int FrameOfRow(const RaceViewRow& row)
{
    // The frame cell is CentredCell(digit): the digit follows the 22-character prefix.
    constexpr size_t prefix = 22;
    const std::string& cell = row.cells[ColFrame];
    if (cell.size() != prefix + 5)
        return 0;
    const char digit = cell[prefix];
    return digit >= '1' && digit <= '8' ? digit - '0' : 0;
}

// The name is highlighted only while the nigeana filter is on. Either the plan is LongshotAxis and
// the mark is ●~, or the runner is the ◎ pick and flagged nigeana. Whole cell texts are compared,
// so a mark cell built other than by CentredCell never matches.
bool LongshotHighlight(const RaceView& view, const RaceViewRow& row, const TBachu& runner)
{
    if (!view.modes.nigeanaFilter)
        return false;
    const std::string& mark = row.cells[ColMark];
    return (view.longshotAxis && mark == CentredCell("●~")) || (mark == CentredCell("◎") && runner.nigeana);
}

// run is 0 to 2 for 1走前 to 3走前. A surface of 0 or a run not counted greys the cell, and surface
// codes other than turf and dirt fall back to white. The text colour is left to the grid.
CellColour PastRunColour(const TBachu& runner, int run)
{
    const auto k = static_cast<size_t>(run);
    if (runner.runSurfaces[k] == 0 || !runner.runCounted[k])
        return {EmptyGrey, std::nullopt};
    if (runner.runSurfaces[k] == TurfSurface)
        return {TurfGreen, std::nullopt};
    if (runner.runSurfaces[k] == DirtSurface)
        return {DirtCream, std::nullopt};
    return {White, std::nullopt};
}

}  // namespace

CellColour Grid1GetCellColor(const RaceView& view, int row, int column)
{
    // An unknown row or runner gives the grid's default colour in every column.
    const TBachu* runner = RunnerOfRow(view, row);
    if (!runner)
        return {};
    const RaceViewRow& cells = view.rows[static_cast<size_t>(row)];
    switch (column) {
    case ColMark:
    case ColHorse:
        return {White, Black};
    case ColFrame: {
        const int frame = FrameOfRow(cells);
        return frame ? FrameColours[static_cast<size_t>(frame) - 1] : CellColour{};
    }
    case ColName:
        return {LongshotHighlight(view, cells, *runner) ? LongshotYellow : White, Black};
    case ColPattern:
        return OnWhiteOrGrey(!runner->style.empty());
    case ColType:
        // The type cell needs both a style and a non-zero total, so a runner with a style but 0
        // total points stays grey.
        return OnWhiteOrGrey(!runner->style.empty() && runner->totalPoints != 0);
    case ColPopularity:
        if (view.modes.manualPopularity)
            return {ManualPopularity, Black};
        return OnWhiteOrGrey(runner->popularity != 0);
    case ColWin:
        return OnWhiteOrGrey(runner->winPoints != 0);
    case ColRecovery:
        return OnWhiteOrGrey(runner->recoveryPoints != 0);
    case ColTotal:
        return OnWhiteOrGrey(runner->totalPoints != 0);
    case ColRun1:
    case ColRun2:
    case ColRun3:
        return PastRunColour(*runner, column - ColRun1);
    default:
        return {};
    }
}

CellColour Grid1GetCellPrintColor(const RaceView& view, int row, int column)
{
    // Printing keeps every background but drops the black text of 印, 馬 and 合計P, leaving those
    // cells to the grid's default text colour.
    CellColour colour = Grid1GetCellColor(view, row, column);
    if (column == ColMark || column == ColHorse || column == ColTotal)
        colour.text.reset();
    return colour;
}

bool HasLayoffBorder(const RaceView& view, int row, int column)
{
    if (column < ColRun1 || column > ColRun3)
        return false;
    const TBachu* runner = RunnerOfRow(view, row);
    if (!runner)
        return false;
    const auto k = static_cast<size_t>(column - ColRun1);
    const Date runDate = runner->runDates[k];
    // Each run is measured against the next more recent date: 1走前 against today's race, 2走前
    // against 1走前, 3走前 against 2走前.
    const Date nextDate = k == 0 ? runner->raceDate : runner->runDates[k - 1];
    // A record without dates (no run analysed) has nothing to compare.
    if (!runDate.ok() || !nextDate.ok())
        return false;
    // The comparison is strict, so a gap of exactly three months draws no border.
    return std::chrono::sys_days(AddMonths(runDate, 3)) < std::chrono::sys_days(nextDate);
}

CellAlignment Grid1GetAlignment(bool headerRow)
{
    // Headers are centred both ways; data cells only vertically, and their horizontal placement
    // comes from the ALIGN in their own text.
    return {headerRow, true};
}

}  // namespace marovel
