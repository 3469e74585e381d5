/*
 * Tests the race grid that BuildRaceView makes from a ComputedRace, RaceMarks and RaceModes: exact
 * cell literals, per-column colours, the layoff border, header-click sorting and saved keys,
 * manual popularity input, and the hidden grids, widths and window fit. BaseRunner and MakeRace
 * build races where runner k gets horse number k+1 and frame k/2+1, so rows can be matched to
 * horses after sorting. Sorting moves whole rows, and many checks confirm that colours, kurai rows
 * and picks follow the horse rather than the row position. KeepRowOrder carries the order shown on
 * screen over to a rebuilt view.
 */
#include "index/RaceView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace marovel;
using namespace std::chrono;

namespace {

// 前走 on April 5 lies within three months of this date, so the base runner has no layoff border on
// any run.
constexpr Date RaceDate{2009y, May, 3d};

// A fully described runner: front-runner, shorter distance, type SS, turf and dirt runs.
TBachu BaseRunner()
{
    // The three run slots are a counted turf run, a counted dirt run and an empty uncounted slot;
    // the colour cases for the three run columns rest on exactly this setup.
    TBachu r;
    r.cells = {"run one", "run two", ""};
    r.runSurfaces = {1, 2, 0};
    r.runCounted = {true, true, false};
    r.raceDate = RaceDate;
    r.runDates = {Date{2009y, April, 5d}, Date{2009y, March, 1d}, Date{2009y, January, 10d}};
    r.winPoints = 5.0;
    r.recoveryPoints = 8.0;
    // The total equals win plus recovery (5 + 8 = 13) here, but nothing enforces that: SortFixture
    // changes horse 3's win and recovery points and leaves its total at 13.
    r.totalPoints = 13.0;
    r.style = "逃げ";
    r.pattern = "短縮";
    r.type = "SS";
    r.popularity = 3;
    r.weight = "56.0";
    r.jockey = "騎手";
    r.horseName = "ホースネーム";
    return r;
}

// Frames come from k / 2 + 1, so horses 1 and 2 are frame 1 and horse 3 is frame 2, which is the
// "2" expected in the first literal test.
ComputedRace MakeRace(std::vector<TBachu> runners)
{
    ComputedRace race;
    race.info.title1 = "title one";
    race.info.title2 = "title two";
    race.frontRunnerText = "逃げ頭数⇒1頭";
    // A loaded course table lets the newsletter grid show type and points; NewsletterRows clears
    // this flag to check that they disappear.
    race.courseTable.loaded = true;
    for (size_t k = 0; k < runners.size(); ++k) {
        RunnerCard card;
        card.horseNumber = static_cast<int>(k) + 1;
        card.frameNumber = std::to_string(k / 2 + 1);
        card.sexAge = "牡4";
        card.entryHorseName = "ABC";
        card.shownName = "騎手";
        race.cards.push_back(card);
    }
    race.runners = std::move(runners);
    return race;
}

// Wraps the mark text in CentredCell and passes the pick and the bomb flag through unchanged.
RunnerMark Mark(std::string_view mark, int pick, bool bomb = false)
{
    return {CentredCell(mark), pick, bomb};
}

std::vector<int> HorseOrder(const RaceView& view)
{
    // Reads each row's horse number back from its ColHorse text, so it reports the row order after
    // any sort.
    std::vector<int> order;
    for (const auto& row : view.rows)
        order.push_back(HorseNumberFromCell(row.cells[ColHorse]));
    return order;
}

}  // namespace

// Every cell of a fully described runner carries the system's literals exactly.
TEST(RaceViewCells, FullRunnerRowHasExactLiterals)
{
    // Three identical runners; only the third has a mark, so row 2 must be horse 3 in frame 2 with
    // the ◎ mark.
    std::vector<TBachu> runners(3, BaseRunner());
    const ComputedRace race = MakeRace(runners);
    RaceMarks marks;
    marks.runners = {{}, {}, Mark("◎", 1)};
    const RaceView view = BuildRaceView(race, marks, {});
    const RaceViewRow& row = view.rows[2];
    // The name cell's link target "3" is the horse number, the type is shown in full width (ＳＳ),
    // and the run cells are copied verbatim, including the empty third one.
    const std::array<std::string, Grid1ColumnCount> expected{
        "<BR><P ALIGN=\"center\">◎</P>",
        "<BR><P ALIGN=\"center\">2</P>",
        "<BR><P ALIGN=\"center\">3</P>",
        "牡4歳<BR><font color=\"#0000FF\"><A HREF=\"3\">ABC</A></font><BR>56.0 騎手",
        "<BR><font color=\"#FF3333\">逃げ</font>・短縮",
        "<BR><P ALIGN=\"center\"><font color=\"#009900\"><B>ＳＳ</B></P>",
        "<BR><P ALIGN=\"center\">3位</P>",
        "<BR><P ALIGN=\"right\"><font color=\"#663399\">5.0&nbsp;</font></P>",
        "<BR><P ALIGN=\"right\"><font color=\"#006600\">8.0&nbsp;</font></P>",
        "<BR><P ALIGN=\"right\"><font color=\"#FF0000\"><B>13.0</B></font>&nbsp;</P>",
        "run one",
        "run two",
        "",
    };
    for (int c = 0; c < Grid1ColumnCount; ++c)
        EXPECT_EQ(row.cells[c], expected[c]) << "column " << c;
    // Badges seen here and in KuraiRows: SS gives 3, S gives 2, D gives 0, and no type gives -1.
    EXPECT_EQ(row.typeBadge, 3);
    EXPECT_EQ(view.title1, "title one");
    EXPECT_EQ(view.frontRunnerText, "逃げ頭数⇒1頭");
}

