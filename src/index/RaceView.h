#pragma once

// The race view (Grid1) as data: one row of thirteen mini-HTML cell texts per runner, the colours,
// borders and badges of every cell, the sort keys and the hidden work grids that serve it (grdKurai,
// grdOdds, grdHtml). The window only draws what this model holds.

#include "index/Bachu.h"
#include "index/RaceComputation.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marovel {

using Rgb = std::uint32_t;  // 0xRRGGBB

enum Grid1Col : int {
    ColMark = 0, ColFrame, ColHorse, ColName, ColPattern, ColType, ColPopularity,
    ColWin, ColRecovery, ColTotal, ColRun1, ColRun2, ColRun3,
};
inline constexpr int Grid1ColumnCount = 13;
inline constexpr int Grid1HeaderHeight = 18;
inline constexpr int Grid1RowHeight = 41;
inline constexpr int ThirdRunWidth = 217;

struct Grid1Column {
    std::string_view header;
    int width;
    int sortKey;            // key chosen by a header click; -1: the click does nothing
    std::string_view hint;  // header hint; empty: the grid's own hint
};
extern const std::array<Grid1Column, Grid1ColumnCount> Grid1Columns;

// The width of a column; "3走前" is 0 while the third run is hidden.
int Grid1ColumnWidth(int column, bool showThirdRun);

// ---- Sort keys -------------------------------------------------------------------------------

inline constexpr int HorseNumberKey = 2;  // the key at start: horse-number order

struct SortKeyRule {
    int key;
    int kuraiColumn;   // the grdKurai column sorted on
    bool ascending;
    int markedColumn;  // the Grid1 column shown as sorted
};
extern const std::array<SortKeyRule, 8> SortKeys;
const SortKeyRule* FindSortKey(int key);  // nullptr for an unknown key

// The key after a click on a header: nullopt when the column does not sort. Clicking the column
// of the current key (other than 2) returns to horse-number order; column 2 always gives key 2.
std::optional<int> SortKeyAfterClick(int currentKey, int column);

// ---- Input from the bet builder -------------------------------------------------------------

struct RunnerMark {
    std::string cell;      // the 印 cell text, e.g. "<BR><P ALIGN=\"center\">◎</P>", or empty
    int pickPosition = 99; // 1..6, 99 when not picked
    bool bomb = false;     // the bomb picture is drawn in the 印 cell
};

struct RaceMarks {
    std::vector<RunnerMark> runners;  // horse-number order; missing entries count as unmarked
    bool longshotAxis = false;        // the plan's layout is LongshotAxis
};

// ---- The model -------------------------------------------------------------------------------

struct RaceViewRow {
    std::array<std::string, Grid1ColumnCount> cells;
    int typeBadge = -1;  // picture of the rank image list drawn in column 5 (TypeCode), -1 none
    bool bomb = false;
};

inline constexpr int KuraiColumnCount = 8;
using KuraiRow = std::array<std::string, KuraiColumnCount>;
extern const std::array<std::string_view, KuraiColumnCount> KuraiHeaders;

struct RaceView {
    std::string title1;
    std::string title2;
    std::string frontRunnerText;
    std::vector<RaceViewRow> rows;  // Grid1's data rows in display order
    std::vector<KuraiRow> kurai;    // grdKurai, in the same order as rows
    std::vector<TBachu> runners;    // horse-number order, for the colour rules
    RaceModes modes;
    bool longshotAxis = false;
    int sortedColumn = ColHorse;    // the column marked as sorted
    bool sortAscending = true;
};

RaceView BuildRaceView(const ComputedRace& race, const RaceMarks& marks, const RaceModes& modes);

// After the ranking or the marks changed: the rebuilt view keeps the rows in the order of the
// view on screen (no re-sort while the user is ranking) and, when both views are in manual
// popularity mode, the popularity cells on screen (the user's picks).
void KeepRowOrder(RaceView& rebuilt, const RaceView& onScreen);

// ---- Cell texts shared with the newsletter grid ---------------------------------------------

std::string CentredCell(std::string_view text);  // "<BR><P ALIGN="center">" + text + "</P>"
std::string DevelopmentPatternText(std::string_view style, std::string_view pattern);
std::string TypeText(std::string_view type);
std::string TotalText(double totalPoints);
std::string ForecastPopularityCell(int popularity);  // the popularity step's text (both modes); empty for 0
std::string ManualPopularityCell(std::string_view entry);  // a drop-down pick: "<BR><P Align="center">" + entry + "</p>"

// The horse number read back from a column-2 text: one digit after the 22-character prefix when
// the text is 27 characters long, two when it is 28; 0 otherwise.
int HorseNumberFromCell(std::string_view horseCell);
// The runner a data row shows, nullptr when its horse number is not one of the race.
const TBachu* RunnerOfRow(const RaceView& view, int row);

// ---- Colours, borders, alignment ------------------------------------------------------------

