#pragma once

// The layouts of the four race-day files: every field the system reads, with its 1-based byte
// position and width. Readers, writers, tests and the sample generator all use these tables.

#include <array>
#include <string_view>

namespace marovel::layout {

struct Field {
    std::string_view name;
    int pos;    // 1-based byte position
    int width;  // bytes
};

// Race line (zyp_den1.uq2).
namespace race {
inline constexpr Field CourseCode{"course code", 1, 2};
inline constexpr Field RaceKey{"race key", 1, 22};
inline constexpr Field MeetingNumber{"meeting number", 7, 2};
inline constexpr Field MeetingDay{"day of the meeting", 9, 2};
inline constexpr Field RaceNumber{"race number", 11, 2};
inline constexpr Field Year{"year", 13, 4};
inline constexpr Field Month{"month", 17, 2};
inline constexpr Field Day{"day of month", 19, 2};
inline constexpr Field RaceDate{"race date", 13, 8};
inline constexpr Field WeekdayCode{"weekday code", 21, 2};
inline constexpr Field ObstacleFlag{"obstacle flag", 25, 1};
inline constexpr Field EditionNumber{"edition number", 26, 3};
inline constexpr Field RaceName{"race name", 29, 30};
inline constexpr Field GradeCode{"grade code", 73, 1};
inline constexpr Field WeightRuleCode{"weight rule code", 74, 2};
inline constexpr Field ConditionCode{"condition code", 94, 2};
inline constexpr Field DesignationCode{"designation code", 96, 2};
inline constexpr Field RaceKindCode{"race kind code", 98, 1};
inline constexpr Field ClassCode{"class code", 100, 5};
inline constexpr Field TurfFlag{"turf flag", 105, 1};
inline constexpr Field DirectionCode{"direction code", 106, 1};
inline constexpr Field CourseSideCode{"course side code", 107, 1};
inline constexpr Field RailPositionCode{"rail position code", 108, 1};
inline constexpr Field Distance{"distance", 109, 4};
inline constexpr Field StartTime{"start time", 332, 5};
inline constexpr Field RunnerCount{"number of runners", 337, 2};
inline constexpr Field LocalGradeFlag{"local-grade flag", 358, 1};
inline constexpr int ConvertedLength = 777;
}  // namespace race

// Entry line (zyp_den2.uq2).
namespace entry {
inline constexpr Field FrameNumber{"frame number", 23, 1};
inline constexpr Field HorseName{"horse name", 33, 18};
inline constexpr Field SexCode{"sex code", 65, 1};
inline constexpr Field Age{"age", 66, 2};
inline constexpr Field WeightCarried{"weight carried", 149, 3};  // tenths of a kilogram
inline constexpr Field ShownName{"name after the weight", 157, 12};
inline constexpr Field Jockey{"jockey", 189, 8};
inline constexpr Field Rating{"rating", 706, 3};
inline constexpr int ConvertedLength = 741;
}  // namespace entry

// Horse line (zyp_uma.uq2), without the past-run blocks.
namespace horse {
inline constexpr Field HorseName{"horse name", 8, 30};
inline constexpr Field CoatColourCode{"coat colour code", 86, 2};
inline constexpr Field BreedingAreaCode{"breeding area code", 90, 3};
inline constexpr Field HorseMarkCode{"horse mark code", 93, 2};
inline constexpr Field Sire{"sire", 105, 34};
inline constexpr Field Dam{"dam", 146, 34};
inline constexpr Field DamSire{"dam's sire", 187, 34};
inline constexpr Field DamDam{"dam's dam", 228, 34};
inline constexpr Field Owner{"owner", 344, 40};
inline constexpr Field Breeder{"breeder", 464, 20};
inline constexpr Field Trainer{"trainer", 526, 8};
inline constexpr Field TrainerBaseCode{"training centre code", 534, 2};
inline constexpr Field MainPrize{"main prize money", 570, 10};
inline constexpr Field PrizePartOne{"prize money part one", 580, 10};
inline constexpr Field PrizePartTwo{"prize money part two", 610, 10};
inline constexpr Field CareerWins{"career wins", 633, 3};
inline constexpr Field CareerSeconds{"career seconds", 636, 3};
inline constexpr Field CareerThirds{"career thirds", 639, 3};
inline constexpr Field CareerUnplaced{"career unplaced", 642, 3};
inline constexpr int RecordTablePos = 657;     // 144 two-digit counts in 36 groups of four
inline constexpr int RecordTableGroups = 36;
inline constexpr int RecordCountWidth = 2;
// The running-style counts are the record table's second group.
inline constexpr Field StyleFront{"running-style count 逃", 665, 2};
inline constexpr Field StyleStalker{"running-style count 先", 667, 2};
inline constexpr Field StyleMidfield{"running-style count 差", 669, 2};
inline constexpr Field StyleCloser{"running-style count 追", 671, 2};
inline constexpr int PastRunPos = 1065;     // block 0; block j starts 590 × j later
inline constexpr int PastRunSize = 590;
inline constexpr int PastRunCount = 5;
inline constexpr int Length = PastRunPos - 1 + PastRunSize * PastRunCount;  // 4,014 bytes

// The record table count k (0..143) as a field.
constexpr Field recordCount(int k) { return {"record table count", RecordTablePos + RecordCountWidth * k, RecordCountWidth}; }
}  // namespace horse

// One past-run block of the horse line. Positions are those of block 0; use pastRun(field, j).
namespace past {
inline constexpr Field CourseCode{"course code", 1065, 2};
inline constexpr Field Date{"date", 1077, 8};
inline constexpr Field Year2{"two-digit year", 1079, 2};
inline constexpr Field Month{"month", 1081, 2};
inline constexpr Field Day{"day", 1083, 2};
inline constexpr Field ObstacleFlag{"obstacle flag", 1090, 1};
inline constexpr Field RaceName{"race name", 1124, 14};
inline constexpr Field GradeCode{"grade code", 1138, 1};
inline constexpr Field WeightRuleCode{"weight rule code", 1139, 2};
inline constexpr Field ClassCode{"class code", 1165, 5};
inline constexpr Field TurfFlag{"turf flag", 1180, 1};
inline constexpr Field CourseSideCode{"course side code", 1182, 1};
inline constexpr Field RailPositionCode{"rail position code", 1183, 1};
inline constexpr Field Distance{"distance", 1184, 4};
inline constexpr Field RunnerCount{"number of runners", 1188, 2};
inline constexpr Field PaceCode{"pace code", 1192, 1};
inline constexpr Field GoingCode{"going code", 1194, 1};
inline constexpr Field HorseNumber{"horse number", 1217, 2};
inline constexpr Field WeightKg{"weight carried kg", 1307, 2};
inline constexpr Field WeightTenths{"weight carried tenths", 1309, 1};
inline constexpr Field BodyWeight{"body weight", 1310, 3};
inline constexpr Field Jockey{"jockey", 1356, 8};
inline constexpr Field Popularity{"popularity", 1424, 2};
inline constexpr Field FinishingPosition{"finishing position", 1431, 2};
inline constexpr Field FinishingTime{"finishing time", 1439, 4};  // m ss t
inline constexpr Field Margin{"margin", 1446, 3};                 // tenths; 998 or blank: none
inline constexpr Field FirstHalfSeconds{"first-half seconds", 1449, 2};
inline constexpr Field FirstHalfTenths{"first-half tenths", 1451, 1};
inline constexpr Field LastThreeSeconds{"last-three-furlong seconds", 1452, 2};
inline constexpr Field LastThreeTenths{"last-three-furlong tenths", 1454, 1};
inline constexpr Field Corner1{"corner 1", 1455, 2};
inline constexpr Field Corner2{"corner 2", 1457, 2};
inline constexpr Field Corner3{"corner 3", 1459, 2};
inline constexpr Field Corner4{"corner 4", 1461, 2};
inline constexpr Field StraightPosition{"position in the home straight", 1463, 1};
inline constexpr Field OtherHorse{"the other horse", 1581, 30};

// The same field in block j (0 = most recent).
constexpr Field inBlock(Field f, int j) { return {f.name, f.pos + horse::PastRunSize * j, f.width}; }
}  // namespace past

// Odds line (zyp_ods.uq2).
namespace odds {
inline constexpr Field RaceKey{"race key", 1, 22};
inline constexpr int Length = 1502;
inline constexpr int MaxHorses = 18;
// Forecast win odds of horse number n (1..18).
constexpr Field winOdds(int n) { return {"forecast win odds", 162 + 5 * (n - 1), 5}; }
}  // namespace odds

// The flat-rate layouts: each common-layout line is these byte ranges of the flat-rate line joined
// in order. A range with first == 0 stands for one inserted half-width space.
struct Range {
    int first;  // 1-based, inclusive
    int last;   // inclusive
};
inline constexpr std::array<Range, 5> FlatRateRaceRanges{{{1, 73}, {75, 350}, {419, 426}, {74, 74}, {428, 846}}};
inline constexpr std::array<Range, 5> FlatRateEntryRanges{{{1, 255}, {257, 694}, {728, 742}, {844, 855}, {856, 876}}};
inline constexpr std::array<Range, 4> FlatRateOddsRanges{{{1, 73}, {75, 161}, {0, 0}, {162, 1502}}};

}  // namespace marovel::layout
