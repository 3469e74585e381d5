/*
 * Turns a computed race into the cells of the main grid and of the kurai list: each runner gets
 * one row of HTML fragments coloured by its running style, type and points. KeepRowOrder then puts
 * a rebuilt view into the row order and sort state already on screen, identifying each row by the
 * horse number read back from its horse cell. The rest sizes and places the window: fitting it to
 * the race, keeping the frame inside the work area and converting between frame and client
 * rectangles.
 */
#include "index/RaceView.h"

#include "racedata/Cp932.h"
#include "racedata/Numbers.h"
#include "racedata/ZypHen.h"

#include <algorithm>

namespace marovel {

// The third value is -1 exactly on the columns whose last text is empty.
const std::array<Grid1Column, Grid1ColumnCount> Grid1Columns{{
    {"印", 25, 0, "印でソート"},
    {"枠", 20, -1, ""},
    {"馬", 20, 2, "馬番でソート"},
    {"馬　名", 118, 3, "斤量でソート"},
    {"展開パターン", 85, -1, ""},
    {"タイプ", 45, 4, "タイプでソート"},
    {"人気", 46, 5, "人気でソート"},
    {"勝利P", 40, 7, "勝利ポイントでソート"},
    {"回収P", 40, 8, "回収ポイントでソート"},
    {"合計P", 48, 6, "合計ポイントでソート"},
    {"前走", 217, -1, ""},
    {"2走前", 217, -1, ""},
    {"3走前", ThirdRunWidth, -1, ""},
}};

const std::array<std::string_view, KuraiColumnCount> KuraiHeaders{
    "馬", "印", "斤量", "タイプ", "人気", "合計P", "勝利P", "回収P"};

const std::array<std::string_view, 3> OddsHeaders{"馬", "オッズ", "位"};

int Grid1ColumnWidth(int column, bool showThirdRun)
{
    // An out-of-range column, and the third-run column while hidden, have zero width.
    if (column < 0 || column >= Grid1ColumnCount)
        return 0;
    if (column == ColRun3 && !showThirdRun)
        return 0;
    return Grid1Columns[static_cast<size_t>(column)].width;
}

namespace {

struct StyleColour {
    std::string_view style;
    std::string_view colour;
};
constexpr std::array<StyleColour, 4> StyleColours{{
    {"逃げ", "#FF3333"}, {"先行", "#0066FF"}, {"差し", "#FF6600"}, {"追込", "#339900"}}};

struct TypeLook {
    std::string_view type;
    std::string_view colour;
};
constexpr std::array<TypeLook, 4> TypeLooks{{
    {"SS", "#009900"}, {"S", "#00CC00"}, {"M", "#FF9900"}, {"D", "#9966CC"}}};

constexpr double TotalHighlight = 11.0;
// Totals are sums of one-decimal figures; a sum like 10.999999999999998 still shows as 11.0.
constexpr double TotalTolerance = 1e-9;

std::string PointsCell(double value, std::string_view colour)
{
    // Zero points give an empty cell rather than "0.0".
    if (value == 0)
        return {};
    return "<BR><P ALIGN=\"right\"><font color=\"" + std::string(colour) + "\">" + FormatOneDecimal(value) +
           "&nbsp;</font></P>";
}

std::string NameCell(const TBachu& runner, const RunnerCard& card)
{
    const std::string number = std::to_string(card.horseNumber);
    // The anchor's HREF is the bare horse number.
    return card.sexAge + "歳<BR><font color=\"#0000FF\"><A HREF=\"" + number + "\">" + card.entryHorseName +
           "</A></font><BR>" + runner.weight + " " + card.shownName;
}

RaceViewRow MakeRow(const TBachu& runner, const RunnerCard& card, const RunnerMark& mark)
{
    RaceViewRow row;
    auto& c = row.cells;
    c[ColMark] = mark.cell;
    c[ColFrame] = CentredCell(card.frameNumber);
    c[ColHorse] = CentredCell(std::to_string(card.horseNumber));
    c[ColName] = NameCell(runner, card);
    c[ColPattern] = "<BR>" + DevelopmentPatternText(runner.style, runner.pattern);
    c[ColType] = "<BR>" + TypeText(runner.type);
    // The popularity step writes the same text in both modes; only a pick from the drop-down
    // writes the manual text (ChoosePopularity).
    c[ColPopularity] = ForecastPopularityCell(runner.popularity);
    c[ColWin] = PointsCell(runner.winPoints, "#663399");
    c[ColRecovery] = PointsCell(runner.recoveryPoints, "#006600");
    if (runner.totalPoints != 0)
        c[ColTotal] = "<BR><P ALIGN=\"right\">" + TotalText(runner.totalPoints) + "&nbsp;</P>";
    for (int k = 0; k < 3; ++k)
        c[static_cast<size_t>(ColRun1 + k)] = runner.cells[static_cast<size_t>(k)];
    // -1 marks a runner without a type.
    row.typeBadge = runner.type.empty() ? -1 : TypeCode(runner);
    row.bomb = mark.bomb;
    return row;
}

KuraiRow MakeKuraiRow(const TBachu& runner, int horseNumber, const RunnerMark& mark)
{
    return {std::to_string(horseNumber),
            std::to_string(mark.pickPosition),
            runner.weight,
            std::to_string(TypeCode(runner)),
            std::to_string(runner.popularity),
            FormatOneDecimal(runner.totalPoints),
            FormatOneDecimal(runner.winPoints),
            FormatOneDecimal(runner.recoveryPoints)};
}

}  // namespace

std::string CentredCell(std::string_view text)
{
    return "<BR><P ALIGN=\"center\">" + std::string(text) + "</P>";
}

std::string DevelopmentPatternText(std::string_view style, std::string_view pattern)
{
    if (pattern.empty())
        return {};
    // An unknown style shows the pattern alone without colour; an empty pattern shows nothing.
    const auto it = std::ranges::find(StyleColours, style, &StyleColour::style);
    if (it == StyleColours.end())
        return std::string(pattern);
    return "<font color=\"" + std::string(it->colour) + "\">" + std::string(style) + "</font>・" + std::string(pattern);
}

std::string TypeText(std::string_view type)
{
    const auto it = std::ranges::find(TypeLooks, type, &TypeLook::type);
    if (it == TypeLooks.end())
        return {};
    // Known types are shown bold, full-width and in their colour; other types give an empty cell.
    return "<P ALIGN=\"center\"><font color=\"" + std::string(it->colour) + "\"><B>" + ZypHen::ToFullWidth(type) +
           "</B></P>";
}

std::string TotalText(double totalPoints)
{
    const std::string value = FormatOneDecimal(totalPoints);
    // Example: a total of 10.999999999999998 is within tolerance of 11.0 and is shown red and
    // bold; 10.9 stays blue.
    if (totalPoints >= TotalHighlight - TotalTolerance)
        return "<font color=\"#FF0000\"><B>" + value + "</B></font>";
    return "<font color=\"#0033CC\">" + value + "</font>";
}

std::string ForecastPopularityCell(int popularity)
{
    // A popularity of 0 means no rank and leaves the cell empty.
    return popularity == 0 ? std::string() : CentredCell(std::to_string(popularity) + "位");
}

std::string ManualPopularityCell(std::string_view entry)
{
    return "<BR><P Align=\"center\">" + std::string(entry) + "</p>";
}

RaceView BuildRaceView(const ComputedRace& race, const RaceMarks& marks, const RaceModes& modes)
{
    RaceView view;
    view.title1 = race.info.title1;
    view.title2 = race.info.title2;
    view.frontRunnerText = race.frontRunnerText;
    view.runners = race.runners;
    view.modes = modes;
    view.longshotAxis = marks.longshotAxis;
    const RunnerMark unmarked;
    for (size_t k = 0; k < race.runners.size(); ++k) {
        // Runners without a mark or card get defaults, and the horse number always comes from the
        // position, so rows are built in horse-number order.
        const RunnerMark& mark = k < marks.runners.size() ? marks.runners[k] : unmarked;
        RunnerCard card = k < race.cards.size() ? race.cards[k] : RunnerCard{};
        card.horseNumber = static_cast<int>(k) + 1;
        view.rows.push_back(MakeRow(race.runners[k], card, mark));
        view.kurai.push_back(MakeKuraiRow(race.runners[k], card.horseNumber, mark));
    }
    return view;
}

void KeepRowOrder(RaceView& rebuilt, const RaceView& onScreen)
{
    // Any mismatch leaves the rebuilt view in horse-number order: a different row count returns at
    // once, and an unreadable horse cell returns before rebuilt is touched, because rows are
    // written into a copy.
    if (rebuilt.rows.size() != onScreen.rows.size())
        return;
    // Staying in manual mode, the popularity cells are the user's picks (possibly not all made
    // yet): the rebuild only renews the marks, so the picks stay as they are.
    const bool keepPicks = rebuilt.modes.manualPopularity && onScreen.modes.manualPopularity;
    RaceView ordered = rebuilt;
    for (size_t r = 0; r < onScreen.rows.size(); ++r) {
        const int horse = HorseNumberFromCell(onScreen.rows[r].cells[ColHorse]);
        if (horse < 1 || static_cast<size_t>(horse) > rebuilt.rows.size())
            return;  // not a row of this race: keep horse-number order
        ordered.rows[r] = rebuilt.rows[static_cast<size_t>(horse) - 1];
        ordered.kurai[r] = rebuilt.kurai[static_cast<size_t>(horse) - 1];
        if (keepPicks)
            ordered.rows[r].cells[ColPopularity] = onScreen.rows[r].cells[ColPopularity];
    }
    // The sort column and direction come from the screen, since the rows are now in that order.
    ordered.sortedColumn = onScreen.sortedColumn;
    ordered.sortAscending = onScreen.sortAscending;
    rebuilt = std::move(ordered);
}

int HorseNumberFromCell(std::string_view horseCell)
{
    // 22 is the byte length of the "<BR><P ALIGN=\"center\">" prefix written by CentredCell, and
    // "</P>" adds 4: a one-digit horse cell is 27 bytes, a two-digit one 28. Any other length
    // gives 0.
    constexpr size_t prefix = 22;
    const std::string raw = toCp932(horseCell);
    if (raw.size() == prefix + 5)
        return ZypHen::SafeInt(raw.substr(prefix, 1));
    if (raw.size() == prefix + 6)
        return ZypHen::SafeInt(raw.substr(prefix, 2));
    return 0;
}

const TBachu* RunnerOfRow(const RaceView& view, int row)
{
    if (row < 0 || static_cast<size_t>(row) >= view.rows.size())
        return nullptr;
    const int horse = HorseNumberFromCell(view.rows[static_cast<size_t>(row)].cells[ColHorse]);
    // A row whose horse cell reads 0 or beyond the runners gives nullptr.
    if (horse < 1 || static_cast<size_t>(horse) > view.runners.size())
        return nullptr;
    return &view.runners[static_cast<size_t>(horse) - 1];
}

TextTable OddsTable(const ComputedRace& race)
{
    TextTable table;
    for (const auto& odds : race.odds)
        table.push_back({std::to_string(odds.horseNumber), odds.odds, std::to_string(odds.rank)});
    return table;
}

std::optional<WindowSize> FitWindowToRace(int runnerCount, bool showThirdRun, bool autoResize, int headerWidth)
{
    if (!autoResize)
        return std::nullopt;
    // With the third run shown the width is fixed; otherwise the header width is clamped between
    // FitWidth and FitWidthThirdRun. The height holds one row more than the runners, plus 156.
    const int width = showThirdRun ? FitWidthThirdRun : std::clamp(headerWidth, FitWidth, FitWidthThirdRun);
    return WindowSize{width, (runnerCount + 1) * Grid1RowHeight + 156};
}

namespace {
// One axis of the frame: shrunk to the available extent, then moved back inside it.
void fitAxis(int& origin, int& extent, int availableOrigin, int availableExtent)
{
    extent = std::min(extent, availableExtent);
    // Example: origin 900, extent 500, area from 0 with extent 1280: extent stays 500 and origin
    // becomes min(900, 780) = 780. An extent larger than the area is cut to it, so the origin ends
    // at the area's start.
    origin = std::max(std::min(origin, availableOrigin + availableExtent - extent), availableOrigin);
}
}  // namespace

WindowRect PlaceWindowFrame(WindowRect frame, std::optional<WindowRect> available)
{
    // The width is clamped to the tracking limits even without a work area; the height is limited
    // only by the area.
    frame.width = std::clamp(frame.width, MinTrackWidth, MaxTrackWidth);
    // A missing or empty work area leaves the position as it is.
    if (available && available->width > 0 && available->height > 0) {
        fitAxis(frame.left, frame.width, available->left, available->width);
        fitAxis(frame.top, frame.height, available->top, available->height);
    }
    return frame;
}

WindowRect ClientRectOf(WindowRect frame, FrameMargins m)
{
    // The client size never drops below 1, even when the margins exceed the frame.
    return {frame.left + m.left, frame.top + m.top, std::max(1, frame.width - m.left - m.right),
            std::max(1, frame.height - m.top - m.bottom)};
}

WindowRect FrameRectOf(WindowRect client, FrameMargins m)
{
    // This inverts ClientRectOf only while ClientRectOf did not hit its minimum of 1.
    return {client.left - m.left, client.top - m.top, client.width + m.left + m.right,
            client.height + m.top + m.bottom};
}

std::string DumpRaceView(const RaceView& view)
{
    std::string out;
    const auto addLine = [&](const auto& cells) {
        // Cells are joined with " | " and each row ends in a newline, the header line first.
        for (size_t c = 0; c < cells.size(); ++c)
            out += (c ? " | " : "") + std::string(cells[c]);
        out += '\n';
    };
    std::array<std::string_view, Grid1ColumnCount> headers{};
    std::ranges::transform(Grid1Columns, headers.begin(), &Grid1Column::header);
    addLine(headers);
    for (const auto& row : view.rows)
        addLine(row.cells);
    return out;
}

}  // namespace marovel
