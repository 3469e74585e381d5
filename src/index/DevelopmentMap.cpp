/*
 * Turns a race's runner figures into a MapModel for painters to draw: a legend entry for every
 * runner, then points in one of two modes. Point mode puts each runner with nonzero figures on the
 * shown plane in its field-size colour, stepping it diagonally off spots already taken. Pattern
 * mode merges runners whose printed figures match into one white label and spreads the labels
 * downward so they keep apart. Every position passes through its printed text, so repeated steps
 * of 0.1 compare equal to directly plotted values.
 */
#include "index/DevelopmentMap.h"

#include "racedata/ZypHen.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

namespace marovel {
namespace {

using Colours = std::vector<std::string_view>;

// The colour rows by field size; 1-3 and 4-8 take the first n of their row.
const Colours& coloursFor(int n)
{
    // Fields of up to three runners draw every point black; an n of zero or below also lands here.
    static const Colours few{"#000000", "#000000", "#000000"};
    static const Colours eight{"#FFFFFF", "#000000", "#FF0000", "#0000FF", "#FFFF00", "#008000", "#FF9900", "#FF66FF"};
    // Row i holds the 9 + i colours of a field of 9 + i runners, so the last row holds 18.
    static const Colours rows[] = {
        {"#FFFFFF", "#000000", "#FF0000", "#0000FF", "#FFFF00", "#008000", "#FF9900", "#FF33FF", "#FFCCFF"},
        {"#FFFFFF", "#000000", "#FF0000", "#0000FF", "#FFFF00", "#008000", "#FF6600", "#FFBB00", "#FF33FF", "#FFCCFF"},
        {"#FFFFFF", "#000000", "#FF0000", "#0000FF", "#FFFF00", "#008000", "#99FF66", "#FF6600", "#FFBB00", "#FF33FF",
         "#FFCCFF"},
        {"#FFFFFF", "#000000", "#FF0000", "#0000FF", "#FFFF00", "#CCCC00", "#008000", "#99FF66", "#FF6600", "#FFBB00",
         "#FF33FF", "#FFCCFF"},
        {"#FFFFFF", "#000000", "#FF0000", "#0000FF", "#00FFFF", "#FFFF00", "#CCCC00", "#008000", "#99FF66", "#FF6600",
         "#FFBB00", "#FF33FF", "#FFCCFF"},
        {"#FFFFFF", "#000000", "#FF3300", "#BB0000", "#0000FF", "#00FFFF", "#FFFF00", "#CCCC00", "#008000", "#99FF66",
         "#FF6600", "#FFBB00", "#FF33FF", "#FFCCFF"},
        {"#FFFFFF", "#000000", "#666666", "#FF3300", "#BB0000", "#0000FF", "#00FFFF", "#FFFF00", "#CCCC00", "#008000",
         "#99FF66", "#FF6600", "#FFBB00", "#FF33FF", "#FFCCFF"},
        {"#FFFFFF", "#DDDDDD", "#000000", "#666666", "#FF3300", "#BB0000", "#0000FF", "#00FFFF", "#FFFF00", "#CCCC00",
         "#008000", "#99FF66", "#FF6600", "#FFBB00", "#FF33FF", "#FFCCFF"},
        {"#FFFFFF", "#DDDDDD", "#000000", "#666666", "#FF3300", "#BB0000", "#0000FF", "#00FFFF", "#FFFF00", "#CCCC00",
         "#008000", "#99FF66", "#FF6600", "#FFBB00", "#FF33FF", "#FFCCFF", "#DD00DD"},
        {"#FFFFFF", "#DDDDDD", "#000000", "#666666", "#FF3300", "#BB0000", "#0000FF", "#00FFFF", "#FFFF00", "#CCCC00",
         "#008000", "#99FF66", "#FF6600", "#FFAA00", "#FFCC99", "#FF33FF", "#FFCCFF", "#DD00DD"},
    };
    if (n <= 3)
        return few;
    if (n <= 8)
        return eight;
    // Example: n = 12 picks rows[3]; n = 20 is capped and picks rows[9], the 18-runner row, and
    // RunnerColours paints horses 19 and 20 black.
    return rows[std::min(n, MapLegendSlots) - 9];
}

// Positions are compared as the texts they print as, so a nudged 5.6 meets a plotted 5.6.
double keyed(double value) { return std::strtod(MapNumberText(value).c_str(), nullptr); }

std::string positionKey(double x, double y) { return MapNumberText(x) + "," + MapNumberText(y); }

// A runner whose win and recovery points are both zero is left off the plane in both modes, though
// it keeps its legend entry.
bool plotted(const TBachu& runner) { return runner.winPoints != 0 || runner.recoveryPoints != 0; }

// -1 below the shown plane, +1 above it, 0 on it.
int sideOf(double figure) { return figure < MapShownMin ? -1 : figure > MapShownMax ? 1 : 0; }

// Example: 12.3 becomes 10.5 and 0.2 becomes 0.5; values inside the range pass through with only
// the text rounding of keyed.
double ontoPlane(double value) { return keyed(std::clamp(value, MapShownMin, MapShownMax)); }

// "逃げ・同": the style and the first character of the distance pattern.
std::string styleLabel(const TBachu& runner)
{
    const std::string& pattern = runner.pattern;
    size_t first = 0;
    if (!pattern.empty()) {
        const auto lead = static_cast<unsigned char>(pattern[0]);
        // The lead byte gives the length of the first UTF-8 character: below 0x80 one byte, 0xE0
        // to 0xEF three, 0xF0 and up four, else two. "同距離" starts with a three-byte character and
        // gives "同"; the min below guards a pattern that ends inside a character.
        first = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    }
    return runner.style + "・" + pattern.substr(0, std::min(first, pattern.size()));
}

void addPointMode(MapModel& model, std::span<const TBachu> runners, const Colours& colours)
{
    std::vector<std::string> taken;
    for (size_t k = 0; k < runners.size(); ++k) {
        if (!plotted(runners[k]))
            continue;
        const double recovery = runners[k].recoveryPoints;
        const double win = runners[k].winPoints;
        double x = ontoPlane(recovery);
        double y = ontoPlane(win);
        std::string key = positionKey(x, y);
        // Runners beyond one edge stand on it and step along it like runners on one spot.
        while (std::ranges::find(taken, key) != taken.end()) {
            const double nextX = ontoPlane(x + MapNudge);
            const double nextY = ontoPlane(y - MapNudge);
            // Only when the clamp stops both steps, with x at 10.5 and y at 0.5, does the loop
            // give up and let the runner share the spot.
            if (nextX == x && nextY == y)
                break;  // the lower right corner: nowhere left to go
            x = nextX;
            y = nextY;
            key = positionKey(x, y);
        }
        taken.push_back(key);
        // The off flags come from the unclamped figures, so a clamped point still knows which edge
        // it was pushed to.
        model.points.push_back({static_cast<int>(k) + 1, x, y, std::string(colours[k]), {}, sideOf(recovery), sideOf(win)});
    }
}

// One pattern-mode label. x and y are the printed unclamped figures that group runners. yValue is
// the clamped height that the spreading moves down. firstHorse and the off flags come from the
// first runner met at that spot.
struct LabelRow {
    std::string x, y;  // position texts
    double yValue;
    std::string style;
    std::string numbers;  // circled horse numbers
    int firstHorse;
    int offX, offY;
};

void addPatternMode(MapModel& model, std::span<const TBachu> runners)
{
    std::vector<LabelRow> rows;
    for (size_t k = 0; k < runners.size(); ++k) {
        const TBachu& r = runners[k];
        if (!plotted(r))
            continue;
        const int horse = static_cast<int>(k) + 1;
        const std::string x = MapNumberText(r.recoveryPoints);
        const std::string y = MapNumberText(r.winPoints);
        // Later runners at the same printed spot only append their circled number, so the style
        // text stays that of the first.
        const auto same = std::ranges::find_if(rows, [&](const LabelRow& row) { return row.x == x && row.y == y; });
        if (same != rows.end())
            same->numbers += ZypHen::CircledNumber(horse);
        else
            // A label beyond the shown plane starts from its edge, so that the spreading below
            // keeps it clear of the labels there.
            rows.push_back({x, y, ontoPlane(r.winPoints), styleLabel(r), ZypHen::CircledNumber(horse), horse,
                            sideOf(r.recoveryPoints), sideOf(r.winPoints)});
    }
    // Equal heights keep the order in which the runners were met.
    std::ranges::stable_sort(rows, [](const LabelRow& a, const LabelRow& b) { return a.yValue > b.yValue; });
    // Each label must sit at least MapLabelSpacing below the one above it after that one has
    // moved, so the push cascades: heights 6.0, 5.9 and 5.8 become 6.0, 5.7 and 5.4.
    for (size_t i = 1; i < rows.size(); ++i) {
        const double lowest = keyed(rows[i - 1].yValue - MapLabelSpacing);
        if (rows[i].yValue > lowest)
            rows[i].yValue = lowest;
    }
    for (const LabelRow& row : rows) {
        // x is reparsed from the unclamped text and clamped only here. The anchor sits 0.1 left of
        // and below the label's height, so a spot at recovery 10.5 anchors at x 10.4.
        const double x = ontoPlane(std::strtod(row.x.c_str(), nullptr));
        // Spread labels that run off the bottom stay on its edge.
        const double y = std::max(keyed(row.yValue - MapNudge), MapShownMin - MapNudge);
        model.points.push_back({row.firstHorse, keyed(x - MapNudge), y, "#FFFFFF", row.numbers + row.style, row.offX,
                                row.offY});
    }
}

}  // namespace

std::vector<std::string_view> RunnerColours(int runnerCount)
{
    std::vector<std::string_view> colours;
    const Colours& row = coloursFor(runnerCount);
    for (int k = 0; k < runnerCount; ++k)
        colours.push_back(k < static_cast<int>(row.size()) ? row[static_cast<size_t>(k)] : "#000000");
    return colours;
}

std::string MapNumberText(double value)
{
    char text[32];
    // Fifteen significant digits hide the binary error of sums such as 5.5 + 0.1, which is what
    // lets keyed and positionKey compare positions by their text.
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

MapModel BuildMapModel(std::span<const TBachu> runners, MapMode mode)
{
    MapModel model;
    model.mode = mode;
    // Colours are chosen once for the whole field; pattern mode does not use them and draws its
    // labels white.
    const Colours colours = RunnerColours(static_cast<int>(runners.size()));
    for (size_t k = 0; k < runners.size(); ++k) {
        const int horse = static_cast<int>(k) + 1;
        model.legend.push_back(
            {horse, ZypHen::PadLeft(std::to_string(horse), 2) + " " + runners[k].horseName, std::string(colours[k])});
    }
    if (mode == MapMode::Point)
        addPointMode(model, runners, colours);
    else
        addPatternMode(model, runners);
    return model;
}

MapPixel MapToPixel(double x, double y, double side)
{
    // Example: a side of 550 gives a scale of 50, so (5.5, 5.5) maps to (275, 275) and (0, 11)
    // maps to (0, 0). y is subtracted because pixel rows grow downward.
    const double scale = side / MapAxisMax;
    return {x * scale, side - y * scale};
}

}  // namespace marovel
