/*
 * Makes the invented horses: a name, pedigree, connections and a career of past runs, packed into
 * a horse-file line. HorseFactory draws everything from the Rng it holds. makeLasting builds the
 * identity record and the past-run blocks; horseLineOf lays over them the record tables counted
 * from the whole career and the newest blocks; addRun pushes a run to the front so that the line
 * can be rebuilt. Careers run newest first: makeCareer steps back in time from the race date, and
 * block writes one run through writeRun and cuts out its bytes.
 */
#include "racedata/SampleParts.h"

#include "racedata/Cp932.h"

#include <algorithm>
#include <array>
#include <string>

namespace marovel::sample {
namespace horse = layout::horse;
namespace past = layout::past;

namespace {
using Names = std::span<const std::string_view>;

// A name is two of these pieces, or three once names run short; 40 pieces give 1600 ordered pairs.
constexpr std::array<std::string_view, 40> NamePieces{
    "ブルー", "スカイ", "ローズ", "サンダー", "ミラクル", "ウインド", "スター", "ムーン", "フォレスト", "リバー",
    "キング", "クイーン", "ライト", "ナイト", "ドリーム", "ファイア", "アイス", "ストーム", "ロード", "ハート",
    "グリーン", "シャイン", "ホープ", "マジック", "ノーブル", "ルナ", "ソル", "レイン", "サニー", "ベル",
    "カグラ", "ミヤビ", "ハヤテ", "アサヒ", "コハク", "ヒスイ", "ツバサ", "シズカ", "オボロ", "タイガ"};
// 24 names, more than the largest field of 18, so each runner of a race can have its own jockey.
constexpr std::array<std::string_view, 24> JockeyNames{
    "田中勝", "佐藤翼", "鈴木航", "高橋亮", "伊藤大", "渡辺薫", "山本隼", "中村一", "小林誠", "加藤樹", "吉田陸",
    "山田健", "松本颯", "井上空", "木村湊", "清水蓮", "森泰斗", "池田純", "橋本海", "石川昴", "前田涼", "岡田悠",
    "村上輝", "近藤匠"};
constexpr std::array<std::string_view, 16> TrainerNames{
    "大野", "川村", "宮本", "坂口", "西田", "東條", "北山", "南雲", "松岡", "竹内", "杉本", "藤井", "福田", "岩田",
    "野村", "上原"};
constexpr std::array<std::string_view, 10> Owners{
    "（有）青空ファーム", "ミナト興産（株）", "北野一郎", "南川花子", "（株）ヒカリホース", "東雲レーシング（株）",
    "山際勇", "（有）白樺牧場", "ＫＲサンプル（株）", "西園寺薫"};
constexpr std::array<std::string_view, 8> Breeders{
    "青空牧場", "北野ファーム", "白樺牧場", "日高山本牧場", "岬ステーブル", "大草原牧場", "新冠高原牧場", "浦河桜牧場"};
constexpr std::array<std::string_view, 8> BreedingAreas{"003", "005", "006", "007", "008", "002", "001", "073"};
// "00" is listed four times so that picks favour it.
constexpr std::array<std::string_view, 6> HorseMarks{"00", "00", "00", "00", "05", "06"};
constexpr std::array<std::string_view, 6> LocalCourses{"10", "11", "12", "19", "37", "42"};
// Only these count as central in prizeFor; any other course gets a fifth of the prize.
constexpr std::array<std::string_view, 10> CentralCourses{"00", "01", "02", "03", "04", "05", "06", "07", "08", "09"};
// Only some races carry a name: the specials of the conditions classes and every open race.
constexpr std::array<std::string_view, 6> SpecialNames{"師走特別", "ノエル特別", "銀河特別", "汐風特別", "氷柱特別", "冬木立賞"};
constexpr std::array<std::string_view, 6> StakesNames{"霜月ステークス", "オリオンカップ", "紅葉ステークス", "星屑ステークス", "流星カップ", "夕月杯"};
constexpr int SpecialPercent = 30;  // of the runs in the conditions classes
// Courses that turn left; the rest turn right.
constexpr std::array<std::string_view, 3> LeftHanded{"02", "04", "07"};

// ClassSteps runs from the lowest class to the highest; a run's classIndex indexes it, and index 0
// is the newcomers' class.
struct ClassStep {
    std::string_view code;
    long long prize;  // the winner's prize in yen
};
constexpr std::array<ClassStep, 6> ClassSteps{{{"00001", 7'000'000},
                                               {"00003", 5'000'000},
                                               {"05000", 7'500'000},
                                               {"10000", 10'000'000},
                                               {"16000", 15'000'000},
                                               {"00004", 22'000'000}}};
constexpr int FirstConditionsStep = 2;  // newcomers' and maiden races never have a name

// Keeps a position within 1..runners; a field of zero or fewer counts as one.
int clampPos(int pos, int runners) { return std::clamp(pos, 1, std::max(runners, 1)); }

bool isCentral(std::string_view course) { return std::ranges::find(CentralCourses, course) != CentralCourses.end(); }

// Jump runs draw 2700 to 3500 in hundreds, plus 50 half the time. Flat runs keep today's distance
// in three of seven picks or move 200 or 400 either way, kept within 1000 to 3600.
int nearDistance(Rng& rng, int distance, bool obstacle)
{
    if (obstacle)
        return rng.between(27, 35) * 100 + (rng.chance(50) ? 50 : 0);
    constexpr std::array<int, 7> steps{0, 0, 0, 200, -200, 400, -400};
    return std::clamp(distance + rng.pick<int>(steps), 1000, 3600);
}

Run makeRun(Rng& rng, const RaceContext& race, Tendency tendency, int date, int classIndex)
{
    Run run;
    run.date = date;
    // Jump runs happen only for horses entered in a jump race, and then in 65 percent of their
    // runs; local courses come only on the flat.
    run.obstacle = race.obstacle && rng.chance(65);
    run.course = std::string(!run.obstacle && rng.chance(12) ? rng.pick<std::string_view>(LocalCourses)
                                                               : rng.pick<std::string_view>(CentralCourses));
    // Jump runs count as turf; a flat run keeps today's surface 70 percent of the time.
    run.turf = run.obstacle || (rng.chance(70) ? race.turf : !race.turf);
    // Class drops one step a quarter of the time but never below index 1, so only makeCareer's
    // last-run override gives a newcomers' race.
    run.classIndex = std::clamp(classIndex + (rng.chance(25) ? -1 : 0), 1, static_cast<int>(ClassSteps.size()) - 1);
    // Only open-class runs may carry a grade, "0" to "2".
    if (ClassSteps[static_cast<size_t>(run.classIndex)].code == "00004" && rng.chance(50))
        run.grade = std::string(1, static_cast<char>('0' + rng.between(0, 2)));
    run.distance = nearDistance(rng, race.distance, run.obstacle);
    run.runners = rng.between(8, 18);
    run.going = rng.chance(75) ? 0 : rng.between(1, 3);
    run.popularity = rng.between(1, run.runners);
    // The finish follows popularity within -3 to +4 places, clamped to the field.
    run.finish = clampPos(run.popularity + rng.between(-3, 4), run.runners);
    run.corner4 = cornerFor(rng, tendency, run.runners);
    // A 4 percent mishap gives a finish code of 31 to 35 with no fourth corner and no margin;
    // codes 34 and 35 also become the popularity.
    if (rng.chance(4)) {
        run.finish = rng.between(31, 35);
        run.corner4 = 0;
        run.margin = -1;
        if (run.finish >= 34)
            run.popularity = run.finish;
    } else if (run.finish == 1) {
        run.margin = rng.between(0, 6);
    } else {
        // 998 adds nothing to the time, since timeText takes the margin modulo 998, and -1 leaves
        // the margin field blank; any other margin grows with the finishing place.
        run.margin = rng.chance(3) ? 998 : rng.chance(3) ? -1 : (run.finish - 1) * rng.between(1, 4);
    }
    run.prize = prizeFor(run.classIndex, run.finish, run.course);
    return run;
}

// A front-runner that finished close behind in today's class a few weeks ago, led in its recent runs
// and is ready to be overlooked in the betting.
void shapeLongshotForm(std::vector<Run>& career, const RaceContext& race)
{
    // Reshapes up to the three newest runs: each goes on the flat at today's course with fourth
    // corner 1 or 2 in turn. Each finishes second or worse, a mishap finish becomes third, and the
    // margin is twice the place with a cap of 8.
    for (size_t j = 0; j < career.size() && j < 3; ++j) {
        Run& run = career[j];
        run.obstacle = false;
        run.course = race.courseCode;
        run.corner4 = 1 + static_cast<int>(j % 2);
        run.finish = std::max(run.finish, 2);
        if (run.finish > 30)
            run.finish = 3;
        run.margin = std::max(1, std::min(run.finish, 4) * 2);
    }
    // The newest run moves to today's class and to fifth favourite or longer.
    if (!career.empty()) {
        career[0].classIndex = classIndexOf(race.classCode);
        career[0].popularity = std::max(career[0].popularity, 5);
    }
}

std::vector<Run> makeCareer(Rng& rng, const RaceContext& race, const HorseOptions& options, int age)
{
    std::vector<Run> career;
    if (race.newcomers)
        return career;
    // Two-year-olds get 1 to 5 runs. Older horses usually get 5 plus up to four per year over two,
    // and sometimes only 2 to 4; for example, a four-year-old draws 5 to 13. A longshot gets at
    // least three.
    int count = age == 2 ? rng.between(1, 5) : (rng.chance(15) ? rng.between(2, 4) : 5 + rng.between(0, (age - 2) * 4));
    if (options.longshotForm)
        count = std::max(count, 3);
    // The newest run is 2 to 9 weeks before the race, or 17 to 34 weeks after a break; longshots
    // never get the break.
    int date = race.dateDays - (rng.chance(15) && !options.longshotForm ? rng.between(17, 34) * 7 : rng.between(2, 9) * 7);
    int classIndex = classIndexOf(race.classCode);
    for (int j = 0; j < count; ++j) {
        // A run may fall a day earlier, and each older run goes another 2 to 9 weeks back. Each
        // run's class starts from the newer run's class, so classes can only drift lower going
        // back.
        career.push_back(makeRun(rng, race, options.tendency, date - (rng.chance(40) ? 1 : 0), classIndex));
        date -= rng.between(2, 9) * 7;
        classIndex = career.back().classIndex;
    }
    if (age == 2 && !career.empty())
        career.back().classIndex = 0;  // a two-year-old started in a newcomers' race
    if (options.longshotForm)
        shapeLongshotForm(career, race);
    return career;
}

std::string timeText(const Run& run)
{
    // Example: 1600 on turf at going 0 with margin 4 gives 936 - 25 + 4 = 915 tenths, which is 91
    // seconds and 5 tenths, written "1315".
    const double perKm = run.obstacle ? 67.0 : run.turf ? 58.5 : 61.0;
    const int tenths = static_cast<int>(run.distance * perKm / 100.0) - 25 + run.going * 5 + std::max(run.margin, 0) % 998;
    const int seconds = tenths / 10;
    return std::to_string(seconds / 60) + (seconds % 60 < 10 ? "0" : "") + std::to_string(seconds % 60) + std::to_string(tenths % 10);
}

// The four corner codes: early corners drop out in short races, some use the 40+ form, a stop
// marks its last corner with its own code.
std::array<std::string, 4> cornerCodes(Rng& rng, const Run& run)
{
    // Zero-pads to two digits.
    const auto code = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    std::array<std::string, 4> c{"  ", "  ", "  ", "  "};
    if (run.finish >= 34)
        return c;  // scratched or excluded: never ran
    // Flat runs up to 1400 get "00" at the first two corners, the first of them sometimes blank.
    const bool sprint = run.distance <= 1400 && !run.obstacle;
    // With no fourth corner, a random position from 3 to the field size sets the earlier corners.
    const int last = run.corner4 > 0 ? run.corner4 : rng.between(3, run.runners);
    for (int k = 0; k < 3; ++k) {
        if (sprint && k < 2) {
            c[static_cast<size_t>(k)] = k == 0 && rng.chance(30) ? "  " : "00";
            continue;
        }
        // These corners stay within two places of the last one.
        c[static_cast<size_t>(k)] = code(clampPos(last + rng.between(-2, 2), run.runners));
    }
    if (!sprint && rng.chance(4))
        c[0] = "40";
    // 40 plus a position is the 40+ form.
    if (rng.chance(8))
        c[2] = code(40 + clampPos(last + rng.between(-1, 1), run.runners));
    // With no fourth corner, finish codes up to 33 go there and later ones leave it blank;
    // otherwise the fourth corner goes there, sometimes in the 40+ form.
    c[3] = run.corner4 == 0 ? (run.finish <= 33 ? code(run.finish) : "  ") : code(rng.chance(5) ? 40 + run.corner4 : run.corner4);
    return c;
}

// Open races are stakes and always named; some conditions races are named specials; the rest,
// newcomers' and maiden races among them, have a blank name, as in the data service's records.
std::string_view raceName(Rng& rng, const Run& run)
{
    if (ClassSteps[static_cast<size_t>(run.classIndex)].code == "00004")
        return rng.pick<std::string_view>(StakesNames);
    if (run.classIndex >= FirstConditionsStep && rng.chance(SpecialPercent))
        return rng.pick<std::string_view>(SpecialNames);
    return {};
}

// Writes run j into its past-run block of r. Fields the Run leaves open, such as race name, horse
// number, jockey and other horse, are drawn fresh, so the number of draws varies from call to
// call.
void writeRun(Record& r, int j, const Run& run, Rng& rng, HorseFactory& names)
{
    const auto f = [j](layout::Field field) { return past::inBlock(field, j); };
    const ClassStep& step = ClassSteps[static_cast<size_t>(run.classIndex)];
    // Finishes above 30 get no finishing time and no half figures.
    const bool stopped = run.finish > 30;
    r.text(f(past::CourseCode), run.course).text(f(past::Date), yyyymmdd(civilFromDays(run.date)));
    r.text(f(past::ObstacleFlag), run.obstacle ? "1" : "0").text(f(past::TurfFlag), run.turf ? "1" : "0");
    r.text(f(past::RaceName), run.raceName ? std::string_view(*run.raceName) : raceName(rng, run));
    r.text(f(past::GradeCode), run.grade).text(f(past::WeightRuleCode), rng.chance(15) ? "02" : "03");
    r.text(f(past::ClassCode), step.code).text(f(past::CourseSideCode), run.turf ? std::to_string(rng.between(0, 1)) : " ");
    r.text(f(past::RailPositionCode), std::to_string(rng.between(0, 2)));
    r.number(f(past::Distance), run.distance).number(f(past::RunnerCount), run.runners);
    r.number(f(past::PaceCode), rng.between(0, 2)).number(f(past::GoingCode), run.going);
    r.number(f(past::HorseNumber), run.horseNumber > 0 ? run.horseNumber : rng.between(1, run.runners));
    r.number(f(past::WeightKg), run.obstacle ? 60 : rng.between(52, 58)).number(f(past::WeightTenths), rng.chance(80) ? 0 : 5);
    r.number(f(past::BodyWeight), rng.between(420, 540)).text(f(past::Jockey), run.jockey.empty() ? rng.pick<std::string_view>(JockeyNames) : std::string_view(run.jockey));
    r.number(f(past::Popularity), run.popularity).number(f(past::FinishingPosition), run.finish);
    if (!stopped)
        r.text(f(past::FinishingTime), timeText(run));
    if (run.margin >= 0)
        r.number(f(past::Margin), run.margin);
    if (!stopped) {
        r.number(f(past::FirstHalfSeconds), rng.between(34, 37)).number(f(past::FirstHalfTenths), rng.between(0, 9));
        r.number(f(past::LastThreeSeconds), rng.between(33, 39)).number(f(past::LastThreeTenths), rng.between(0, 9));
    }
    const auto corners = cornerCodes(rng, run);
    const std::array cornerFields{past::Corner1, past::Corner2, past::Corner3, past::Corner4};
    for (size_t k = 0; k < 4; ++k)
        r.text(f(cornerFields[k]), corners[k]);
    r.number(f(past::StraightPosition), rng.between(0, 4)).text(f(past::OtherHorse), run.otherHorse.empty() ? names.freshName() : run.otherHorse);
}

// The record table, the career record, the running-style counts of the top-two finishes and the
// prize money, all counted from the same career.
void writeRecords(Record& r, const std::vector<Run>& career)
{
    // Each group counts wins, seconds, thirds and unplaced runs. Group 0 is every run; 2 to 5 are
    // turf or dirt by right or left hand; 10 and 11 (turf) and 14 and 15 (dirt) are goings 2 and
    // 3. 20 to 27 (turf) and 28 to 35 (dirt) are distance bands, for example 1800 in band (1800 -
    // 801) / 200 = 4. Jump runs count only in group 0 and the style counts.
    std::array<std::array<int, 4>, horse::RecordTableGroups> groups{};
    std::array<int, 4> styles{};
    long long total = 0, main = 0;
    const auto add = [&](int g, int place) { ++groups[static_cast<size_t>(g)][static_cast<size_t>(place)]; };
    for (const Run& run : career) {
        // Finishes of 34 and up are left out entirely; 31 to 33 count as unplaced runs.
        if (run.finish >= 34)
            continue;
        const int place = run.finish <= 3 ? run.finish - 1 : 3;
        add(0, place);
        total += run.prize;
        if (run.finish <= 2) {
            main += run.prize;
            // Style from the fourth corner: 1 front, 2 to 4 stalker, 5 to 8 midfield, 9 and later
            // closer.
            ++styles[static_cast<size_t>(run.corner4 <= 1 ? 0 : run.corner4 <= 4 ? 1 : run.corner4 <= 8 ? 2 : 3)];
        }
        if (run.obstacle)
            continue;
        const bool left = std::ranges::find(LeftHanded, run.course) != LeftHanded.end();
        add((run.turf ? 2 : 4) + (left ? 1 : 0), place);
        if (run.going >= 2)
            add((run.turf ? 10 : 14) + run.going - 2, place);
        add((run.turf ? 20 : 28) + std::clamp((run.distance - 801) / 200, 0, 7), place);
    }
    for (int g = 0; g < horse::RecordTableGroups; ++g)
        for (int k = 0; k < 4; ++k)
            r.number(horse::recordCount(g * 4 + k), std::min(groups[static_cast<size_t>(g)][static_cast<size_t>(k)], 99));
    const std::array styleFields{horse::StyleFront, horse::StyleStalker, horse::StyleMidfield, horse::StyleCloser};
    for (size_t k = 0; k < 4; ++k)
        r.number(styleFields[k], std::min(styles[k], 99));
    const std::array careerFields{horse::CareerWins, horse::CareerSeconds, horse::CareerThirds, horse::CareerUnplaced};
    for (size_t k = 0; k < 4; ++k)
        r.number(careerFields[k], groups[0][k]);
    // The main prize sums top-two finishes, part one sums every counted run, and part two is a
    // twentieth of that sum.
    r.number(horse::MainPrize, main).number(horse::PrizePartOne, total).number(horse::PrizePartTwo, total / 20);
}
}  // namespace

// Front is usually 1 or 2 and sometimes 3 or 4; every position is clamped to the field.
int cornerFor(Rng& rng, Tendency t, int runners)
{
    switch (t) {
    case Tendency::Front: return clampPos(rng.chance(75) ? rng.between(1, 2) : rng.between(3, 4), runners);
    case Tendency::Stalker: return clampPos(rng.between(3, 6), runners);
    case Tendency::Midfield: return clampPos(rng.between(6, 10), runners);
    case Tendency::Closer: return clampPos(rng.between(9, 16), runners);
    }
    return 1;
}

// An unknown code falls back to index 1, the "00003" step.
int classIndexOf(std::string_view code)
{
    for (size_t i = 0; i < ClassSteps.size(); ++i)
        if (ClassSteps[i].code == code)
            return static_cast<int>(i);
    return 1;
}

// Places 1 to 5 earn 100, 40, 25, 15 and 10 percent of the class prize, and a fifth of that away
// from the central courses. Example: second in class "10000" earns 4,000,000, or 800,000 at a
// local course.
long long prizeFor(int classIndex, int finish, std::string_view course)
{
    if (finish < 1 || finish > 5)
        return 0;
    const long long prize = ClassSteps[static_cast<size_t>(classIndex)].prize * std::array{100, 40, 25, 15, 10}[static_cast<size_t>(finish - 1)] / 100;
    return isCentral(course) ? prize : prize / 5;
}

std::span<const std::string_view> jockeyNames() { return JockeyNames; }
std::span<const std::string_view> trainerNames() { return TrainerNames; }

// Retries until the name fits the entry name width and, when unique is set, has not been used;
// with unique false the used set is neither read nor changed.
std::string HorseFactory::freshName(bool unique)
{
    for (int attempt = 0;; ++attempt) {
        std::string name(rng_.pick<std::string_view>(NamePieces));
        name += rng_.pick<std::string_view>(NamePieces);
        // Two pieces give over a thousand names, enough for a day; a season needs more, so once
        // they run short a third piece is added.
        if (attempt > 50)
            name += rng_.pick<std::string_view>(NamePieces);
        // cp932Width is measured in bytes of the CP932 form.
        if (cp932Width(name) > static_cast<size_t>(layout::entry::HorseName.width))
            continue;
        if (!unique)
            return name;
        // insert reports whether the name was new, and only a new name is kept and returned.
        if (used_.insert(name).second)
            return name;
    }
}

// Flattens a lasting horse into the name, sex, age, trainer and horse line that the day files
// need.
SampleHorse HorseFactory::make(const RaceContext& race, const HorseOptions& options)
{
    const LastingHorse h = makeLasting(race, options);
    return {h.name, h.sexCode, h.age, h.trainer, horseLineOf(h)};
}

LastingHorse HorseFactory::makeLasting(const RaceContext& race, const HorseOptions& options)
{
    LastingHorse h;
    h.name = freshName(true);
    h.age = rng_.between(race.minAge, race.maxAge);
    // Fillies' races always give sex code 1. Otherwise the chance draw comes before the age test,
    // so every other horse spends it; horses over three may get 2, and the rest 0 or 1.
    h.sexCode = race.fillies ? 1 : rng_.chance(12) && h.age > 3 ? 2 : rng_.between(0, 1);
    // The career is drawn before the identity record, so moving these lines changes every later
    // figure.
    h.career = makeCareer(rng_, race, options, h.age);

    Record r(horse::Length);
    r.text(horse::HorseName, h.name).number(horse::CoatColourCode, rng_.between(1, 7));
    r.text(horse::BreedingAreaCode, rng_.pick<std::string_view>(BreedingAreas));
    r.text(horse::HorseMarkCode, rng_.pick<std::string_view>(HorseMarks));
    r.text(horse::Sire, freshName()).text(horse::Dam, freshName());
    r.text(horse::DamSire, freshName()).text(horse::DamDam, freshName());
    r.text(horse::Owner, rng_.pick<std::string_view>(Owners)).text(horse::Breeder, rng_.pick<std::string_view>(Breeders));
    h.trainer = std::string(rng_.pick<std::string_view>(TrainerNames));
    r.text(horse::Trainer, h.trainer).number(horse::TrainerBaseCode, rng_.between(50, 52));
    // identity holds only these fields; horseLineOf lays the record tables and blocks over it.
    h.identity = r.bytes();
    // Only the five newest runs are ever shown: later runs push the older ones out.
    for (size_t j = 0; j < h.career.size() && j < static_cast<size_t>(horse::PastRunCount); ++j)
        h.blocks.push_back(block(h.career[j]));
    return h;
}

// The run becomes the newest. The oldest block drops off once more than PastRunCount are held,
// while the career keeps every run for the record tables.
void HorseFactory::addRun(LastingHorse& horse, const Run& run)
{
    horse.career.insert(horse.career.begin(), run);
    horse.blocks.insert(horse.blocks.begin(), block(run));
    if (horse.blocks.size() > static_cast<size_t>(horse::PastRunCount))
        horse.blocks.pop_back();
}

// A past-run block on its own: written as block 0 and cut out, so that it can go to any block.
std::string HorseFactory::block(const Run& run)
{
    Record r(horse::Length);
    writeRun(r, 0, run, rng_, *this);
    // Cut at block 0's place, PastRunPos, for PastRunSize bytes.
    return r.bytes().substr(static_cast<size_t>(horse::PastRunPos - 1), static_cast<size_t>(horse::PastRunSize));
}

// Rebuilds the line from identity: the record tables are recounted from the whole career, then the
// held blocks go in from block 0, the newest, onward.
std::string horseLineOf(const LastingHorse& horse)
{
    Record r(horse.identity);
    writeRecords(r, horse.career);
    std::string line = r.bytes();
    // Padded to the full length so that every block position exists before it is replaced.
    line.resize(static_cast<size_t>(horse::Length), ' ');
    for (size_t j = 0; j < horse.blocks.size() && j < static_cast<size_t>(horse::PastRunCount); ++j)
        line.replace(static_cast<size_t>(horse::PastRunPos - 1 + horse::PastRunSize * static_cast<int>(j)),
                     static_cast<size_t>(horse::PastRunSize), horse.blocks[j]);
    return line;
}

}  // namespace marovel::sample
