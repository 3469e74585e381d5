#include "index/RaceView.h"

#include <gtest/gtest.h>

using namespace marovel;

namespace {

struct PlaceCase {
    const char* name;
    WindowRect frame;
    std::optional<WindowRect> available;
    WindowRect expected;
};

const WindowRect Screen1024{0, 0, 1280, 1024};
const WindowRect Panelled{0, 30, 1280, 994};  // a panel takes the top 30 pixels
const WindowRect RightScreen{1280, 0, 1024, 768};

class PlaceWindowFrameTest : public testing::TestWithParam<PlaceCase> {};

// The frame keeps the tracking width limits and never reaches past the available screen area.
TEST_P(PlaceWindowFrameTest, Places)
{
    const PlaceCase& c = GetParam();
    EXPECT_EQ(PlaceWindowFrame(c.frame, c.available), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlaceWindowFrameTest,
    testing::Values(
        PlaceCase{"InsideIsKept", {295, 162, 690, 700}, Screen1024, {295, 162, 690, 700}},
        PlaceCase{"NarrowGrowsToMinimum", {10, 10, 300, 400}, Screen1024, {10, 10, 503, 400}},
        PlaceCase{"WideShrinksToMaximum", {10, 10, 1500, 400}, Screen1024, {10, 10, 1170, 400}},
        PlaceCase{"LimitsWithoutScreen", {-50, 3000, 2000, 5000}, std::nullopt, {-50, 3000, 1170, 5000}},
        // An 18-runner race fits to 935 pixels: on a 1024 screen it moves up to stay whole.
        PlaceCase{"TallRaceMovesUp", {295, 162, 937, 935}, Screen1024, {295, 89, 937, 935}},
        PlaceCase{"TallerThanScreenIsCapped", {295, 162, 937, 1300}, Screen1024, {295, 0, 937, 1024}},
        PlaceCase{"PanelKeepsItsPlace", {295, 10, 937, 1100}, Panelled, {295, 30, 937, 994}},
        PlaceCase{"OffRightComesBack", {900, 100, 690, 700}, Screen1024, {590, 100, 690, 700}},
        PlaceCase{"OffTopLeftComesBack", {-40, -25, 690, 700}, Screen1024, {0, 0, 690, 700}},
        PlaceCase{"SecondScreen", {1300, 500, 1154, 853}, RightScreen, {1280, 0, 1024, 768}},
        // A screen narrower than the minimum wins over the limit: the window stays visible.
        PlaceCase{"TinyScreenWins", {0, 0, 690, 700}, WindowRect{0, 0, 480, 640}, {0, 0, 480, 640}},
        PlaceCase{"EmptyScreenIgnored", {5, 5, 690, 700}, WindowRect{}, {5, 5, 690, 700}}),
    [](const testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

// Client and frame convert both ways with the window manager's margins; a frame smaller than
// its margins still leaves a 1 x 1 client.
TEST(WindowFit, ClientAndFrameRectangles)
{
    const FrameMargins openbox{1, 21, 1, 4};
    const WindowRect frame{295, 162, 900, 700};
    const WindowRect client = ClientRectOf(frame, openbox);
    EXPECT_EQ(client, (WindowRect{296, 183, 898, 675}));
    EXPECT_EQ(FrameRectOf(client, openbox), frame);
    EXPECT_EQ(ClientRectOf(frame, FrameMargins{}), frame);
    EXPECT_EQ(ClientRectOf({0, 0, 2, 20}, openbox), (WindowRect{1, 21, 1, 1}));
}

}  // namespace