inline constexpr Rgb Black = 0x000000;
inline constexpr Rgb White = 0xFFFFFF;
inline constexpr Rgb EmptyGrey = 0xDDDDDD;
inline constexpr Rgb LayoffBorderColour = 0x0080FF;
inline constexpr int LayoffBorderWidth = 2;

struct CellColour {
    std::optional<Rgb> background;  // nullopt: the grid's default
    std::optional<Rgb> text;
    bool operator==(const CellColour&) const = default;
};

// Data rows only (row 0 is the first runner row); no colour for an unknown row or runner.
CellColour Grid1GetCellColor(const RaceView& view, int row, int column);
CellColour Grid1GetCellPrintColor(const RaceView& view, int row, int column);
// The left border of a past-run cell whose run lies more than three calendar months before the
// next more recent one (or today's race). Not printed.
bool HasLayoffBorder(const RaceView& view, int row, int column);

struct CellAlignment {
    bool centreHorizontally;  // false: the cell's paragraph tags decide
    bool centreVertically;
};
CellAlignment Grid1GetAlignment(bool headerRow);

// ---- Sorting ---------------------------------------------------------------------------------

// Sorts grdKurai by the key (numeric, in the key's direction; equal values in horse-number order)
// and moves the Grid1 rows into the same order, marking the key's column.
void SortByKey(RaceView& view, int key);
// The saved key at the end of a race display: key 2 only marks column 2; any other key sorts.
void ApplySavedSortKey(RaceView& view, int key);
// A header click: updates the key and sorts; false when the column does not sort.
bool ClickHeader(RaceView& view, int& sortKey, int column);

// ---- Manual popularity input -----------------------------------------------------------------

std::vector<std::string> PopularityChoices(int runnerCount);  // "", "1位", ..., n + "位"
void ChoosePopularity(RaceView& view, int row, std::string_view entry);
bool AllPopularitiesEntered(const RaceView& view);
// The ranks read back from the popularity cells, in horse-number order (0 where none).
std::vector<int> EnteredPopularities(const RaceView& view);

// ---- Hidden grids ----------------------------------------------------------------------------

using TextTable = std::vector<std::vector<std::string>>;

extern const std::array<std::string_view, 3> OddsHeaders;
TextTable OddsTable(const ComputedRace& race);  // grdOdds rows: horse number, odds text, rank

enum HtmlCol : int {
    HtmlMark = 0, HtmlFrame, HtmlHorse, HtmlName, HtmlWeight, HtmlJockey, HtmlPattern, HtmlType,
    HtmlPopularity, HtmlWin, HtmlRecovery, HtmlTotal,
};
inline constexpr int HtmlColumnCount = 12;
struct HtmlGridColumn {
    std::string_view header;
    int width;
};
extern const std::array<HtmlGridColumn, HtmlColumnCount> HtmlGridColumns;
// grdHtml, the newsletter copy of the race: one row per runner in horse-number order.
TextTable BuildNewsletterGrid(const ComputedRace& race, const RaceMarks& marks);

// ---- Window fit and dump ---------------------------------------------------------------------

struct WindowSize {
    int width;
    int height;
    bool operator==(const WindowSize&) const = default;
};
inline constexpr int FitWidth = 937;            // the window fitted to a race without 3走前
inline constexpr int FitWidthThirdRun = 1154;   // and with it
// The main window's size for a race; nullopt when AutoResize is off. `headerWidth` is the outer
// width the header needs to show the race's bet lists at their own size: the narrow fit widens
// to it, never past the 3走前 width, at which the widest lists always fit.
std::optional<WindowSize> FitWindowToRace(int runnerCount, bool showThirdRun, bool autoResize,
                                          int headerWidth = 0);

// The main window's tracking width, caption and borders included; the height is not limited.
inline constexpr int MinTrackWidth = 503;
inline constexpr int MaxTrackWidth = 1170;

// Screen rectangles in pixels. Stored and fitted sizes are the outer frame (caption and borders
// included); Qt places the client area inside it.
struct WindowRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const WindowRect&) const = default;
};
struct FrameMargins {
    int left = 0;
    int top = 0;  // the caption and the upper border
    int right = 0;
    int bottom = 0;
    bool operator==(const FrameMargins&) const = default;
};

// Where the outer frame goes: its width held to the tracking limits, then the whole frame kept
// within the screen's available area (when known), shrunk to it and moved back inside it, so that
// a tall race scrolls in its grid instead of running off the screen.
WindowRect PlaceWindowFrame(WindowRect frame, std::optional<WindowRect> available);
// The client rectangle inside an outer frame with these margins (never below 1 x 1).
WindowRect ClientRectOf(WindowRect frame, FrameMargins margins);
// The outer frame around a client rectangle.
WindowRect FrameRectOf(WindowRect client, FrameMargins margins);

// One line per row (the header first), cells separated by " | ".
std::string DumpRaceView(const RaceView& view);

}  // namespace marovel
