#pragma once

// The development map as data: every runner on the plane of recovery points (across) and win
// points (up), with its colour, and the legend. Any painter (window, paper, image file) draws it.

#include "index/Bachu.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace marovel {

inline constexpr double MapAxisMax = 11.0;     // both axes run from 0 to 11
inline constexpr int MapPixelsPerPoint = 50;   // the plane is 550 × 550 pixels on screen
inline constexpr int MapLegendSlots = 18;      // colour squares and legend labels of the window
inline constexpr double MapNudge = 0.1;        // step away from a point already taken
inline constexpr double MapLabelSpacing = 0.3; // least vertical distance between pattern labels
// The part of the plane every picture shows whole: the window crops the outer strips of the chart.
// A runner whose figures lie beyond it stands on its edge, marked as off the scale.
inline constexpr double MapShownMin = 0.5;
inline constexpr double MapShownMax = 10.5;

enum class MapMode { Point, Pattern };

struct MapLegendEntry {
    int horse = 0;
    std::string text;    // PadLeft(horse, 2) + " " + horse name
    std::string colour;  // "#RRGGBB"
};

struct MapPoint {
    int horse = 0;       // the runner; in pattern mode the first runner of the label
    double x = 0;        // recovery points
    double y = 0;        // win points
    std::string colour;  // "#RRGGBB"
    std::string label;   // pattern mode: circled numbers + style label; empty in point mode
    // Where the runner's figures lie beyond the shown plane: -1 left of or below it, +1 right of
    // or above it, 0 on it. The point then stands on the edge and is drawn pointing outwards.
    int offX = 0;
    int offY = 0;
    bool offScale() const { return offX != 0 || offY != 0; }
};

struct MapModel {
    MapMode mode = MapMode::Point;
    std::vector<MapLegendEntry> legend;  // every runner, horse-number order
    std::vector<MapPoint> points;        // drawing order
};

// The colours of horse numbers 1..n, frame colours with lighter or darker shades for horses that
// share a frame. Fields beyond 18 runners repeat the 18-runner colours and then draw in black.
std::vector<std::string_view> RunnerColours(int runnerCount);

// Runners in horse-number order (runners[h - 1] is horse h).
MapModel BuildMapModel(std::span<const TBachu> runners, MapMode mode);

// A figure as a plotted position is keyed: general format, up to 15 significant digits ("5.5", "8").
std::string MapNumberText(double value);

// Plane to pixels in a square of the given side: x to the right, y up, 0..11 on both axes.
struct MapPixel {
    double x = 0;
    double y = 0;
};
MapPixel MapToPixel(double x, double y, double side);

// The regions of the types on the plane, between 1 and 10 on both axes (recovery x, win y).
struct MapRegion {
    std::string_view type;  // lettered in the region; empty for no type
    double left, bottom, right, top;
    std::string_view colour;
};
inline constexpr MapRegion MapRegions[] = {
    {"M", 1, 5, 5, 10, "#FFC285"},
    {"S", 5, 5, 8, 10, "#C6F0B0"},
    {"SS", 8, 5, 10, 10, "#7CCB6A"},
    {"D", 5, 1, 10, 5, "#A9B8CC"},
    {"", 1, 1, 5, 5, "#D0D0D0"},
};

}  // namespace marovel
