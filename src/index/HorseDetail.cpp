/*
 * Builds the detail view of one runner from the race-day records. The view holds a list of every
 * runner for the horse selector, a panel of labelled profile texts, career record lines, and a
 * grid of past runs formatted into seventeen columns, with a kind for each row that picks its
 * colour. Prize money, style counts and run dates are read strictly, and any failure stops the
 * whole build with its error; the record counts are read with the lenient integer call. Panel and
 * record labels are kept by name, so HorseDetail::text and DetailRecordCaption can find them
 * later.
 */
#include "index/HorseDetail.h"

#include "racedata/Cp932.h"
#include "racedata/Numbers.h"
#include "racedata/ZypHen.h"

#include <utility>

namespace marovel {
namespace horse = layout::horse;
namespace past = layout::past;
using namespace ZypHen;

// The column order is the index order of the DetailRow that pastRunRow fills: 0 the run header, 1
// the date, 5 the time, 8 the finish, 16 the other horse.
const std::array<DetailColumn, DetailGridColumns> DetailColumns{{
    {"", 41, false},          {"開催日", 80, false},    {"レース", 84, false},       {"条件", 56, false},
    {"距離", 68, false},      {"タイム", 43, true},     {"頭数", 36, true},          {"人気", 34, true},
    {"着順", 34, true},       {"騎手", 46, false},      {"斤量", 36, true},          {"ペース/F", 64, true},
    {"通過順位", 60, true},   {"体重　", 34, true},     {"馬番　", 34, true},        {"着差　", 34, true},
    {"1（2）着馬", 112, false},
}};

namespace {

// A record label and the groups of the record table it sums.
struct RecordGroups {
    std::string_view name;
    std::string_view caption;
    // Group g covers record counts 4g to 4g + 3, summed as firsts, seconds, thirds and unplaced;
    // lbl2 sums groups 2 and 3, which are counts 8 to 15.
    std::vector<int> groups;
};

const std::vector<RecordGroups>& recordLabels()
{
    // This order is the order of the record lines after lbl1. lbl1 is absent here because it is
    // built from the career fields, not from groups.
    static const std::vector<RecordGroups> labels{
        {"lbl2", "全芝", {2, 3}},          {"lbl3", "全ダート", {4, 5}},      {"lbl4", "芝重", {10, 11}},
        {"lbl5", "ダート重", {14, 15}},    {"lbl6", "芝右回り", {2}},         {"lbl7", "芝左回り", {3}},
        {"lbl8", "ダート右回り", {4}},     {"lbl9", "ダート左回り", {5}},     {"lbl10", "直線成績", {6}},
        {"lbl1000", "芝～1000m", {20}},    {"lbl1200", "芝～1200m", {21}},    {"lbl1400", "芝～1400m", {22}},
        {"lbl1600", "芝～1600m", {23}},    {"lbl1800", "芝～1800m", {24}},    {"lbl2000", "芝～2000m", {25}},
        {"lbl2200", "芝～2200m", {26}},    {"lbl2400", "芝2201m～", {27}},    {"lbl1000d", "ダ～1000m", {28}},
        {"lbl1200d", "ダ～1200m", {29}},   {"lbl1400d", "ダ～1400m", {30}},   {"lbl1600d", "ダ～1600m", {31}},
        {"lbl1800d", "ダ～1800m", {32}},   {"lbl2000d", "ダ～2000m", {33}},   {"lbl2200d", "ダ～2200m", {34}},
        {"lbl2400d", "ダ2201m～", {35}},
    };
    return labels;
}

constexpr std::array<std::string_view, DetailGridRows> rowHeaders{"5走前", "4走前", "3走前", "2走前", "1走前"};

// An empty field also counts as blank, since it holds no character other than a space.
bool blank(std::string_view raw) { return raw.find_first_not_of(' ') == std::string_view::npos; }

// Yen with the last four digits dropped, + "万円"; "0万円" when nothing is left.
std::string tenThousandYen(long long yen)
{
    // Example: 12345678 yen gives "1234万円"; 9999 leaves nothing and gives "0万円".
    const std::string shown = DropLast(std::to_string(yen), 4);
    return (shown.empty() ? "0" : shown) + "万円";
}

// The parts are summed as strict 64-bit integers; the first part that does not parse stops the sum
// and returns its error.
Result<long long> prizeMoney(const RecordView& line, std::initializer_list<layout::Field> parts)
{
    long long sum = 0;
    for (const layout::Field& f : parts) {
        const auto value = StrictInt64(line.text(f));
        if (!value)
            return std::unexpected(value.error());
        sum += *value;
    }
    return sum;
}

// Builds a text such as "逃3 先1 差0 追0", with the spaces taken from the names; one count that fails
// strict parsing fails the whole text.
Result<std::string> styleCounts(const RecordView& line)
{
    static constexpr std::pair<std::string_view, layout::Field> styles[] = {
        {"逃", horse::StyleFront}, {" 先", horse::StyleStalker}, {" 差", horse::StyleMidfield}, {" 追", horse::StyleCloser}};
    std::string text;
    for (const auto& [name, field] : styles) {
        const auto count = line.strictInteger(field);
        if (!count)
            return std::unexpected(count.error());
        text += std::string(name) + std::to_string(*count);
    }
    return text;
}

// These counts are read with integer, not strictInteger, so unlike prize and style texts this text
// has no failure path.
std::string recordGroupsText(const RecordView& line, const std::vector<int>& groups)
{
    std::array<int, 4> counts{};
    for (const int g : groups)
        for (int k = 0; k < 4; ++k)
            counts[static_cast<size_t>(k)] += line.integer(horse::recordCount(4 * g + k));
    return RecordText(counts[0], counts[1], counts[2], counts[3]);
}

std::string countWithUnit(int value, std::string_view unit)
{
    // Zero means no value and prints nothing; other values are padded to two, so 5 becomes " 5人".
    // This padding is why a winner's finish text reads " 1着".
    return value == 0 ? std::string() : PadLeft(std::to_string(value), 2) + std::string(unit);
}

std::string popularityText(int value)
{
    // 34 and 35 are codes, not places, and print as words; finishText shares them and adds 31 to
    // 33.
    if (value == 34)
        return "取消";
    if (value == 35)
        return "除外";
    return countWithUnit(value, "人");
}

std::string finishText(int value)
{
    static constexpr std::pair<int, std::string_view> stops[] = {
        {31, "落馬"}, {32, "失格"}, {33, "中止"}, {34, "取消"}, {35, "除外"}};
    for (const auto& [code, text] : stops)
        if (value == code)
            return std::string(text);
    return countWithUnit(value, "着");
}

std::string timeText(const PastRun& run)
{
    const std::string_view raw = run.raw(past::FinishingTime);
    // The stored time is unseparated digits, at least four of them: "1345" shows as "1.34.5". A
    // blank or shorter field shows nothing, which later also empties the margin and marks the row
    // NoTime.
    if (blank(raw) || raw.size() < 4)
        return {};
    return toUtf8(raw.substr(0, 1)) + "." + toUtf8(raw.substr(1, 2)) + "." + toUtf8(raw.substr(3, 1));
}

std::string weightText(const PastRun& run)
{
    // The weight is shown when either part is present, with the handicap mark from the weight rule
    // code in front.
    if (blank(run.raw(past::WeightKg)) && blank(run.raw(past::WeightTenths)))
        return {};
    return HandicapMark(run.raw(past::WeightRuleCode)) + run.text(past::WeightKg) + "." + run.text(past::WeightTenths);
}

// "M35.2-34.1": a blank time is left out with the dash that follows it.
std::string paceText(const PastRun& run)
{
    std::string text = PaceText(run.raw(past::PaceCode));
    if (!blank(run.raw(past::FirstHalfSeconds)))
        text += run.text(past::FirstHalfSeconds) + "." + run.text(past::FirstHalfTenths) + "-";
    if (!blank(run.raw(past::LastThreeSeconds)))
        text += run.text(past::LastThreeSeconds) + "." + run.text(past::LastThreeTenths);
    return text;
}

std::string passingText(const PastRun& run)
{
    // Only corner 4 gets true as the second flag; the straight position follows the four corners.
    return PassingOrderText(run.raw(past::Corner1), false, false) + PassingOrderText(run.raw(past::Corner2), false, false) +
           PassingOrderText(run.raw(past::Corner3), false, false) + PassingOrderText(run.raw(past::Corner4), true, false) +
           StraightPositionText(run.raw(past::StraightPosition));
}

std::string marginText(const PastRun& run, const std::string& finish, const std::string& time)
{
    // The caller passes the already formatted time column; a run with no time gets no margin.
    if (time.empty())
        return {};
    int margin = run.integer(past::Margin);
    // A stored 998 is shown as a zero margin.
    if (margin == 998)
        margin = 0;
    // The winner's stored margin is made negative, a check that depends on finishText padding 1 to
    // " 1着". Example: stored 15 shows "1.5", or "-1.5" for the winner.
    if (finish == " 1着")
        margin = -margin;
    return FormatOneDecimal(margin / 10.0);
}

Result<DetailRow> pastRunRow(const PastRun& run, std::string_view header)
{
    DetailRow row;
    row[0] = std::string(header);
    // The date is checked strictly but shown as stored: 東京09/05/03.
    for (const layout::Field f : {past::Year2, past::Month, past::Day})
        if (const auto part = run.strictInteger(f); !part)
            return std::unexpected(part.error());
    // The date columns are shown as course name plus the stored year, month and day texts,
    // unchanged by the strict check above.
    row[1] = CourseNameOf(run.raw(past::CourseCode)) + run.text(past::Year2) + "/" + run.text(past::Month) + "/" +
             run.text(past::Day);
    row[2] = run.trimmed(past::RaceName);
    row[3] = PastClassText(run.raw(past::ClassCode), run.raw(past::GradeCode));
    // A class text of "0万" is shown as empty.
    if (row[3] == "0万")
        row[3].clear();
    row[4] = SurfaceText(run.raw(past::ObstacleFlag), run.raw(past::TurfFlag)) + run.text(past::Distance) + "M" +
             TrackConditionText(run.raw(past::GoingCode));
    row[5] = timeText(run);
    row[6] = countWithUnit(run.integer(past::RunnerCount), "頭");
    row[7] = popularityText(run.integer(past::Popularity));
    row[8] = finishText(run.integer(past::FinishingPosition));
    row[9] = run.trimmed(past::Jockey);
    row[10] = weightText(run);
    row[11] = paceText(run);
    row[12] = passingText(run);
    row[13] = blank(run.raw(past::BodyWeight)) ? std::string() : run.text(past::BodyWeight) + "k";
    row[14] = countWithUnit(run.integer(past::HorseNumber), "番");
    // The margin reads the finished time and finish columns, so it must come after rows 5 and 8
    // are filled.
    row[15] = marginText(run, row[8], row[5]);
    row[16] = run.trimmed(past::OtherHorse);
    return row;
}

DetailRowKind rowKind(const PastRun& run, const DetailRow& row)
{
    // The order of the checks decides the kind. A course name that maps back to no code gives
    // LocalCourse even without a time or over jumps; next comes a missing time, then a distance
    // text starting with 障.
    if (CourseCodeOf(CourseNameOf(run.raw(past::CourseCode))).empty())
        return DetailRowKind::LocalCourse;
    if (row[5].empty())
        return DetailRowKind::NoTime;
    if (row[4].starts_with("障"))
        return DetailRowKind::Jump;
    return DetailRowKind::Ordinary;
}

}  // namespace

std::string_view DetailRowColour(DetailRowKind kind)
{
    // Ordinary and Jump rows, like any other kind, get an empty colour.
    switch (kind) {
    case DetailRowKind::LocalCourse: return "#800000";
    case DetailRowKind::NoTime: return "#808080";
    default: return {};
    }
}

std::string HorseDetail::text(std::string_view name) const
{
    // The panel is searched first, then the records; the first label with the name wins, and an
    // unknown name gives an empty text.
    for (const auto* labels : {&panel, &records})
        for (const DetailLabel& label : *labels)
            if (label.name == name)
                return label.text;
    return {};
}

std::string_view DetailRecordCaption(std::string_view name)
{
    // lbl1 is not in recordLabels because its counts come from the career fields, so its caption
    // is given here.
    if (name == "lbl1")
        return "全成績";
    for (const RecordGroups& label : recordLabels())
        if (label.name == name)
            return label.caption;
    return {};
}

std::string RecordText(int first, int second, int third, int unplaced)
{
    // Each count is padded to three characters: 1, 2, 0, 5 give "  1  2  0  5".
    return PadLeft(std::to_string(first), 3) + PadLeft(std::to_string(second), 3) + PadLeft(std::to_string(third), 3) +
           PadLeft(std::to_string(unplaced), 3);
}

Result<HorseDetail> BuildHorseDetail(const RaceDayData& day, const ComputedRace& race, int horseNumber)
{
    HorseDetail d;
    const int count = static_cast<int>(race.runners.size());
    // The selector list and row headers are filled before the horse number is checked, so an
    // out-of-range number returns a detail with empty contents rather than an error.
    for (int h = 1; h <= count; ++h)
        d.cmbBamei.push_back(PadLeft(std::to_string(h), 2) + " " + race.runners[static_cast<size_t>(h) - 1].horseName);
    for (size_t r = 0; r < DetailGridRows; ++r)
        d.grid[r][0] = std::string(rowHeaders[r]);
    if (horseNumber < 1 || horseNumber > count)
        return d;
    d.horse = horseNumber;

    // Prize money and style counts are checked before the panel is filled, so a failure returns
    // the error without a partial panel.
    const RunnerInfo runner = day.runner(race.range, horseNumber);
    const RecordView& line = runner.horse;
    const auto total = prizeMoney(line, {horse::PrizePartOne, horse::PrizePartTwo});
    if (!total)
        return std::unexpected(total.error());
    const auto main = prizeMoney(line, {horse::MainPrize});
    if (!main)
        return std::unexpected(main.error());
    const auto styles = styleCounts(line);
    if (!styles)
        return std::unexpected(styles.error());

    // The profile text comes from the computed race card, not from the horse record.
    const std::string& profile = race.cards[static_cast<size_t>(horseNumber) - 1].profileText;
    d.panel = {
        {"lblSeinen", "", profile},
        {"lblUmakigou", "", HorseMarkText(line.raw(horse::HorseMarkCode))},
        {"lblSanti", "産地", BreedingAreaText(line.raw(horse::BreedingAreaCode))},
        {"lblSeisansya", "生産者", line.trimmed(horse::Breeder)},
        {"lblBanusi", "馬主", line.trimmed(horse::Owner)},
        {"lblChokyosi", "調教師", line.trimmed(horse::Trainer) + TrainerBaseText(line.raw(horse::TrainerBaseCode))},
        {"lblTiti", "父", line.trimmed(horse::Sire)},
        {"lblHaha", "母", line.trimmed(horse::Dam)},
        {"lblHahaTiti", "母父", line.trimmed(horse::DamSire)},
        {"lblHahaHaha", "母母", line.trimmed(horse::DamDam)},
        {"lblSouSyokin", "総賞金", tenThousandYen(*total)},
        {"lblHonSyokin", "本賞金", tenThousandYen(*main)},
        {"lblKyakusitu", "連対脚質", *styles},
    };
    d.records.push_back({"lbl1", DetailRecordCaption("lbl1"),
                         RecordText(line.integer(horse::CareerWins), line.integer(horse::CareerSeconds),
                                    line.integer(horse::CareerThirds), line.integer(horse::CareerUnplaced))});
    for (const RecordGroups& label : recordLabels())
        d.records.push_back({label.name, label.caption, recordGroupsText(line, label.groups)});

    for (int j = 0; j < horse::PastRunCount; ++j) {
        const PastRun run = runner.pastRun(j);
        // A past run whose course name is "----" is skipped, leaving its row with only the header
        // and the default kind.
        if (CourseNameOf(run.raw(past::CourseCode)) == "----")
            continue;
        // The runs fill the grid from the bottom up: j = 0 fills the last row, the one headed 1走前.
        const size_t r = static_cast<size_t>(DetailGridRows - 1 - j);
        auto row = pastRunRow(run, rowHeaders[r]);
        // One bad date in any past run fails the whole detail.
        if (!row)
            return std::unexpected(row.error());
        d.rowKinds[r] = rowKind(run, *row);
        d.grid[r] = std::move(*row);
    }
    return d;
}

}  // namespace marovel