// A runner without style, pattern, points or popularity leaves those cells empty (bar the line
// breaks) and has no badge.
TEST(RaceViewCells, EmptyRunnerLeavesCellsEmpty)
{
    TBachu r = BaseRunner();
    r.style = r.pattern = r.type = "";
    r.winPoints = r.recoveryPoints = r.totalPoints = 0;
    r.popularity = 0;
    // Empty marks and modes: no runner has a mark, so the mark cell is empty rather than a centred
    // blank.
    const RaceView view = BuildRaceView(MakeRace({r}), {}, {});
    const auto& cells = view.rows[0].cells;
    EXPECT_EQ(cells[ColMark], "");
    EXPECT_EQ(cells[ColPattern], "<BR>");
    EXPECT_EQ(cells[ColType], "<BR>");
    for (int c : {ColPopularity, ColWin, ColRecovery, ColTotal})
        EXPECT_EQ(cells[c], "") << "column " << c;
    EXPECT_EQ(view.rows[0].typeBadge, -1);
    // Compared with a pick-2 runner, whose second field is "2", an unmarked runner gets "99"; the
    // fourth field is "-2" here while typeBadge is -1.
    EXPECT_EQ(view.kurai[0], (KuraiRow{"1", "99", "56.0", "-2", "0", "0.0", "0.0", "0.0"}));
}

struct TextCase {
    std::string name;
    // Wrapped in a lambda, so each formatter runs only when its own case runs.
    std::function<std::string()> make;
    std::string expected;
};

class RaceViewTexts : public ::testing::TestWithParam<TextCase> {};

// The development pattern, type and total texts follow their tables.
TEST_P(RaceViewTexts, MatchesTheTable)
{
    EXPECT_EQ(GetParam().make(), GetParam().expected);
}

// TotalText turns red and bold at 11.0 and blue below it (10.9), and a computed 5.6 + 5.4 must
// give the same red text as the literal. A style without a pattern gives an empty cell, while a
// pattern without a style keeps the pattern alone. The manual cell's spelling differs from the
// forecast cell ("Align", "</p>"), which is what lets a pick be told apart from a forecast rank
// later on.
INSTANTIATE_TEST_SUITE_P(
    Literals, RaceViewTexts,
    ::testing::Values(
        TextCase{"Front", [] { return DevelopmentPatternText("逃げ", "同距離"); }, "<font color=\"#FF3333\">逃げ</font>・同距離"},
        TextCase{"Stalker", [] { return DevelopmentPatternText("先行", "延長"); }, "<font color=\"#0066FF\">先行</font>・延長"},
        TextCase{"Midfield", [] { return DevelopmentPatternText("差し", "短縮"); }, "<font color=\"#FF6600\">差し</font>・短縮"},
        TextCase{"Closer", [] { return DevelopmentPatternText("追込", "別ﾄﾗｯｸ"); }, "<font color=\"#339900\">追込</font>・別ﾄﾗｯｸ"},
        TextCase{"PatternWithoutStyle", [] { return DevelopmentPatternText("", "同距離"); }, "同距離"},
        TextCase{"StyleWithoutPattern", [] { return DevelopmentPatternText("逃げ", ""); }, ""},
        TextCase{"TypeS", [] { return TypeText("S"); }, "<P ALIGN=\"center\"><font color=\"#00CC00\"><B>Ｓ</B></P>"},
        TextCase{"TypeM", [] { return TypeText("M"); }, "<P ALIGN=\"center\"><font color=\"#FF9900\"><B>Ｍ</B></P>"},
        TextCase{"TypeD", [] { return TypeText("D"); }, "<P ALIGN=\"center\"><font color=\"#9966CC\"><B>Ｄ</B></P>"},
        TextCase{"NoType", [] { return TypeText(""); }, ""},
        TextCase{"Total11IsRedBold", [] { return TotalText(11.0); }, "<font color=\"#FF0000\"><B>11.0</B></font>"},
        TextCase{"Total10_9IsBlue", [] { return TotalText(10.9); }, "<font color=\"#0033CC\">10.9</font>"},
        TextCase{"SumJustBelow11IsRed", [] { return TotalText(5.6 + 5.4); }, "<font color=\"#FF0000\"><B>11.0</B></font>"},
        TextCase{"ForecastPopularity", [] { return ForecastPopularityCell(12); }, "<BR><P ALIGN=\"center\">12位</P>"},
        TextCase{"ManualPopularity", [] { return ManualPopularityCell("3位"); }, "<BR><P Align=\"center\">3位</p>"}),
    [](const auto& info) { return info.param.name; });

