/*
 * Builds what the history stores of a loaded race day. describeRace reads each race's line and
 * info, computes its plan once, and copies the runners, their odds and the plans of both modes.
 * DescribeRaceDay shares one CourseTableFiles across all races and adds the day's past outcomes.
 * StoredDayName and HasMatchingOdds name the day and test its odds.
 */
#include "history/StoredDay.h"

#include "bets/PlannedRace.h"
#include "racedata/ZypHen.h"

#include <algorithm>

namespace marovel {
namespace race = layout::race;

std::string_view PlanModeKey(PlanMode mode) { return mode == PlanMode::Filter ? "filter" : "standard"; }

namespace {

StoredRace describeRace(const RaceDayData& day, int k, const std::filesystem::path& dataFolder, CourseTableFiles& tables)
{
    const RecordView line{std::string_view(day.raceLines[static_cast<size_t>(k)])};
    const RaceInfo& info = day.races[static_cast<size_t>(k)];
    StoredRace r;
    r.index = k;
    r.raceKey = line.text(race::RaceKey);
    // A race line whose date is not valid stores an empty date instead of failing.
    r.date = IsoDate(line.raw(race::RaceDate)).value_or("");
    r.courseCode = line.text(race::CourseCode);
    r.course = info.courseName;
    r.raceNumber = line.integer(race::RaceNumber);
    r.name = line.trimmed(race::RaceName);
    r.classLabel = info.classLabel;
    r.surface = info.surfaceName;
    r.distance = ZypHen::SafeInt(info.distanceText);
    r.fieldSize = line.integer(race::RunnerCount);

    // The plan as the import computes it: forecast popularity, whatever mode the user works in.
    auto planned = ComputePlannedRace(day, k, dataFolder, RaceModes{false, false}, &tables);
    if (!planned)
        return r;  // a strict field is malformed: the race is kept without runners and plans
    const ComputedRace& c = planned->race;
    for (size_t i = 0; i < c.runners.size(); ++i) {
        const TBachu& b = c.runners[i];
        StoredRunner s{static_cast<int>(i) + 1, b.horseName, b.style, b.pattern, b.type,
                       b.winPoints, b.recoveryPoints, b.totalPoints, b.popularity, {}};
        // The runner's number, i + 1, is looked up in c.odds by horseNumber. A runner without a
        // row keeps empty odds.
        if (const auto odds = std::ranges::find(c.odds, s.horse, &OddsRow::horseNumber); odds != c.odds.end())
            s.odds = odds->odds;
        r.runners.push_back(std::move(s));
    }
    r.plans[static_cast<size_t>(PlanMode::Standard)] = planned->bets.plan;
    // The standard plan is copied before SetNigeanaFilter is applied to planned, and the plan is
    // read again afterwards for the filter mode, so the two copies must stay in this order.
    SetNigeanaFilter(*planned, true);
    r.plans[static_cast<size_t>(PlanMode::Filter)] = planned->bets.plan;
    return r;
}

}  // namespace

StoredDayRows DescribeRaceDay(const RaceDayData& day, const std::filesystem::path& dataFolder)
{
    StoredDayRows rows;
    CourseTableFiles tables;
    for (int k = 0; k < day.raceCount; ++k)
        rows.races.push_back(describeRace(day, k, dataFolder, tables));
    rows.outcomes = OutcomesOfDay(day);
    return rows;
}

std::optional<std::string> StoredDayName(std::string_view cardArchiveName, const RaceDayData& day)
{
    // rfind gives npos when the name has no dot, and substr(0, npos) then keeps the whole name.
    // For example, hb240601.lzh gives stem hb240601, whose last six characters 240601 become
    // IsoDate("20240601"), 2024-06-01.
    std::string_view stem = cardArchiveName.substr(0, cardArchiveName.rfind('.'));
    if (stem.size() >= 6) {
        const std::string_view yymmdd = stem.substr(stem.size() - 6);
        // A stem whose last six characters are not a valid date falls through to the first race's
        // date.
        if (auto date = IsoDate("20" + std::string(yymmdd)))
            return date;
    }
    if (day.raceCount > 0)
        return IsoDate(RecordView(std::string_view(day.raceLines[0])).raw(race::RaceDate));
    return std::nullopt;
}

bool HasMatchingOdds(const RaceDayData& day)
{
    for (int k = 0; k < day.raceCount; ++k)
        if (!day.matchingOddsLine(k).empty())
            return true;
    return false;
}

}  // namespace marovel
