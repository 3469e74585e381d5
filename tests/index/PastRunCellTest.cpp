/*
 * Tests that BuildPastRunCell turns one past run of a builder-made horse line into the exact
 * HTML-like cell text. One test pins the whole cell for the builder's default run. A parameterised
 * suite overrides a few fields of that run and checks only that one expected fragment appears
 * somewhere in the cell. The cellOf helper reads the run at index 0 of the builder's line, with
 * surface 1 and a valid run unless a case says otherwise.
 */
#include "index/PastRunCell.h"

#include "RunnerFixture.h"

#include <gtest/gtest.h>

using namespace marovel;
using marovel::testing::HorseLineBuilder;
namespace p = layout::past;

namespace {

// Always builds from run index 0, so a case must put its overrides on run 0 for them to show.
std::string cellOf(const HorseLineBuilder& b, bool valid = true, int surface = 1)
{
    return BuildPastRunCell(PastRun(b.line(), 0), surface, valid);
}

}  // namespace

// A complete cell, piece by piece, for an ordinary valid run.
TEST(PastRunCell, OrdinaryRunIsByteExact)
{
    // With no overrides, run 0 carries the builder's default fields, so this literal also pins
    // those defaults that the piece cases below change one at a time.
    const std::string cell = cellOf(HorseLineBuilder().run(0));
    EXPECT_EQ(cell,
              "中11/15 100万      武豊57.0     3人<BR>"
              "芝18外B    1478  2着 ﾄﾞｳﾃﾞｭｰｽ(0.3)<BR>"
              "M前35.2後34.1[<font color=\"#FF0000\"> 3- 3- 2-<B> 2</B></font>] 16ﾄ  7ｹﾞ");
}

// The name becomes the test name through the lambda at the end of the instantiation; fields
// override run 0's defaults; valid is passed to cellOf; expectedPart is a substring, not the whole
// cell.
struct CellCase {
    const char* name;
    marovel::testing::FieldValues fields;
    bool valid;
    std::string expectedPart;
};

class PastRunCellPieces : public ::testing::TestWithParam<CellCase> {};

// Each piece of the cell follows its rule (course letter, race label, finish, margin, corners).
TEST_P(PastRunCellPieces, ContainsExpectedPiece)
{
    const CellCase& c = GetParam();
    HorseLineBuilder b;
    b.run(0, c.fields);
    // The check uses find, so the piece may sit anywhere in the cell; on failure the whole cell is
    // streamed so the mismatch can be read against the expected piece.
    EXPECT_NE(cellOf(b, c.valid).find(c.expectedPart), std::string::npos) << cellOf(b, c.valid);
}

// Read each case against the default cell: the default run finishes 2着 with (0.3), so a winner
// with margin 002 shows (-0.2), and 998 or a blank margin drops the bracket. An invalid run shows
// its corners in plain brackets without the red font or bold.
INSTANTIATE_TEST_SUITE_P(
    Cases, PastRunCellPieces,
    ::testing::Values(
        CellCase{"ChukyoIsNa", {{p::CourseCode, "02"}}, true, "名11/15"},
        CellCase{"NamedCentralRace", {{p::RaceName, "ＮＨＫマイル"}, {p::ClassCode, "05000"}}, true, " ＮＨＫ500 "},
        CellCase{"UnnamedPrizeClass", {{p::ClassCode, "05000"}}, true, " 500万     "},
        CellCase{"NamedLocalRace", {{p::CourseCode, "10"}, {p::RaceName, "ＮＨＫマイル"}, {p::ClassCode, "05000"}}, false, " ＮＨＫ     "},
        CellCase{"Unraced", {{p::ClassCode, "00002"}}, true, " 未出走    "},
        CellCase{"OpenGradeOne", {{p::ClassCode, "00004"}, {p::GradeCode, "0"}}, true, " G1        "},
        CellCase{"WinnerMarginNegative", {{p::FinishingPosition, "01"}, {p::Margin, "002"}}, true, " 1着 ﾄﾞｳﾃﾞｭｰｽ(-0.2)<BR>"},
        CellCase{"ThirdMargin", {{p::FinishingPosition, "03"}, {p::Margin, "005"}}, true, " 3着 ﾄﾞｳﾃﾞｭｰｽ(0.5)<BR>"},
        CellCase{"Margin998Hidden", {{p::Margin, "998"}}, true, "ﾄﾞｳﾃﾞｭｰｽ<BR>"},
        CellCase{"BlankMarginHidden", {{p::Margin, "   "}}, true, "ﾄﾞｳﾃﾞｭｰｽ<BR>"},
        CellCase{"NoFinish", {{p::FinishingPosition, "00"}}, false, " --着 "},
        CellCase{"NoPopularity", {{p::Popularity, "00"}}, true, " --人<BR>"},
        CellCase{"Handicap", {{p::WeightRuleCode, "02"}}, true, "武豊H57.0   "},
        CellCase{"StopAtThirdCorner", {{p::Corner3, "33"}}, true, " 3- 3-止<B> 2</B>"},
        CellCase{"BlankAndBoldCorners", {{p::Corner1, "00"}, {p::Corner2, "05"}, {p::Corner3, "03"}, {p::Corner4, "02"}}, true,
                 "[<font color=\"#FF0000\">    5- 3-<B> 2</B></font>]"},
        CellCase{"CircledCorners", {{p::Corner1, "43"}, {p::Corner2, "44"}, {p::Corner3, "42"}, {p::Corner4, "41"}}, true,
                 "③-④-②-<B>①</B>"},
        CellCase{"InvalidRunPlainBrackets", {}, false, "[ 3- 3- 2- 2] 16ﾄ"},
        CellCase{"NoCornersInvalid", {{p::Corner1, "  "}, {p::Corner2, "  "}, {p::Corner3, "  "}, {p::Corner4, "  "}}, false,
                 "M前35.2後34.1              16ﾄ"},
        CellCase{"NoSectionals", {{p::FirstHalfSeconds, "  "}, {p::FirstHalfTenths, " "}, {p::LastThreeSeconds, "  "}, {p::LastThreeTenths, " "}},
                 true, "M前--.-後--.-["},
        CellCase{"NoTime", {{p::FinishingTime, "    "}}, true, " ----  2着"},
        CellCase{"NoRunnersNoNumber", {{p::RunnerCount, "00"}, {p::HorseNumber, "00"}}, true, "] --ﾄ --ｹﾞ"}),
    [](const auto& info) { return std::string(info.param.name); });