// The horse number is read back from the column-2 text by its length alone.
TEST(RaceViewCells, HorseNumberReadBack)
{
    EXPECT_EQ(HorseNumberFromCell(CentredCell("7")), 7);
    EXPECT_EQ(HorseNumberFromCell(CentredCell("18")), 18);
    // Only one- or two-character texts are read; three characters, an empty cell or a non-digit
    // all give 0.
    EXPECT_EQ(HorseNumberFromCell(CentredCell("123")), 0);
    EXPECT_EQ(HorseNumberFromCell(""), 0);
    EXPECT_EQ(HorseNumberFromCell(CentredCell("x")), 0);
}

// ---- Colours ---------------------------------------------------------------------------------

struct ColourCase {
    std::string name;
    // setup changes the runner, the marks and the modes before the build; the colour of the given
    // column in row 0 is then checked.
    std::function<void(TBachu&, RaceMarks&, RaceModes&)> setup;
    int column;
    CellColour expected;
};

class RaceViewColours : public ::testing::TestWithParam<ColourCase> {};

// Each column's background and text colour follow the runner's record, the marks and the modes.
TEST_P(RaceViewColours, FollowsTheColumnRule)
{
    TBachu runner = BaseRunner();
    RaceMarks marks;
    // One mark slot exists so that setup lambdas can assign m.runners[0] directly.
    marks.runners.resize(1);
    RaceModes modes;
    GetParam().setup(runner, marks, modes);
    const RaceView view = BuildRaceView(MakeRace({runner}), marks, modes);
    EXPECT_EQ(Grid1GetCellColor(view, 0, GetParam().column), GetParam().expected);
}

// The grey background used below for cells that have no data.
constexpr Rgb Grey = 0xDDDDDD;
const auto NoChange = [](TBachu&, RaceMarks&, RaceModes&) {};

// The name turns yellow only when nigeanaFilter is on and either a pick-2 bomb mark is used under
// longshotAxis or a flagged runner is pick 1; a flagged pick 3 stays white. Run columns leave the
// text colour unset: a counted turf run is green, counted dirt is cream, an uncounted or empty
// slot is grey, and counted surface 3 is white.
INSTANTIATE_TEST_SUITE_P(
    Rules, RaceViewColours,
    ::testing::Values(
        ColourCase{"MarkBlackOnWhite", NoChange, ColMark, {White, Black}},
        ColourCase{"HorseBlackOnWhite", NoChange, ColHorse, {White, Black}},
        ColourCase{"NameWhite", NoChange, ColName, {White, Black}},
        ColourCase{"NameYellowForLongshotAxisMark",
                   [](TBachu&, RaceMarks& m, RaceModes& mo) { mo.nigeanaFilter = true; m.longshotAxis = true; m.runners[0] = Mark("●~", 2, true); },
                   ColName, {0xFFFF99, Black}},
        ColourCase{"NameWhiteWhenFilterOff",
                   [](TBachu&, RaceMarks& m, RaceModes&) { m.longshotAxis = true; m.runners[0] = Mark("●~", 2, true); },
                   ColName, {White, Black}},
        ColourCase{"NameYellowForFlaggedFavourite",
                   [](TBachu& r, RaceMarks& m, RaceModes& mo) { mo.nigeanaFilter = true; r.nigeana = true; m.runners[0] = Mark("◎", 1); },
                   ColName, {0xFFFF99, Black}},
        ColourCase{"NameWhiteForUnflaggedFavourite",
                   [](TBachu&, RaceMarks& m, RaceModes& mo) { mo.nigeanaFilter = true; m.runners[0] = Mark("◎", 1); },
                   ColName, {White, Black}},
        ColourCase{"NameWhiteForFlaggedPartner",
                   [](TBachu& r, RaceMarks& m, RaceModes& mo) { mo.nigeanaFilter = true; r.nigeana = true; m.runners[0] = Mark("△", 3); },
                   ColName, {White, Black}},
        ColourCase{"PatternGreyWithoutStyle", [](TBachu& r, RaceMarks&, RaceModes&) { r.style = ""; }, ColPattern, {Grey, Black}},
        ColourCase{"PatternWhiteWithStyle", NoChange, ColPattern, {White, Black}},
        ColourCase{"TypeGreyWithZeroTotal", [](TBachu& r, RaceMarks&, RaceModes&) { r.totalPoints = 0; }, ColType, {Grey, Black}},
        ColourCase{"TypeGreyWithoutStyle", [](TBachu& r, RaceMarks&, RaceModes&) { r.style = ""; }, ColType, {Grey, Black}},
        ColourCase{"PopularityWhite", NoChange, ColPopularity, {White, Black}},
        ColourCase{"PopularityGreyWhenNone", [](TBachu& r, RaceMarks&, RaceModes&) { r.popularity = 0; }, ColPopularity, {Grey, Black}},
        ColourCase{"PopularityManualWhenNone",
                   [](TBachu& r, RaceMarks&, RaceModes& mo) { r.popularity = 0; mo.manualPopularity = true; },
                   ColPopularity, {0xFFFFEE, Black}},
        ColourCase{"PopularityManualWhenRanked", [](TBachu&, RaceMarks&, RaceModes& mo) { mo.manualPopularity = true; },
                   ColPopularity, {0xFFFFEE, Black}},
        ColourCase{"WinGreyWhenZero", [](TBachu& r, RaceMarks&, RaceModes&) { r.winPoints = 0; }, ColWin, {Grey, Black}},
        ColourCase{"RecoveryGreyWhenZero", [](TBachu& r, RaceMarks&, RaceModes&) { r.recoveryPoints = 0; }, ColRecovery, {Grey, Black}},
        ColourCase{"RecoveryWhite", NoChange, ColRecovery, {White, Black}},
        ColourCase{"TotalGreyWhenZero", [](TBachu& r, RaceMarks&, RaceModes&) { r.totalPoints = 0; }, ColTotal, {Grey, Black}},
        ColourCase{"CountedTurfRunGreen", NoChange, ColRun1, {0xEEFFEE, std::nullopt}},
        ColourCase{"CountedDirtRunCream", NoChange, ColRun2, {0xFFF9EE, std::nullopt}},
        ColourCase{"LocalCourseTurfRunGrey", [](TBachu& r, RaceMarks&, RaceModes&) { r.runCounted[0] = false; }, ColRun1,
                   {Grey, std::nullopt}},
        ColourCase{"MissingRunGrey", NoChange, ColRun3, {Grey, std::nullopt}},
        ColourCase{"OtherSurfaceWhite",
                   [](TBachu& r, RaceMarks&, RaceModes&) { r.runSurfaces[2] = 3; r.runCounted[2] = true; },
                   ColRun3, {White, std::nullopt}}),
    [](const auto& info) { return info.param.name; });

