#include "index/DevelopmentMap.h"

#include "index/RaceComputation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

using namespace marovel;

namespace {

TBachu runner(double win, double recovery, std::string style = "逃げ", std::string pattern = "同距離",
              std::string name = "ウマ")
{
    TBachu b;
    b.winPoints = win;
    b.recoveryPoints = recovery;
    b.style = std::move(style);
    b.pattern = std::move(pattern);
    b.horseName = std::move(name);
    return b;
}

struct ColourCase {
    const char* name;
    int runners;
    std::vector<std::pair<int, std::string_view>> expected;  // horse number, colour
};

class MapColours : public ::testing::TestWithParam<ColourCase> {};

}  // namespace

// Each field size takes its own row of frame colours.
TEST_P(MapColours, HorseNumbersTakeTheirFrameShades)
{
    const ColourCase& c = GetParam();
    const auto colours = RunnerColours(c.runners);
    ASSERT_EQ(colours.size(), static_cast<size_t>(c.runners));
    for (const auto& [horse, colour] : c.expected)
        EXPECT_EQ(colours[static_cast<size_t>(horse) - 1], colour) << "horse " << horse;
}

INSTANTIATE_TEST_SUITE_P(
    FieldSizes, MapColours,
    ::testing::Values(ColourCase{"Three", 3, {{1, "#000000"}, {2, "#000000"}, {3, "#000000"}}},
                      ColourCase{"Eight", 8, {{1, "#FFFFFF"}, {2, "#000000"}, {7, "#FF9900"}, {8, "#FF66FF"}}},
                      ColourCase{"Nine", 9, {{8, "#FF33FF"}, {9, "#FFCCFF"}}},
                      ColourCase{"Sixteen", 16, {{1, "#FFFFFF"}, {2, "#DDDDDD"}, {3, "#000000"}, {16, "#FFCCFF"}}},
                      ColourCase{"Seventeen", 17, {{16, "#FFCCFF"}, {17, "#DD00DD"}}},
                      ColourCase{"Eighteen", 18, {{14, "#FFAA00"}, {15, "#FFCC99"}, {18, "#DD00DD"}}},
                      ColourCase{"BeyondEighteen", 20, {{18, "#DD00DD"}, {19, "#000000"}, {20, "#000000"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Point mode: runners on one spot step 0.1 right and 0.1 down each; runners without points are
// not drawn but stay in the legend with their colours.
TEST(MapModel, PointModeNudgesRunnersOffATakenSpot)
{
    const std::vector<TBachu> runners{runner(8, 5.5, "逃げ", "同距離", "アルファ"), runner(8, 5.5), runner(0, 0),
                                      runner(8, 5.5), runner(7.9, 5.6)};
    const MapModel model = BuildMapModel(runners, MapMode::Point);
    ASSERT_EQ(model.legend.size(), 5u);
    EXPECT_EQ(model.legend[0].text, " 1 アルファ");
    EXPECT_EQ(model.legend[2].colour, "#FF0000");
    ASSERT_EQ(model.points.size(), 4u);
    const std::vector<std::tuple<int, double, double>> expected{{1, 5.5, 8}, {2, 5.6, 7.9}, {4, 5.7, 7.8}, {5, 5.8, 7.7}};
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto& [horse, x, y] = expected[i];
        EXPECT_EQ(model.points[i].horse, horse);
        EXPECT_DOUBLE_EQ(model.points[i].x, x) << i;
        EXPECT_DOUBLE_EQ(model.points[i].y, y) << i;
        EXPECT_TRUE(model.points[i].label.empty());
    }
    EXPECT_EQ(MapNumberText(5.5) + "," + MapNumberText(8), "5.5,8");
}

// Pattern mode: runners on one spot share a label that starts with every circled number; labels
// are sorted top down and kept 0.3 apart, then drawn 0.1 left and down of their spot.
TEST(MapModel, PatternModeSharesAndSpreadsLabels)
{
    const std::vector<TBachu> runners{
        runner(5, 3, "差し", "延長"),   runner(7.9, 9, "先行", "短縮"), runner(8, 6, "逃げ", "同距離"),
        runner(0, 0),                   runner(6, 2, "追込", "別ﾄﾗｯｸ"), runner(5, 3, "先行", "短縮"),
        runner(8, 6, "差し", "延長"),
    };
    const MapModel model = BuildMapModel(runners, MapMode::Pattern);
    EXPECT_EQ(model.legend.size(), 7u);
    ASSERT_EQ(model.points.size(), 4u);
    struct Expected {
        int horse;
        double x, y;
        std::string label;
    };
    const std::vector<Expected> expected{
        {3, 5.9, 7.9, "③⑦逃げ・同"},  // 8.0
        {2, 8.9, 7.6, "②先行・短"},    // 7.9 spread to 7.7
        {5, 1.9, 5.9, "⑤追込・別"},    // 6.0
        {1, 2.9, 4.9, "①⑥差し・延"},  // 5.0
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(model.points[i].horse, expected[i].horse) << i;
        EXPECT_DOUBLE_EQ(model.points[i].x, expected[i].x) << i;
        EXPECT_DOUBLE_EQ(model.points[i].y, expected[i].y) << i;
        EXPECT_EQ(model.points[i].label, expected[i].label) << i;
        EXPECT_EQ(model.points[i].colour, "#FFFFFF");
    }
}

// Labels crowding down the plane push each other down in a chain.
TEST(MapModel, SpreadingCascadesDownTheRows)
{
    const std::vector<TBachu> runners{runner(8, 1), runner(7.9, 2), runner(7.8, 3), runner(7, 4)};
    const MapModel model = BuildMapModel(runners, MapMode::Pattern);
    ASSERT_EQ(model.points.size(), 4u);
    const double expectedY[] = {7.9, 7.6, 7.3, 6.9};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(MapNumberText(model.points[i].y), MapNumberText(expectedY[i])) << i;
}

// A race without a course table: every runner at 0, nothing drawn, the legend complete.
TEST(MapModel, NoPointsStillListsEveryRunner)
{
    const std::vector<TBachu> runners(12, runner(0, 0));
    for (const MapMode mode : {MapMode::Point, MapMode::Pattern}) {
        const MapModel model = BuildMapModel(runners, mode);
        EXPECT_TRUE(model.points.empty());
        ASSERT_EQ(model.legend.size(), 12u);
        EXPECT_EQ(model.legend[11].text, "12 ウマ");
        EXPECT_EQ(model.legend[5].colour, "#CCCC00");
    }
}

// The plane maps 0..11 onto the square with y growing upwards; the regions letter the types.
TEST(MapModel, PlaneToPixelsAndRegions)
{
    const MapPixel origin = MapToPixel(0, 0, 550);
    EXPECT_DOUBLE_EQ(origin.x, 0);
    EXPECT_DOUBLE_EQ(origin.y, 550);
    const MapPixel centre = MapToPixel(5, 5, 550);
    EXPECT_DOUBLE_EQ(centre.x, 250);
    EXPECT_DOUBLE_EQ(centre.y, 300);
    // Each region holds the type TypeFromPoints gives inside it.
    for (const MapRegion& region : MapRegions) {
        const double x = (region.left + region.right) / 2;
        const double y = (region.bottom + region.top) / 2;
        EXPECT_EQ(region.type, TypeFromPoints(y, x)) << region.type;
    }
}

namespace {

struct OffScaleCase {
    const char* name;
    double win, recovery;
    double x, y;  // where the point stands
    int offX, offY;
};

class MapOffScale : public ::testing::TestWithParam<OffScaleCase> {};

}  // namespace

// A runner beyond the plane every picture shows stands on its edge, marked with the side its
// figures lie on; one on the edge or inside is drawn as it is.
TEST_P(MapOffScale, RunnersBeyondThePlaneStandOnItsEdge)
{
    const OffScaleCase& c = GetParam();
    const std::vector<TBachu> runners{runner(5, 5), runner(c.win, c.recovery)};
    for (const MapMode mode : {MapMode::Point, MapMode::Pattern}) {
        const MapModel model = BuildMapModel(runners, mode);
        ASSERT_EQ(model.points.size(), 2u) << "every runner with points is drawn";
        const auto it = std::ranges::find(model.points, 2, &MapPoint::horse);
        ASSERT_NE(it, model.points.end());
        // Pattern labels stand 0.1 left of and below their spot.
        const double shift = mode == MapMode::Pattern ? MapNudge : 0;
        EXPECT_EQ(MapNumberText(it->x), MapNumberText(c.x - shift));
        EXPECT_EQ(MapNumberText(it->y), MapNumberText(c.y - shift));
        EXPECT_EQ(it->offX, c.offX);
        EXPECT_EQ(it->offY, c.offY);
        EXPECT_EQ(it->offScale(), c.offX != 0 || c.offY != 0);
        EXPECT_FALSE(std::ranges::find(model.points, 1, &MapPoint::horse)->offScale());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Edges, MapOffScale,
    ::testing::Values(OffScaleCase{"AboveTheTop", 12.5, 6, 6, MapShownMax, 0, 1},
                      OffScaleCase{"RightOfTheEdge", 7, 11.2, MapShownMax, 7, 1, 0},
                      OffScaleCase{"TopRightCorner", 13, 14, MapShownMax, MapShownMax, 1, 1},
                      OffScaleCase{"BelowAndLeft", 0.2, 0.1, MapShownMin, MapShownMin, -1, -1},
                      OffScaleCase{"NoRecoveryPoints", 3, 0, MapShownMin, 3, -1, 0},
                      OffScaleCase{"OnTheEdges", MapShownMax, MapShownMin, MapShownMin, MapShownMax, 0, 0},
                      OffScaleCase{"Inside", 9.9, 1.1, 1.1, 9.9, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Runners beyond one edge do not hide each other: in point mode they step along it as runners
// on one spot do, in pattern mode their labels are spread down from the edge.
TEST(MapModel, RunnersBeyondOneEdgeStayApart)
{
    const std::vector<TBachu> runners{runner(12, 6), runner(13, 6), runner(11.5, 3), runner(20, 20), runner(30, 30)};
    const MapModel points = BuildMapModel(runners, MapMode::Point);
    ASSERT_EQ(points.points.size(), 5u);
    std::set<std::string> spots;
    for (const MapPoint& p : points.points) {
        EXPECT_TRUE(p.offScale());
        EXPECT_GE(p.x, MapShownMin);
        EXPECT_LE(p.x, MapShownMax);
        EXPECT_GE(p.y, MapShownMin);
        EXPECT_LE(p.y, MapShownMax);
        EXPECT_TRUE(spots.insert(MapNumberText(p.x) + "," + MapNumberText(p.y)).second) << p.horse;
    }
    EXPECT_EQ(MapNumberText(points.points[1].x) + "," + MapNumberText(points.points[1].y), "6.1,10.4");

    const MapModel labels = BuildMapModel(runners, MapMode::Pattern);
    ASSERT_EQ(labels.points.size(), 5u);
    std::vector<double> heights;
    for (const MapPoint& p : labels.points)
        heights.push_back(p.y);
    for (size_t i = 1; i < heights.size(); ++i)
        EXPECT_GE(heights[i - 1] - heights[i], MapLabelSpacing - 1e-9) << i;
    EXPECT_EQ(labels.points[0].label, "①逃げ・同");
    EXPECT_EQ(labels.points[0].offY, 1);
}

// Labels spread down past the bottom stay on the plane.
TEST(MapModel, SpreadLabelsStopAtTheBottom)
{
    std::vector<TBachu> runners;
    for (int k = 0; k < 10; ++k)
        runners.push_back(runner(2, 1 + k * 0.5));
    const MapModel model = BuildMapModel(runners, MapMode::Pattern);
    ASSERT_EQ(model.points.size(), 10u);
    for (const MapPoint& p : model.points)
        EXPECT_GE(p.y, MapShownMin - MapNudge) << p.horse;
}
