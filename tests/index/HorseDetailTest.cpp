#include "index/HorseDetail.h"

#include "RunnerFixture.h"

#include <gtest/gtest.h>

using namespace marovel;
using marovel::testing::FieldValues;
using marovel::testing::HorseLineBuilder;
namespace p = layout::past;
namespace h = layout::horse;

namespace {

// Prize money, running-style counts and records of an ordinary horse.
const FieldValues& ordinaryHorse()
{
    static const FieldValues values = {
        {h::PrizePartOne, "0012000000"}, {h::PrizePartTwo, "0000340000"}, {h::MainPrize, "0000009999"},
        {h::StyleFront, "02"}, {h::StyleStalker, "05"}, {h::StyleMidfield, "01"}, {h::StyleCloser, "00"},
        {h::Trainer, "調教太郎"}, {h::TrainerBaseCode, "51"}, {h::Sire, "サイアー  "}, {h::BreedingAreaCode, "   "},
        {h::CareerWins, "003"}, {h::CareerSeconds, "002"}, {h::CareerThirds, "001"}, {h::CareerUnplaced, "010"},
    };
    return values;
}

// A race of two runners on a race day; horse 1 has the given line, horse 2 no runs.
struct DetailFixture {
    RaceDayData day;
    ComputedRace race;

    explicit DetailFixture(const std::string& horseLine)
    {
        day.horseLines.set(0, horseLine);
        day.horseLines.set(1, HorseLineBuilder().horse(ordinaryHorse()).line());
        race.range = {0, 2};
        race.runners.resize(2);
        race.cards.resize(2);
        race.runners[0].horseName = "アルファ";
        race.runners[1].horseName = "ベータ";
        race.cards[0].profileText = "牡4  栗毛  ";
    }

    HorseDetail detail(int horse = 1) const
    {
        auto d = BuildHorseDetail(day, race, horse);
        EXPECT_TRUE(d.has_value()) << (d ? "" : d.error().message);
        return d ? *d : HorseDetail{};
    }
};

HorseDetail detailOfRun(const FieldValues& run)
{
    return DetailFixture(HorseLineBuilder().horse(ordinaryHorse()).run(0, run).line()).detail();
}

}  // namespace

// A horse with three past runs fills the rows 3走前 to 1走前, oldest first; the ordinary run reads
// column by column as the window shows it.
TEST(HorseDetail, ThreeRunsFillTheLastThreeRows)
{
    const DetailFixture f(
        HorseLineBuilder().horse(ordinaryHorse()).run(0).run(1, {{p::CourseCode, "04"}}).run(2, {{p::CourseCode, "00"}}).line());
    const HorseDetail d = f.detail();
    EXPECT_EQ(d.cmbBamei, (std::vector<std::string>{" 1 アルファ", " 2 ベータ"}));
    EXPECT_EQ(d.grid[0], DetailRow{"5走前"});
    EXPECT_EQ(d.grid[1], DetailRow{"4走前"});
    EXPECT_EQ(d.grid[2][1], "京都26/11/15");
    EXPECT_EQ(d.grid[3][1], "東京26/11/15");
    const DetailRow expected{"1走前", "中山26/11/15", "",     "100万",  "芝1800M良", "1.47.8", "16頭", " 3人", " 2着",
                             "武豊",  "57.0",         "M35.2-34.1", " 3- 3- 2- 2　　", "", " 7番", "0.3", "ドウデュース"};
    EXPECT_EQ(d.grid[4], expected);
    EXPECT_EQ(d.rowKinds, (std::array<DetailRowKind, 5>{DetailRowKind::Ordinary, DetailRowKind::Ordinary,
                                                       DetailRowKind::Ordinary, DetailRowKind::Ordinary,
                                                       DetailRowKind::Ordinary}));
}

struct RunCase {
    const char* name;
    FieldValues run;
    int column;
    std::string expected;
    DetailRowKind kind = DetailRowKind::Ordinary;
};

class DetailRunCells : public ::testing::TestWithParam<RunCase> {};