// Frame colours follow the eight-colour frame palette; an unknown frame keeps the grid's default.
TEST(RaceViewColoursFrame, PaletteByFrameNumber)
{
    const std::array<CellColour, 8> palette{{{White, Black}, {Black, White}, {0xFF0000, White}, {0x0000FF, White},
                                             {0xFFFF00, Black}, {0x008000, White}, {0xFF9900, Black}, {0xFF66FF, Black}}};
    ComputedRace race = MakeRace(std::vector<TBachu>(10, BaseRunner()));
    for (size_t k = 0; k < 10; ++k)
        race.cards[k].frameNumber = k < 8 ? std::to_string(k + 1) : (k == 8 ? "9" : "");
    const RaceView view = BuildRaceView(race, {}, {});
    for (int frame = 1; frame <= 8; ++frame)
        EXPECT_EQ(Grid1GetCellColor(view, frame - 1, ColFrame), palette[frame - 1]) << "frame " << frame;
    EXPECT_EQ(Grid1GetCellColor(view, 8, ColFrame), CellColour{});
    EXPECT_EQ(Grid1GetCellColor(view, 9, ColFrame), CellColour{});
}

// Printing keeps every background but drops the text colour of columns 0, 2 and 9.
TEST(RaceViewColoursPrint, SameBackgroundsNoTextColourForMarkHorseTotal)
{
    const RaceView view = BuildRaceView(MakeRace({BaseRunner()}), {}, {});
    for (int c = 0; c < Grid1ColumnCount; ++c) {
        const CellColour screen = Grid1GetCellColor(view, 0, c);
        const CellColour print = Grid1GetCellPrintColor(view, 0, c);
        EXPECT_EQ(print.background, screen.background) << "column " << c;
        // Only mark, horse and total lose their text colour when printed; every other column keeps
        // the screen colour.
        const bool dropped = c == ColMark || c == ColHorse || c == ColTotal;
        EXPECT_EQ(print.text, dropped ? std::nullopt : screen.text) << "column " << c;
    }
}

// Colours follow the row's horse, not its position, after the rows are sorted; unknown rows get none.
TEST(RaceViewColoursPrint, ColoursFollowTheRowAfterSorting)
{
    TBachu empty = BaseRunner();
    empty.style = "";
    // Popularity 1 puts horse 2 first under key 5 (popularity ascending), so its grey pattern
    // background must move to row 0.
    empty.popularity = 1;
    RaceView view = BuildRaceView(MakeRace({BaseRunner(), empty}), {}, {});
    SortByKey(view, 5);
    ASSERT_EQ(HorseOrder(view), (std::vector<int>{2, 1}));
    EXPECT_EQ(Grid1GetCellColor(view, 0, ColPattern).background, Grey);
    EXPECT_EQ(Grid1GetCellColor(view, 1, ColPattern).background, White);
    // Row 2 lies past the two rows and gets an empty CellColour.
    EXPECT_EQ(Grid1GetCellColor(view, 2, ColPattern), CellColour{});
}

// ---- Layoff border ---------------------------------------------------------------------------

struct LayoffCase {
    std::string name;
    std::array<Date, 3> runDates;
    // Indexed from the most recent run: borders[0] is for ColRun1.
    std::array<bool, 3> borders;  // 前走, 2走前, 3走前
};

class RaceViewLayoff : public ::testing::TestWithParam<LayoffCase> {};

// A past-run cell gets the blue left border when its run lies more than three calendar months
// before the next more recent run (or today's race for 前走).
TEST_P(RaceViewLayoff, BorderBetweenDistantRuns)
{
    TBachu runner = BaseRunner();
    runner.runDates = GetParam().runDates;
    const RaceView view = BuildRaceView(MakeRace({runner}), {}, {});
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(HasLayoffBorder(view, 0, ColRun1 + k), GetParam().borders[k]) << "run " << k;
    // Columns before the first run column never carry the border.
    for (int c = 0; c < ColRun1; ++c)
        EXPECT_FALSE(HasLayoffBorder(view, 0, c));
}

