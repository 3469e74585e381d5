/*
 * Builds the deterministic sample race day and writes it out as files. MakeSampleDay seeds one Rng
 * from the options and draws every figure from it in a fixed order. cardSlots chooses which card
 * races run; addRace appends a race line, one entry and one horse line per runner and an odds
 * line; addCourseTables then adds one table for each new course file name met in the race lines.
 * Because every helper shares that generator, changing the order of calls or the number of draws
 * anywhere changes every later figure. WriteSampleDay writes the four line files, the tables under
 * Data and a README.
 */
#include "racedata/SampleDay.h"

#include "racedata/CourseTableFile.h"
#include "racedata/FileIo.h"
#include "racedata/RaceDay.h"
#include "racedata/SampleCards.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace marovel {
namespace race = layout::race;
namespace entry = layout::entry;
using namespace sample;

namespace sample {

// The one date that every race line of the sample day carries.
constexpr int RaceYear = 2026, RaceMonth = 12, RaceDayOfMonth = 13;
constexpr std::string_view RaceWeekday = "02";  // Sunday

// Zero-pads single digits: 5 gives "05", and 905 / 60 = 15 gives "15".
std::string twoDigits(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

// Grade "0" races always field 18, jump races draw 8 to 14 and newcomers' class "00001" draws 10
// to 16. Any other race rolls once to choose a large (16 to 18), middling (11 to 15) or small (5
// to 10) field.
int runnerCountFor(Rng& rng, const CardRace& c)
{
    if (c.grade == "0")
        return 18;
    if (c.surface == 'J')
        return rng.between(8, 14);
    if (c.classCode == "00001")
        return rng.between(10, 16);
    const int roll = rng.between(1, 10);
    return roll <= 4 ? rng.between(16, 18) : roll <= 8 ? rng.between(11, 15) : rng.between(5, 10);
}

// Fills a converted-length record field by field from the card, the race and the date. The flags
// follow the surface: obstacle only for 'J', turf for 'S' and 'J', and a rail position only for
// 'S'.
std::string raceLine(const CourseCard& card, const CardRace& c, int raceNumber, int runners, const CardDate& date)
{
    Record r(race::ConvertedLength);
    r.text(race::CourseCode, card.code).number(race::MeetingNumber, card.meeting).number(race::MeetingDay, card.day);
    r.number(race::RaceNumber, raceNumber).number(race::Year, date.year).number(race::Month, date.month);
    r.number(race::Day, date.day).text(race::WeekdayCode, date.weekdayCode);
    r.text(race::ObstacleFlag, c.surface == 'J' ? "1" : "0").number(race::EditionNumber, c.edition);
    r.text(race::RaceName, c.name).text(race::GradeCode, c.grade).text(race::WeightRuleCode, c.weightRule);
    r.text(race::ConditionCode, c.condition).text(race::DesignationCode, c.designation);
    r.text(race::RaceKindCode, c.kind).text(race::ClassCode, c.classCode);
    r.text(race::TurfFlag, c.surface == 'D' ? "0" : "1").text(race::DirectionCode, card.direction);
    r.text(race::CourseSideCode, c.side).text(race::RailPositionCode, c.surface == 'S' ? "1" : " ");
    r.number(race::Distance, c.distance).number(race::RunnerCount, runners);
    // Posts are 30 minutes apart from the card's first post: a first post of 605 and race 11 give
    // 905 minutes, written "15:05".
    const int post = card.firstPost + 30 * (raceNumber - 1);
    r.text(race::StartTime, twoDigits(post / 60) + ":" + twoDigits(post % 60));
    r.text(race::LocalGradeFlag, c.localGrade ? "1" : "0");
    return r.bytes();
}

// Frames 1 to 8; in a field of more than eight the outer frames take the extra runners.
int frameOf(int horseNumber, int runners)
{
    // With eight or fewer runners each horse has a frame of its own.
    if (runners <= 8)
        return horseNumber;
    // Example: 14 runners give base 1 and extra 6, so frames 1 and 2 take one horse each and
    // frames 3 to 8 take two each. Horse 3 is in frame 3 and horse 14 in frame 8.
    const int base = runners / 8, extra = runners % 8;
    int last = 0;
    for (int frame = 1; frame <= 8; ++frame) {
        last += base + (frame > 8 - extra ? 1 : 0);
        if (horseNumber <= last)
            return frame;
    }
    // Reached only when horseNumber is larger than runners.
    return 8;
}

// Weights come in tenths. Jumps carry 600 and weight rule "02" draws 500 to 580 in steps of ten;
// neither of these gets the allowance. Rule "00" draws 560 to 590, and the rest carry 550 for kind
// "1" or 570 otherwise; both are less 20 when the sex code is 1.
int weightTenths(Rng& rng, const CardRace& c, int sexCode)
{
    const int mare = sexCode == 1 ? 20 : 0;
    if (c.surface == 'J')
        return 600 - mare;
    if (c.weightRule == "02")
        return rng.between(50, 58) * 10;
    if (c.weightRule == "00")
        return rng.between(56, 59) * 10 - mare;
    return (c.kind == "1" ? 550 : 570) - mare;
}

std::string entryLine(std::string_view key, const SampleHorse& h, int horseNumber, int runners, int weight,
                      std::string_view jockey, Rng& rng)
{
    Record r(entry::ConvertedLength);
    // The race key, shared with the race line, ties each entry to its race; the jockey text fills
    // both the shown name and the jockey field.
    r.text(race::RaceKey, key).number(entry::FrameNumber, frameOf(horseNumber, runners));
    r.text(entry::HorseName, h.name).number(entry::SexCode, h.sexCode).number(entry::Age, h.age);
    r.number(entry::WeightCarried, weight).text(entry::ShownName, jockey).text(entry::Jockey, jockey);
    // The rating is drawn on its own and has no tie to the ability used for the odds.
    r.number(entry::Rating, rng.between(40, 110));
    return r.bytes();
}

// Forecast odds in tenths, from the runners' invented ability (higher is stronger). Some races
// get a tie and some a runner without odds, written as "*" or "-".
std::string oddsLine(std::string_view key, const std::vector<int>& ability, Rng& rng, std::vector<int>* oddsTenths)
{
    const int n = static_cast<int>(ability.size());
    std::vector<int> order(ability.size());
    std::iota(order.begin(), order.end(), 0);
    // Runners are ranked strongest first, and the stable sort keeps horse-number order among equal
    // abilities.
    std::ranges::stable_sort(order, [&](int a, int b) { return ability[static_cast<size_t>(a)] > ability[static_cast<size_t>(b)]; });
    std::vector<std::string> texts(ability.size());
    // The favourite starts between 1.8 and 3.3, and each next rank multiplies by 1.25 to 1.65.
    // Example: a favourite at 2.0 is written "20", and a second at 2.0 × 1.25 is written "25"; no
    // text goes above 99999.
    double odds = 1.8 + rng.between(0, 15) / 10.0;
    for (int rank = 0; rank < n; ++rank) {
        texts[static_cast<size_t>(order[static_cast<size_t>(rank)])] = std::to_string(std::min(99999, static_cast<int>(odds * 10)));
        odds *= 1.25 + rng.between(0, 40) / 100.0;
    }
    // The third favourite may copy the second's text, giving a tie.
    if (n >= 3 && rng.chance(40))
        texts[static_cast<size_t>(order[2])] = texts[static_cast<size_t>(order[1])];
    // The weakest runner may lose its odds.
    if (rng.chance(25))
        texts[static_cast<size_t>(order.back())] = rng.chance(50) ? "*" : "-";
    if (oddsTenths) {
        // What a reader makes of the texts: "*" and "-" read as 50.0.
        oddsTenths->clear();
        for (const std::string& t : texts)
            oddsTenths->push_back(t == "*" || t == "-" ? 500 : std::stoi(t));
    }
    Record r(layout::odds::Length);
    r.text(layout::odds::RaceKey, key);
    // Texts are indexed by horse number minus one, and only the first MaxHorses runners fit the
    // record; a mark goes in as text after four spaces, and a figure goes in as a number.
    for (int h = 1; h <= std::min(n, layout::odds::MaxHorses); ++h) {
        const std::string& t = texts[static_cast<size_t>(h - 1)];
        if (t == "*" || t == "-")
            r.text(layout::odds::winOdds(h), "    " + t);
        else
            r.number(layout::odds::winOdds(h), std::stoi(t));
    }
    return r.bytes();
}

// A roll of 1 to 12 gives Front, 13 to 42 Stalker, 43 to 77 Midfield and 78 to 100 Closer.
Tendency tendencyFor(Rng& rng)
{
    const int roll = rng.between(1, 100);
    return roll <= 12 ? Tendency::Front : roll <= 42 ? Tendency::Stalker : roll <= 77 ? Tendency::Midfield : Tendency::Closer;
}

// Kind "1" races take only two-year-olds; the others take three-year-olds up to 8 over jumps or up
// to 6 on the flat. Condition "03" or "35" makes a fillies' race and class "00001" a newcomers'
// race, and these flags steer the horses and careers made for it.
RaceContext contextFor(const CourseCard& card, const CardRace& c, int dateDays)
{
    RaceContext ctx;
    ctx.courseCode = std::string(card.code);
    ctx.classCode = std::string(c.classCode);
    ctx.obstacle = c.surface == 'J';
    ctx.turf = c.surface != 'D';
    ctx.distance = c.distance;
    ctx.dateDays = dateDays;
    ctx.minAge = c.kind == "1" ? 2 : 3;
    ctx.maxAge = c.kind == "1" ? 2 : ctx.obstacle ? 8 : 6;
    ctx.fillies = c.condition == "03" || c.condition == "35";
    ctx.newcomers = c.classCode == "00001";
    return ctx;
}

std::vector<int> shuffledJockeys(Rng& rng)
{
    std::vector<int> jockeys(jockeyNames().size());
    std::iota(jockeys.begin(), jockeys.end(), 0);
    // Fisher-Yates: each position, from the last down, swaps with a random one at or before it.
    for (size_t i = jockeys.size() - 1; i > 0; --i)
        std::swap(jockeys[i], jockeys[static_cast<size_t>(rng.between(0, static_cast<int>(i)))]);
    return jockeys;
}

// The day is clamped to 1..MaxRaces races and dealt round the three cards, with earlier cards
// taking the remainder: 36 gives 12 each and 10 gives 4, 3 and 3.
std::vector<CardSlot> cardSlots(int races)
{
    std::vector<CardSlot> slots;
    const int total = std::clamp(races, 1, MaxRaces);
    for (int c = 0; c < static_cast<int>(Cards.size()); ++c) {
        const int count = total / 3 + (c < total % 3 ? 1 : 0);
        for (int i = 0; i < count; ++i) {
            // Fewer races than a full card still spread over the whole card; more repeat its last race.
            const int cardIndex = count >= 12 ? std::min(i, 11) : i * 12 / count;
            const int raceNumber = count >= 12 ? i + 1 : cardIndex + 1;
            slots.push_back({c, cardIndex, raceNumber});
        }
    }
    return slots;
}

}  // namespace sample

namespace {
constexpr CardDate SampleDate{RaceYear, RaceMonth, RaceDayOfMonth, RaceWeekday, 0};

// Appends one race to day: its race line and odds line once, and an entry and a horse line per
// runner, in horse-number order.
void addRace(SampleDay& day, Rng& rng, HorseFactory& horses, const CourseCard& card, const CardRace& c, int raceNumber,
             int raceIndex)
{
    const int runners = runnerCountFor(rng, c);
    const std::string line = raceLine(card, c, raceNumber, runners, SampleDate);
    // The key is the leading RaceKey.width bytes of the race line, so RaceKey must open the race
    // record.
    const std::string key = line.substr(0, static_cast<size_t>(race::RaceKey.width));
    const RaceContext ctx = contextFor(card, c, daysFromCivil(RaceYear, RaceMonth, RaceDayOfMonth));
    const bool flat = !ctx.obstacle && !ctx.newcomers;
    // Every few races have three or more front-runners, and every other one a front-runner longshot.
    const int fronts = flat && raceIndex % 4 == 1 ? rng.between(3, 4) : 0;
    const int longshot = flat && raceIndex % 2 == 0 ? rng.between(1, runners) : 0;
    // A field of up to 18 indexes this shuffle, so jockeyNames must hold at least as many names as
    // the largest field.
    const std::vector<int> jockeys = shuffledJockeys(rng);
    std::vector<int> ability;
    for (int h = 1; h <= runners; ++h) {
        HorseOptions options;
        options.tendency = h <= fronts || h == longshot ? Tendency::Front : tendencyFor(rng);
        options.longshotForm = h == longshot;
        const SampleHorse horse = horses.make(ctx, options);
        const auto jockey = jockeyNames()[static_cast<size_t>(jockeys[static_cast<size_t>(h - 1)])];
        day.entryLines.push_back(entryLine(key, horse, h, runners, weightTenths(rng, c, horse.sexCode), jockey, rng));
        day.horseLines.push_back(horse.horseLine);
        // The longshot loses 500 ability, so it usually ranks near the back of the odds.
        ability.push_back(rng.between(0, 1000) - (options.longshotForm ? 500 : 0));
    }
    day.raceLines.push_back(line);
    day.oddsLines.push_back(oddsLine(key, ability, rng));
}

// Tenths as a decimal: 105 gives "10.5".
std::string figure(int tenths) { return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10); }

// Eight lines of six (win, recovery, samples) groups; the second half is for races with three or
// more front-runners, where the leaders fare worse and the closers better. Like the real tables,
// every figure lies between 1 and 10.5 points, on the development map's plane.
std::vector<std::string> courseTableLines(Rng& rng)
{
    // Per half, the win-figure bounds in tenths for each of the four lines; the recovery figure is
    // always drawn from 2.0 to 10.5.
    constexpr std::array<std::array<std::pair<int, int>, 4>, 2> winRange{{{{{55, 105}, {40, 95}, {20, 70}, {10, 50}}},
                                                                          {{{20, 70}, {40, 90}, {40, 100}, {30, 80}}}}};
    // A small count (5 to 29) comes up with the given percent chance, otherwise 30 to 220; the
    // first four groups of a line get small counts more often.
    const auto samples = [&](int belowPercent) { return rng.chance(belowPercent) ? rng.between(5, 29) : rng.between(30, 220); };
    std::vector<std::string> lines;
    for (const auto& half : winRange) {
        for (const auto& [lo, hi] : half) {
            std::string line;
            for (int g = 0; g < 6; ++g) {
                // Each group adds "win,recovery,samples", so a line holds 18 comma-separated
                // values.
                line += (g ? "," : "") + figure(rng.between(lo, hi)) + "," + figure(rng.between(20, 105)) + "," +
                        std::to_string(samples(g < 4 ? 30 : 20));
            }
            lines.push_back(line);
        }
    }
    return lines;
}

void addCourseTables(SampleDay& day, Rng& rng)
{
    // Race lines are taken in day order, so the first race on each course, surface and distance
    // draws its table; a line whose file name comes back empty gets none.
    for (const std::string& line : day.raceLines) {
        const RaceInfo info = MakeRaceInfo(line);
        const std::string name = CourseTableFileName(info.courseName, info.surfaceName, info.courseSideName, info.distanceText);
        const bool known = std::ranges::any_of(day.courseTables, [&](const auto& t) { return t.first == name; });
        if (!name.empty() && !known)
            day.courseTables.emplace_back(name, EncodeCourseTable(courseTableLines(rng)));
    }
}

std::string joinLines(const std::vector<std::string>& lines)
{
    // Every line, the last one too, ends in CR LF.
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

const std::vector<std::string> ReadmeLines{
    "Marovel サンプルレース日",
    "",
    "このフォルダのデータはすべて架空のものです。馬名、騎手、調教師、馬主、成績、オッズ、",
    "コース別の指数表は、動作確認のためにプログラムが乱数で作成しました。実在のレースや",
    "競走馬とは関係がありません。",
    "",
    "Marovel sample race day",
    "",
    "Everything in this folder is invented. Horse names, jockeys, trainers, owners, records,",
    "odds and the course tables were made up by the program from random numbers so that the",
    "program can be tried out. They describe no real race or horse.",
};
}  // namespace

SampleDay MakeSampleDay(const SampleOptions& options)
{
    // The options' seed is mixed with a fixed constant, so the same seed always gives the same
    // day; the horse factory draws from this same generator.
    Rng rng(0x4D61726F76656CULL ^ options.seed);
    HorseFactory horses(rng);
    SampleDay day;
    // Two-digit year, month and day, "261213" for this date.
    day.dateYymmdd = std::to_string(RaceYear % 100) + twoDigits(RaceMonth) + twoDigits(RaceDayOfMonth);
    int raceIndex = 0;
    for (const CardSlot& slot : cardSlots(options.races)) {
        const CourseCard& card = Cards[static_cast<size_t>(slot.course)];
        addRace(day, rng, horses, card, card.races[static_cast<size_t>(slot.cardIndex)], slot.raceNumber, raceIndex++);
    }
    // Tables are made only after every race, so their draws never shift the race figures.
    addCourseTables(day, rng);
    return day;
}

// Creates Data first and stops if that fails. It then writes each file atomically and returns the
// first failure, leaving the files already written in place.
Result<void> WriteSampleDay(const SampleDay& day, const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(folder / "Data", ec);
    if (ec)
        return fail(ErrorCode::Io, writeErrorMessage(folder / "Data"));
    const std::array<std::pair<std::string_view, const std::vector<std::string>*>, 4> files{
        {{RaceFileName, &day.raceLines}, {EntryFileName, &day.entryLines}, {HorseFileName, &day.horseLines}, {OddsFileName, &day.oddsLines}}};
    for (const auto& [name, lines] : files) {
        if (auto written = writeFileAtomic(folder / std::string(name), joinLines(*lines)); !written)
            return written;
    }
    for (const auto& [name, bytes] : day.courseTables) {
        if (auto written = writeFileAtomic(folder / "Data" / name, bytes); !written)
            return written;
    }
    // The README comes last, and its result is the call's result.
    return writeTextFileAtomic(folder / "README.txt", ReadmeLines);
}

}  // namespace marovel