// Cells with their own rules: stops in place of positions, the margin's sign, 998, missing times,
// the colours of local courses, runs without time and jump races.
TEST_P(DetailRunCells, CellAndRowKind)
{
    const RunCase& c = GetParam();
    const HorseDetail d = detailOfRun(c.run);
    EXPECT_EQ(d.grid[4][static_cast<size_t>(c.column)], c.expected);
    EXPECT_EQ(d.rowKinds[4], c.kind);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, DetailRunCells,
    ::testing::Values(
        RunCase{"FellShowsRakuba", {{p::FinishingPosition, "31"}}, 8, "落馬"},
        RunCase{"ExcludedPopularity", {{p::Popularity, "35"}}, 7, "除外"},
        RunCase{"WinnerMarginNegated", {{p::FinishingPosition, "01"}, {p::Margin, "002"}}, 15, "-0.2"},
        RunCase{"WinnerPlace", {{p::FinishingPosition, "01"}, {p::Margin, "002"}}, 8, " 1着"},
        RunCase{"RunnerUpMargin", {{p::FinishingPosition, "02"}, {p::Margin, "002"}}, 15, "0.2"},
        RunCase{"NoMarginCode", {{p::Margin, "998"}}, 15, "0.0"},
        RunCase{"LocalCourseDarkRed", {{p::CourseCode, "10"}}, 1, "大井26/11/15", DetailRowKind::LocalCourse},
        RunCase{"NoTimeGrey", {{p::FinishingTime, "    "}}, 15, "", DetailRowKind::NoTime},
        RunCase{"JumpRace", {{p::ObstacleFlag, "1"}, {p::Distance, "3000"}}, 4, "障3000M良", DetailRowKind::Jump},
        RunCase{"LastThreeBlank", {{p::LastThreeSeconds, "  "}, {p::LastThreeTenths, " "}}, 11, "M35.2-"},
        RunCase{"FirstHalfBlank", {{p::FirstHalfSeconds, "  "}, {p::FirstHalfTenths, " "}}, 11, "M34.1"},
        RunCase{"HandicapWeight", {{p::WeightRuleCode, "02"}, {p::BodyWeight, "486"}}, 10, "H57.0"},
        RunCase{"BodyWeight", {{p::BodyWeight, "486"}}, 13, "486k"},
        RunCase{"NoRunnerCount", {{p::RunnerCount, "00"}}, 6, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The upper panel: prize money in units of 10,000 yen, the running-style counts, the trainer with
// his centre, and the record groups summed count by count.
TEST(HorseDetail, UpperPanelTexts)
{
    FieldValues records;
    std::vector<std::string> counts(144, "00");
    // Groups 2 and 3 (turf right and left) sum into 全芝.
    const std::array<const char*, 8> turf{"01", "02", "03", "04", "10", "00", "01", "09"};
    for (size_t k = 0; k < turf.size(); ++k)
        counts[8 + k] = turf[k];
    counts[4 * 35 + 3] = "07";
    for (size_t k = 0; k < counts.size(); ++k)
        records.emplace_back(h::recordCount(static_cast<int>(k)), counts[k]);
    // The running-style counts are group 1 of the record table: set after the zeros.
    records.insert(records.end(), ordinaryHorse().begin(), ordinaryHorse().end());
    const DetailFixture f(HorseLineBuilder().horse(records).line());
    const HorseDetail d = f.detail();

    EXPECT_EQ(d.text("lblSouSyokin"), "1234万円");
    EXPECT_EQ(d.text("lblHonSyokin"), "0万円");
    EXPECT_EQ(d.text("lblKyakusitu"), "逃2 先5 差1 追0");
    EXPECT_EQ(d.text("lblChokyosi"), "調教太郎 (南)");
    EXPECT_EQ(d.text("lblTiti"), "サイアー");
    EXPECT_EQ(d.text("lblSeinen"), "牡4  栗毛  ");
    EXPECT_EQ(d.text("lbl1"), "  3  2  1 10");
    EXPECT_EQ(d.text("lbl2"), " 11  2  4 13");
    EXPECT_EQ(d.text("lbl6"), "  1  2  3  4");
    EXPECT_EQ(d.text("lbl2400d"), "  0  0  0  7");
    EXPECT_EQ(d.records.size(), 26u);  // lbl1 and the 25 group labels
}

// Ten-digit prize money beyond the range of a 32-bit integer is still shown.
TEST(HorseDetail, LargePrizeMoney)
{
    const DetailFixture f(
        HorseLineBuilder().horse(ordinaryHorse()).horse({{h::PrizePartOne, "3000000000"}, {h::PrizePartTwo, "0000050000"}}).line());
    EXPECT_EQ(f.detail().text("lblSouSyokin"), "300005万円");
}

// A bad value in a strictly read field stops the window with a message naming it.
TEST(HorseDetail, BadStrictValueFails)
{
    for (const FieldValues& bad : {FieldValues{{h::PrizePartOne, "12x"}}, FieldValues{{h::StyleFront, "a1"}}}) {
        const DetailFixture f(HorseLineBuilder().horse(ordinaryHorse()).horse(bad).line());
        const auto d = BuildHorseDetail(f.day, f.race, 1);
        ASSERT_FALSE(d.has_value());
        EXPECT_EQ(d.error().code, ErrorCode::BadValue);
        EXPECT_NE(d.error().message.find("は有効な整数ではありません。"), std::string::npos);
    }
    const DetailFixture f(HorseLineBuilder().horse(ordinaryHorse()).run(0, {{p::Month, "1a"}}).line());
    EXPECT_FALSE(BuildHorseDetail(f.day, f.race, 1).has_value());
}