// Jan 3 to May 3 is four months, so 前走 gets the border. Dec 1 to Apr 1 marks 2走前. Nov 3 to Feb 3
// is exactly three months and gets none, while Aug 2 to Nov 3 goes one day past three months and
// marks 3走前. Undated runs never get a border.
INSTANTIATE_TEST_SUITE_P(
    Dates, RaceViewLayoff,
    ::testing::Values(
        LayoffCase{"LastRunFourMonthsAgo", {Date{2009y, January, 3d}, Date{2008y, December, 20d}, Date{2008y, December, 1d}}, {true, false, false}},
        LayoffCase{"SecondRunFourMonthsBeforeLast", {Date{2009y, April, 1d}, Date{2008y, December, 1d}, Date{2008y, November, 1d}}, {false, true, false}},
        LayoffCase{"ExactlyThreeMonthsIsNoLayoff", {Date{2009y, February, 3d}, Date{2008y, November, 3d}, Date{2008y, August, 2d}}, {false, false, true}},
        LayoffCase{"UndatedRunsHaveNoBorder", {Date{}, Date{}, Date{}}, {false, false, false}}),
    [](const auto& info) { return info.param.name; });

// ---- Sorting ---------------------------------------------------------------------------------

namespace {

// Four runners with distinct weights, popularities (compared as numbers: 10 after 9), totals
// (horses 1 and 3 tie) and types; horse 3 is pick 1.
struct SortFixture {
    ComputedRace race;
    RaceMarks marks;
    SortFixture()
    {
        // Per horse 1 to 4: weights 57, 55, 54, 56; popularity 10, 1, 9, 2; totals 13, 9, 13, 0;
        // types SS, D, S, none; picks 2, 3, 1, none.
        std::vector<TBachu> r(4, BaseRunner());
        const std::array<std::string, 4> weights{"57.0", "55.0", "54.0", "56.0"};
        const std::array<int, 4> popularity{10, 1, 9, 2};
        for (size_t k = 0; k < 4; ++k) {
            r[k].weight = weights[k];
            r[k].popularity = popularity[k];
        }
        r[1].winPoints = 4.0;
        r[1].recoveryPoints = 5.0;
        r[1].totalPoints = 9.0;
        r[1].type = "D";
        r[2].winPoints = 7.0;
        r[2].recoveryPoints = 6.0;
        r[2].type = "S";
        // Horse 4 has all points zero and no type or style, so it sorts last under every
        // descending key.
        r[3].winPoints = r[3].recoveryPoints = r[3].totalPoints = 0;
        r[3].type = r[3].style = "";
        race = MakeRace(r);
        marks.runners = {Mark("○", 2), Mark("△", 3), Mark("◎", 1), {}};
    }
};

}  // namespace

struct ClickCase {
    std::string name;
    // clicks are the Grid1 columns clicked in turn; key is the saved key afterwards, markedColumn
    // the expected sortedColumn, and order the horse numbers from the top row down.
    std::vector<int> clicks;  // Grid1 columns clicked in turn
    int key;
    int markedColumn;
    bool ascending;
    std::vector<int> order;
};

class RaceViewHeaderClick : public ::testing::TestWithParam<ClickCase> {};

// Header clicks choose the key, mark its column, and move whole rows into the key's order.
TEST_P(RaceViewHeaderClick, SortsByTheClickedKey)
{
    const SortFixture f;
    const RaceView original = BuildRaceView(f.race, f.marks, {});
    RaceView view = original;
    // Starts from the horse-number key, as a fresh view would; ClickHeader updates both the view
    // and this key.
    int key = HorseNumberKey;
    for (int column : GetParam().clicks)
        ClickHeader(view, key, column);
    EXPECT_EQ(key, GetParam().key);
    EXPECT_EQ(view.sortedColumn, GetParam().markedColumn);
    EXPECT_EQ(view.sortAscending, GetParam().ascending);
    EXPECT_EQ(HorseOrder(view), GetParam().order);
    for (size_t r = 0; r < view.rows.size(); ++r) {
        // Index horse - 1 works because MakeRace numbered the unsorted rows 1, 2, 3, 4 in order.
        const int horse = GetParam().order[r];
        EXPECT_EQ(view.rows[r].cells, original.rows[horse - 1].cells) << "row " << r;
        EXPECT_EQ(view.rows[r].typeBadge, original.rows[horse - 1].typeBadge);
        EXPECT_EQ(view.kurai[r], original.kurai[horse - 1]) << "row " << r;
    }
}

