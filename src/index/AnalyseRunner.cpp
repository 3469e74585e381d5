/*
 * Derives one runner's running style, distance pattern, front-runner longshot flag and its three
 * latest past-run cells from its horse line. AnalyseRunner walks the past runs from the latest (j
 * 0). Valid runs supply the first three usable fourth-corner positions and the first distance
 * pattern. The first three runs fill surface, distance, date and cell whether or not they are
 * valid. The style comes from the first two corners via StyleTable; the flag also needs recentForm
 * on the latest run, which reads that run's cell and date.
 */
#include "index/AnalyseRunner.h"

#include "index/CourseTable.h"
#include "index/PastRunCell.h"
#include "racedata/ZypHen.h"

#include <array>

namespace marovel {
namespace past = layout::past;
using ZypHen::SafeInt;

namespace {

std::string_view styleOf(RunningStyle s) { return textOf(s); }

// Position bands of the style table: 1–2, 3–4, 5–8, 9 or more.
int band(int corner)
{
    if (corner <= 2) return 0;
    if (corner <= 4) return 1;
    if (corner <= 8) return 2;
    return 3;
}

// Rows are the band of c1, the most recent usable corner, and columns the band of c2. Example: c1
// = 3 and c2 = 7 give row 1, column 2, so Midfield.
constexpr std::array<std::array<RunningStyle, 4>, 4> StyleTable{{
    {RunningStyle::Front, RunningStyle::Front, RunningStyle::Stalker, RunningStyle::Stalker},
    {RunningStyle::Front, RunningStyle::Stalker, RunningStyle::Midfield, RunningStyle::Midfield},
    {RunningStyle::Stalker, RunningStyle::Midfield, RunningStyle::Midfield, RunningStyle::Closer},
    {RunningStyle::Stalker, RunningStyle::Midfield, RunningStyle::Closer, RunningStyle::Closer},
}};
// With one corner only, the style follows its band alone.
constexpr std::array<RunningStyle, 4> SingleRunStyle{RunningStyle::Front, RunningStyle::Stalker,
                                                     RunningStyle::Midfield, RunningStyle::Closer};

std::string runSurface(const PastRun& run)
{
    return ZypHen::SurfaceText(run.raw(past::ObstacleFlag), run.raw(past::TurfFlag));
}

// The run's date; a date with a space (or that is no date at all) gives today's date.
Date runDate(const PastRun& run, Date today)
{
    const std::string_view raw = run.raw(past::Date);
    // Parsed as four-digit year, two-digit month and two-digit day; an impossible date such as
    // month 13 also falls back to today.
    if (raw.size() != 8 || raw.find(' ') != std::string_view::npos)
        return today;
    const Date d{std::chrono::year(SafeInt(raw.substr(0, 4))), std::chrono::month(unsigned(SafeInt(raw.substr(4, 2)))),
                 std::chrono::day(unsigned(SafeInt(raw.substr(6, 2))))};
    return d.ok() ? d : today;
}

int cornerValue(const PastRun& run)
{
    const int v = run.integer(past::Corner4);
    if (v >= 30 && v <= 39)
        return 0;  // fell, disqualified, pulled up, scratched, excluded
    // Values of 40 and above lose 40, so 43 reads as corner 3.
    return v >= 40 ? v - 40 : v;
}

std::string patternFrom(const PastRun& run, const RaceContext& race)
{
    const std::string surface = runSurface(run);
    // On another surface the pattern is OtherSurface, except a run with no surface text, which
    // gives an empty pattern.
    if (surface != race.surfaceName)
        return surface.empty() ? std::string() : std::string(textOf(DistancePattern::OtherSurface));
    const int distance = run.integer(past::Distance);
    // Compares today's distance with the run's: today 1600 after an 1800 run gives Shorter.
    if (race.distance == distance) return std::string(textOf(DistancePattern::Same));
    if (race.distance < distance) return std::string(textOf(DistancePattern::Shorter));
    return std::string(textOf(DistancePattern::Longer));
}

int classValue(std::string_view code)
{
    const int v = SafeInt(code);
    return v == 4 || v == 5 ? 50000 : v;  // open classes rank above every prize-money class
}

// The most recent run showed form: recent, valid, and close up in its class (or beaten with a
// margin after a step down, or favourite).
bool recentForm(const PastRun& run, const TBachu& runner, const RaceContext& race)
{
    // Needs a cell for the latest run, that run dated so that three months later falls after
    // today's race date, and a valid run.
    if (runner.cells[0].empty() || !(AddMonths(runner.runDates[0], 3) > race.raceDate) || !IsValidRun(run))
        return false;
    const int finish = run.integer(past::FinishingPosition);
    const std::string_view marginRaw = run.raw(past::Margin);
    bool hasMargin = true;
    double margin = 0;
    // A winner keeps margin 0; otherwise the raw value is in tenths (5 gives 0.5), and a blank or
    // 998 leaves no usable margin.
    if (finish != 1) {
        hasMargin = marginRaw != "   " && SafeInt(marginRaw) != 998;
        margin = SafeInt(marginRaw) / 10.0;
    }
    const int a = classValue(race.classCode);
    const int b = classValue(run.raw(past::ClassCode));
    // A run class of 0 is never same-or-higher. Classes of 3 or below count as one level;
    // otherwise today's value must be at most the run's. Example: today open (50000) and run class
    // 3 are not same-or-higher, so the run needs a margin of at least 0.4 or favouritism.
    const bool sameOrHigher = b != 0 && ((a <= 3 && b <= 3) || a <= b);
    if (sameOrHigher)
        return hasMargin && margin >= 0 && margin <= 1.0;
    return (hasMargin && margin >= 0.4) || run.integer(past::Popularity) == 1;
}

}  // namespace

bool IsValidRun(const PastRun& run)
{
    const std::string_view code = run.raw(past::CourseCode);
    // The course code must be exactly two characters: '0' followed by a digit.
    const bool central = code.size() == 2 && code[0] == '0' && code[1] >= '0' && code[1] <= '9';
    return central && run.integer(past::FinishingPosition) > 0 && runSurface(run) != "障";
}

std::string StyleFromCorners(int c1, int c2)
{
    if (c1 <= 0)
        return {};
    if (c2 <= 0)
        return std::string(styleOf(SingleRunStyle[band(c1)]));
    return std::string(styleOf(StyleTable[band(c1)][band(c2)]));
}

TBachu AnalyseRunner(const RecordView& horseLine, const RaceContext& race)
{
    TBachu runner;
    runner.horseName = horseLine.trimmed(layout::horse::HorseName);
    runner.raceDate = race.raceDate;
    std::array<int, 3> corners{};
    bool recent = false;
    for (int j = 0; j < layout::horse::PastRunCount; ++j) {
        const PastRun run(horseLine.line(), j);
        const bool valid = IsValidRun(run);
        if (valid) {
            if (const int v = cornerValue(run); v > 0) {
                // The corner goes into the first empty of three slots; corners beyond the third
                // are dropped.
                for (int& slot : corners)
                    if (slot == 0) {
                        slot = v;
                        break;
                    }
            }
            // A surfaceless run returns an empty pattern, so the next valid run gets another try.
            if (runner.pattern.empty())
                runner.pattern = patternFrom(run, race);
            if (j <= 2)
                runner.runCounted[j] = true;
        }
        // The first three runs fill these fields whether valid or not.
        if (j <= 2) {
            const int surface = ZypHen::SurfaceNumber(runSurface(run));
            runner.runSurfaces[j] = surface;
            runner.runDistances[j] = run.integer(past::Distance);
            runner.runDates[j] = runDate(run, race.today);
            // A course name of "----" leaves the cell empty, which also makes recentForm false for
            // the latest run.
            if (ZypHen::CourseNameOf(run.raw(past::CourseCode)) != "----")
                runner.cells[j] = BuildPastRunCell(run, surface, valid);
        }
        // Runs after the fields of run 0 are set, since recentForm reads cells[0] and runDates[0].
        if (j == 0)
            recent = recentForm(run, runner, race);
    }
    const auto [c1, c2, c3] = corners;
    runner.style = StyleFromCorners(c1, c2);
    // Both of the first two corners must be at 2 or better, and a third corner, if found, as well.
    const bool frontRunner = c1 > 0 && c2 > 0 &&
                             ((c3 == 0 && c1 <= 2 && c2 <= 2) || (c3 > 0 && c1 <= 2 && c2 <= 2 && c3 <= 2));
    runner.nigeana = frontRunner && recent;
    return runner;
}

}  // namespace marovel