// Traced from the fixture: popularity 1, 2, 9, 10 gives 2, 4, 3, 1 (10 after 9, compared as
// numbers). Totals 13, 13, 9, 0 give 1, 3, 2, 4 with the tie kept in horse order, even after a
// popularity sort. Weights 57, 56, 55, 54 give 1, 4, 2, 3. Picks 1, 2, 3, none give 3, 1, 2, 4.
// Type ranks SS, S, D, none the same way as the badges 3, 2, 0, -1.
INSTANTIATE_TEST_SUITE_P(
    Clicks, RaceViewHeaderClick,
    ::testing::Values(
        ClickCase{"PopularityAscending", {ColPopularity}, 5, ColPopularity, true, {2, 4, 3, 1}},
        ClickCase{"PopularityTwiceReturnsToHorseOrder", {ColPopularity, ColPopularity}, 2, ColHorse, true, {1, 2, 3, 4}},
        ClickCase{"TotalDescendingTiesInHorseOrder", {ColTotal}, 6, ColTotal, false, {1, 3, 2, 4}},
        ClickCase{"TotalAfterPopularityStillTiesInHorseOrder", {ColPopularity, ColTotal}, 6, ColTotal, false, {1, 3, 2, 4}},
        ClickCase{"NameSortsHeaviestFirst", {ColName}, 3, ColName, false, {1, 4, 2, 3}},
        ClickCase{"MarkByPickPosition", {ColMark}, 0, ColMark, true, {3, 1, 2, 4}},
        ClickCase{"TypeDescending", {ColType}, 4, ColType, false, {1, 3, 2, 4}},
        ClickCase{"WinDescending", {ColWin}, 7, ColWin, false, {3, 1, 2, 4}},
        ClickCase{"RecoveryDescending", {ColRecovery}, 8, ColRecovery, false, {1, 3, 2, 4}},
        ClickCase{"HorseColumnAlwaysHorseOrder", {ColTotal, ColHorse, ColHorse}, 2, ColHorse, true, {1, 2, 3, 4}},
        ClickCase{"FrameDoesNothing", {ColFrame}, 2, ColHorse, true, {1, 2, 3, 4}},
        ClickCase{"PatternAndPastRunsDoNothing", {ColTotal, ColPattern, ColRun1, ColRun2, ColRun3}, 6, ColTotal, false, {1, 3, 2, 4}}),
    [](const auto& info) { return info.param.name; });

// The saved key is applied to the next race: key 2 only marks column 2, another key sorts.
TEST(RaceViewSort, SavedKeyAppliesToTheNextRace)
{
    const SortFixture f;
    RaceView view = BuildRaceView(f.race, f.marks, {});
    // Key 6 sorts by total exactly as a click would: 1, 3, 2, 4.
    ApplySavedSortKey(view, 6);
    EXPECT_EQ(view.sortedColumn, ColTotal);
    EXPECT_EQ(HorseOrder(view), (std::vector<int>{1, 3, 2, 4}));
    RaceView plain = BuildRaceView(f.race, f.marks, {});
    plain.sortedColumn = ColTotal;
    // The horse-number key only resets the marked column to ColHorse and the ascending flag; the
    // rows are already in horse order.
    ApplySavedSortKey(plain, HorseNumberKey);
    EXPECT_EQ(plain.sortedColumn, ColHorse);
    EXPECT_TRUE(plain.sortAscending);
    EXPECT_EQ(HorseOrder(plain), (std::vector<int>{1, 2, 3, 4}));
}

// The click rule alone: which columns sort, and clicking the current key's column goes back to 2.
TEST(RaceViewSort, ClickRule)
{
    // Clicking the column of the current key (total with key 6, or mark with key 0) returns to key
    // 2; clicking the horse column always gives key 2.
    EXPECT_EQ(SortKeyAfterClick(2, ColTotal), 6);
    EXPECT_EQ(SortKeyAfterClick(6, ColTotal), 2);
    EXPECT_EQ(SortKeyAfterClick(0, ColMark), 2);
    EXPECT_EQ(SortKeyAfterClick(6, ColWin), 7);
    EXPECT_EQ(SortKeyAfterClick(2, ColHorse), 2);
    // Frame, pattern and the run columns give no key, and so do -1 and 13.
    for (int c : std::initializer_list<int>{ColFrame, ColPattern, ColRun1, ColRun2, ColRun3, -1, 13})
        EXPECT_EQ(SortKeyAfterClick(6, c), std::nullopt) << "column " << c;
}

// A rebuilt view (new ranking, new marks) keeps the rows where the user sees them.
TEST(RaceViewSort, RebuildKeepsRowOrder)
{
    SortFixture f;
    RaceView onScreen = BuildRaceView(f.race, f.marks, {});
    // The screen order is 2, 4, 3, 1.
    SortByKey(onScreen, 5);
    // After this change, horse 1 would sort first by popularity, so an unchanged order shows that
    // KeepRowOrder copies the screen order rather than sorting again.
    f.race.runners[0].popularity = 1;
    RaceView rebuilt = BuildRaceView(f.race, f.marks, {});
    KeepRowOrder(rebuilt, onScreen);
    EXPECT_EQ(HorseOrder(rebuilt), HorseOrder(onScreen));
    EXPECT_EQ(rebuilt.sortedColumn, ColPopularity);
    // Row 3 is still horse 1, but its cells and kurai row come from the new build.
    EXPECT_EQ(rebuilt.rows[3].cells[ColPopularity], CentredCell("1位"));
    EXPECT_EQ(rebuilt.kurai[3][4], "1");
}

// ---- Manual popularity input -----------------------------------------------------------------

// In manual mode the popularity step (a loaded ranking, or the forecast ranks kept) writes the
// ordinary popularity text; only picks write the manual literal. Picks are read back per horse
// whatever the row order, and nothing counts as complete while a cell is empty.
TEST(RaceViewManual, ChoicesAreReadBackByHorse)
{
    SortFixture f;
    // Horse 4 has no rank, so its popularity cell starts empty and the ranking is incomplete.
    f.race.runners[3].popularity = 0;
    RaceView view = BuildRaceView(f.race, f.marks, {.manualPopularity = true});
    EXPECT_EQ(view.rows[0].cells[ColPopularity], "<BR><P ALIGN=\"center\">10位</P>");
    EXPECT_EQ(view.rows[3].cells[ColPopularity], "");
    EXPECT_FALSE(AllPopularitiesEntered(view));

    // Key 5 puts the empty popularity first.
    SortByKey(view, 5);  // horse 4 (no rank) first, then 2, 3, 1
    ASSERT_EQ(HorseOrder(view), (std::vector<int>{4, 2, 3, 1}));
    const auto choices = PopularityChoices(4);
    // One empty choice followed by one rank per runner; the empty choice clears a pick.
    EXPECT_EQ(choices, (std::vector<std::string>{"", "1位", "2位", "3位", "4位"}));
    // Row 0 is horse 4 and row 3 is horse 1, so the picks land by row while they are read back by
    // horse.
    ChoosePopularity(view, 0, choices[4]);
    ChoosePopularity(view, 3, choices[2]);
    EXPECT_EQ(view.rows[0].cells[ColPopularity], "<BR><P Align=\"center\">4位</p>");
    EXPECT_TRUE(AllPopularitiesEntered(view));
    // Indexed by horse number 1 to 4: horse 1 picked 2, horse 2 keeps 1, horse 3 keeps 9, and
    // horse 4 picked 4.
    EXPECT_EQ(EnteredPopularities(view), (std::vector<int>{2, 1, 9, 4}));
    ChoosePopularity(view, 1, choices[0]);
    EXPECT_FALSE(AllPopularitiesEntered(view));
}

// ---- Hidden grids, widths, window fit, dump ---------------------------------------------------

// grdKurai holds the key values of each runner in the row order of Grid1; badges are TypeCode.
TEST(RaceViewGrids, KuraiRows)
{
    const SortFixture f;
    const RaceView view = BuildRaceView(f.race, f.marks, {});
    // Fields in order: horse, pick, weight, badge, popularity, total, win, recovery, kept in
    // Grid1's row order.
    EXPECT_EQ(view.kurai[0], (KuraiRow{"1", "2", "57.0", "3", "10", "13.0", "5.0", "8.0"}));
    EXPECT_EQ(view.kurai[1], (KuraiRow{"2", "3", "55.0", "0", "1", "9.0", "4.0", "5.0"}));
    std::vector<int> badges;
    for (const auto& row : view.rows)
        badges.push_back(row.typeBadge);
    EXPECT_EQ(badges, (std::vector<int>{3, 0, 2, -1}));
}

// grdHtml rows: the two-byte mark, frame 0 when missing, full-width pattern, and no type or points
// without a loaded course table.
TEST(RaceViewGrids, NewsletterRows)
{
    TBachu a = BaseRunner();
    // The half-width track text must come out as full-width トラック in column 6.
    a.pattern = "別ﾄﾗｯｸ";
    TBachu b = BaseRunner();
    b.style = "";
    b.popularity = 0;
    ComputedRace race = MakeRace({a, b});
    race.cards[1].frameNumber = "";
    RaceMarks marks;
    // The bomb mark "●~" is reduced to "●" in the newsletter's first column.
    marks.runners = {Mark("●~", 2, true), {}};
    const TextTable grid = BuildNewsletterGrid(race, marks);
    ASSERT_EQ(grid.size(), 2u);
    const std::vector<std::string> first{
        "<P ALIGN=\"center\">●</P>",
        "<P ALIGN=\"center\">1</P>",
        "<P ALIGN=\"right\">1</P>",
        "ホースネーム",
        "<P ALIGN=\"center\">56.0</P>",
        "騎手",
        "<font color=\"#FF3333\">逃げ</font>・別トラック",
        "<P ALIGN=\"center\"><font color=\"#009900\"><B>ＳＳ</B></P>",
        "<P ALIGN=\"right\">3位</P>",
        "<P ALIGN=\"right\"><font color=\"#663399\">5.0</font></P>",
        "<P ALIGN=\"right\"><font color=\"#006600\">8.0</font></P>",
        "<P ALIGN=\"right\"><font color=\"#FF0000\"><B>13.0</B></font></P>",
    };
    EXPECT_EQ(grid[0], first);
    EXPECT_EQ(grid[1][0], "");
    // An empty frame number is written as 0 here, while Grid1 gives it the default colour.
    EXPECT_EQ(grid[1][1], "<P ALIGN=\"center\">0</P>");
    EXPECT_EQ(grid[1][6], "短縮");
    EXPECT_EQ(grid[1][8], "");

    // Without a loaded course table, the type (column 7) and the three point columns are blanked,
    // but the popularity in column 8 stays.
    race.courseTable.loaded = false;
    const TextTable unloaded = BuildNewsletterGrid(race, marks);
    for (int c : {7, 9, 10, 11})
        EXPECT_EQ(unloaded[0][c], "") << "column " << c;
    EXPECT_EQ(unloaded[0][8], "<P ALIGN=\"right\">3位</P>");
}

// Widths, hints and the window size follow their tables; 3走前 is 0 wide while hidden.
TEST(RaceViewGrids, WidthsHintsAndWindowFit)
{
    EXPECT_EQ(Grid1ColumnWidth(ColRun3, false), 0);
    // 217 is also the gap between the two window widths below (1154 - 937).
    EXPECT_EQ(Grid1ColumnWidth(ColRun3, true), 217);
    EXPECT_EQ(Grid1ColumnWidth(ColName, false), 118);
    EXPECT_EQ(Grid1Columns[ColName].header, "馬　名");
    EXPECT_EQ(Grid1Columns[ColTotal].hint, "合計ポイントでソート");
    EXPECT_EQ(Grid1Columns[ColFrame].hint, "");
    // The third argument false gives no fit at all; the second argument true adds the 3走前 width to
    // the narrow 937.
    EXPECT_EQ(FitWindowToRace(16, false, true), (WindowSize{937, 853}));
    EXPECT_EQ(FitWindowToRace(16, true, true), (WindowSize{1154, 853}));
    EXPECT_EQ(FitWindowToRace(16, true, false), std::nullopt);
    // The narrow fit widens for long bet lists, up to the 3走前 width; the wide fit never moves.
    EXPECT_EQ(FitWindowToRace(16, false, true, 900), (WindowSize{937, 853}));
    // A requested width below 937 keeps 937, one between the two widths is used as given, and one
    // above 1154 is capped at 1154.
    EXPECT_EQ(FitWindowToRace(16, false, true, 1050), (WindowSize{1050, 853}));
    EXPECT_EQ(FitWindowToRace(16, false, true, 1300), (WindowSize{1154, 853}));
    EXPECT_EQ(FitWindowToRace(16, true, true, 1300), (WindowSize{1154, 853}));
}

// grdOdds lists horse, odds text and rank; the dump shows the header and one line per row.
TEST(RaceViewGrids, OddsTableAndDump)
{
    ComputedRace race = MakeRace({BaseRunner(), BaseRunner()});
    // Each entry is horse, odds text and rank; OddsTable turns them into text rows in the given
    // order.
    race.odds = {{2, "00035", 1}, {1, "00050", 2}};
    EXPECT_EQ(OddsTable(race), (TextTable{{"2", "00035", "1"}, {"1", "00050", "2"}}));
    const std::string dump = DumpRaceView(BuildRaceView(race, {}, {}));
    EXPECT_TRUE(dump.starts_with("印 | 枠 | 馬 | 馬　名 | 展開パターン"));
    EXPECT_NE(dump.find("\n | <BR><P ALIGN=\"center\">1</P> | <BR><P ALIGN=\"center\">1</P> | "), std::string::npos);
    EXPECT_NE(dump.find("\n | <BR><P ALIGN=\"center\">1</P> | <BR><P ALIGN=\"center\">2</P> | "), std::string::npos);
    // One header line and one line per row, each ending in a newline: 3 for two runners.
    EXPECT_EQ(std::ranges::count(dump, '\n'), 3);
}

// A rebuild within manual mode (new marks) keeps the user's picks, even an incomplete ranking;
// a rebuild after the mode changed shows the popularity step's ranks.
TEST(RaceViewManual, RebuildKeepsPicksOnlyWithinManualMode)
{
    const SortFixture f;
    const RaceModes manual{.manualPopularity = true};
    RaceView onScreen = BuildRaceView(f.race, f.marks, manual);
    // Picks are entered by row, so row 0 is horse 2 and row 1 is horse 4.
    SortByKey(onScreen, 5);  // horses 2, 4, 3, 1
    ChoosePopularity(onScreen, 0, "3位");
    ChoosePopularity(onScreen, 1, "");

    RaceView rebuilt = BuildRaceView(f.race, f.marks, manual);
    KeepRowOrder(rebuilt, onScreen);
    EXPECT_EQ(rebuilt.rows[0].cells[ColPopularity], ManualPopularityCell("3位"));
    EXPECT_EQ(rebuilt.rows[1].cells[ColPopularity], "");
    // Horse 3 had no pick, so it keeps the forecast rank from the popularity step.
    EXPECT_EQ(rebuilt.rows[2].cells[ColPopularity], CentredCell("9位"));

    RaceView switchedOff = BuildRaceView(f.race, f.marks, {});
    KeepRowOrder(switchedOff, onScreen);
    // With manual mode off, the picks are dropped and the forecast ranks return: horse 2 is 1位 and
    // horse 4 is 2位.
    EXPECT_EQ(switchedOff.rows[0].cells[ColPopularity], CentredCell("1位"));
    EXPECT_EQ(switchedOff.rows[1].cells[ColPopularity], CentredCell("2位"));

    const RaceView forecast = BuildRaceView(f.race, f.marks, {});
    RaceView switchedOn = BuildRaceView(f.race, f.marks, manual);
    // The view kept on screen was a forecast view, so turning manual mode on shows the forecast
    // ranks, not the manual literal.
    KeepRowOrder(switchedOn, forecast);
    EXPECT_EQ(switchedOn.rows[0].cells[ColPopularity], CentredCell("10位"));
}
