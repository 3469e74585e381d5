/*
 * Computes one race in a fixed order: each runner is analysed and given its entry data, front
 * runners are counted, the course table is loaded for that count, points and types are scored from
 * it, and popularity is ranked last. A failed strict number read fails the whole race with its
 * record named; a course table that fails to load only leaves a message, and the race then has no
 * points. RankPopularity can also be rerun alone on a computed race when the popularity mode
 * changes.
 */
#include "index/RaceComputation.h"

#include "index/AnalyseRunner.h"
#include "index/UserOdds.h"
#include "racedata/Cp932.h"
#include "racedata/LocalTime.h"
#include "racedata/Numbers.h"
#include "racedata/ZypHen.h"

#include <algorithm>

namespace marovel {
namespace {

using ZypHen::SafeInt;

// The computer's local date: in Japan the UTC date is still yesterday until 9 in the morning.
Date todaysDate()
{
    const std::tm local = LocalTimeNow();
    return Date(std::chrono::year(local.tm_year + 1900), std::chrono::month(unsigned(local.tm_mon + 1)),
                std::chrono::day(unsigned(local.tm_mday)));
}

Result<RaceContext> raceContext(const RaceDayData& day, int race)
{
    const RecordView line(day.raceLines[race]);
    // Year, month and day must read strictly; the first failure returns with the race file and
    // race named.
    const auto where = [&](const Error& e) { return std::unexpected(InRecord(e, RaceFileName, race, day.races[race])); };
    const auto year = line.strictInteger(layout::race::Year);
    if (!year) return where(year.error());
    const auto month = line.strictInteger(layout::race::Month);
    if (!month) return where(month.error());
    const auto dayOfMonth = line.strictInteger(layout::race::Day);
    if (!dayOfMonth) return where(dayOfMonth.error());
    RaceContext context;
    context.raceDate = Date(std::chrono::year(*year), std::chrono::month(unsigned(*month)), std::chrono::day(unsigned(*dayOfMonth)));
    context.surfaceName = day.races[race].surfaceName;
    // The distance uses SafeInt and the class code plain text, so neither can fail the race.
    context.distance = SafeInt(day.races[race].distanceText);
    context.classCode = line.text(layout::race::ClassCode);
    context.today = todaysDate();
    return context;
}

RunnerCard cardOf(const RunnerInfo& runner)
{
    namespace entry = layout::entry;
    RunnerCard card;
    card.horseNumber = runner.horseNumber;
    card.frameNumber = runner.entry.text(entry::FrameNumber);
    card.sexAge = ZypHen::SexText(runner.entry.raw(entry::SexCode)) + std::to_string(runner.entry.integer(entry::Age));
    card.entryHorseName = runner.entry.trimmed(entry::HorseName);
    card.shownName = runner.entry.trimmed(entry::ShownName);
    // Sex with age and coat colour are each padded to six so the profile text has fixed columns.
    card.profileText = ZypHen::PadRight(card.sexAge, 6) +
                       ZypHen::PadRight(ZypHen::CoatColourText(runner.horse.raw(layout::horse::CoatColourCode)), 6);
    return card;
}

// Points and type from the course table (the table is loaded).
void scoreRunner(TBachu& runner, const CourseTable& table)
{
    const auto style = runningStyleFromText(runner.style);
    const auto pattern = distancePatternFromText(runner.pattern);
    // When style or pattern text is not recognised, the points stay as the runner already had
    // them; total and type are still worked out from those.
    if (style && pattern) {
        runner.winPoints = table.lookup(*style, *pattern, FigureKind::Win);
        runner.recoveryPoints = table.lookup(*style, *pattern, FigureKind::Recovery);
    }
    runner.totalPoints = runner.winPoints + runner.recoveryPoints;
    runner.type = TypeFromPoints(runner.winPoints, runner.recoveryPoints);
}

}  // namespace

std::string TypeFromPoints(double winPoints, double recoveryPoints)
{
    // Example: win 6 with recovery 9 gives "SS", with 6 "S", with 2 "M"; win 3 with recovery 5
    // gives "D", with 4 nothing.
    if (winPoints >= 5)
        return recoveryPoints >= 8 ? "SS" : recoveryPoints >= 5 ? "S" : "M";
    return recoveryPoints >= 5 ? "D" : "";
}

std::vector<OddsRow> RankForecastOdds(std::string_view oddsLine, int runnerCount)
{
    std::vector<OddsRow> rows;
    // At most MaxHorses runners are read, so horses beyond that number get no row.
    for (int h = 1; h <= runnerCount && h <= layout::odds::MaxHorses; ++h) {
        std::string odds = cutField(oddsLine, layout::odds::winOdds(h).pos, layout::odds::winOdds(h).width);
        const std::string trimmed = trimText(odds);
        if (trimmed == "*" || trimmed == "-")
            odds = "00500";
        rows.push_back({h, odds, 0});
    }
    // Odds are compared as text; stable_sort keeps equal odds in horse-number order.
    std::stable_sort(rows.begin(), rows.end(), [](const OddsRow& a, const OddsRow& b) { return a.odds < b.odds; });
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].rank = i > 0 && rows[i].odds == rows[i - 1].odds ? rows[i - 1].rank : static_cast<int>(i) + 1;
    return rows;
}

void RankPopularity(ComputedRace& race, const RaceDayData& day, const std::filesystem::path& dataFolder,
                    bool manualPopularity)
{
    // In manual mode popularity is not reset: a saved ranking, when found, is applied over the
    // current values, and the odds grid stays empty.
    if (manualPopularity) {
        race.odds.clear();
        if (const auto saved = ReadOddsRank(UserOddsPath(dataFolder, race.info), UserOddsSection(race.info)))
            ApplySavedRanking(*saved, race.runners);
        return;
    }
    // Popularity is cleared first so that a race without a matching odds line shows none.
    for (TBachu& runner : race.runners)
        runner.popularity = 0;
    race.odds.clear();
    const std::string_view oddsLine = day.matchingOddsLine(race.raceIndex);
    if (oddsLine.empty())
        return;
    race.odds = RankForecastOdds(oddsLine, static_cast<int>(race.runners.size()));
    for (const OddsRow& row : race.odds)
        race.runners[row.horseNumber - 1].popularity = row.rank;
}

Result<ComputedRace> ComputeRace(const RaceDayData& day, int raceIndex, const std::filesystem::path& dataFolder,
                                 const RaceModes& modes, CourseTableFiles* tableFiles)
{
    if (raceIndex < 0 || raceIndex >= day.raceCount)
        return fail(ErrorCode::Other, "レースがありません。");
    const auto range = day.runnerRange(raceIndex);
    if (!range)
        return std::unexpected(range.error());
    const auto context = raceContext(day, raceIndex);
    if (!context)
        return std::unexpected(context.error());

    ComputedRace race;
    race.raceIndex = raceIndex;
    race.info = day.races[raceIndex];
    race.range = *range;
    race.runners.reserve(range->count);
    race.cards.reserve(range->count);
    // Runners and cards are pushed in horse-number order, which keeps runners[h - 1] as horse h.
    for (int h = 1; h <= range->count; ++h) {
        const RunnerInfo info = day.runner(*range, h);
        TBachu runner = AnalyseRunner(info.horse, *context);
        const auto weight = info.entry.strictInteger(layout::entry::WeightCarried);
        if (!weight)
            return std::unexpected(InRecord(weight.error(), EntryFileName, range->first + h - 1, race.info, h));
        // The weight carried is stored in tenths: 570 gives "57.0".
        runner.weight = FormatOneDecimal(*weight / 10.0);
        runner.jockey = info.entry.trimmed(layout::entry::Jockey);
        runner.rating = info.entry.integer(layout::entry::Rating);
        if (runner.style == textOf(RunningStyle::Front))
            ++race.frontRunnerCount;
        race.runners.push_back(std::move(runner));
        race.cards.push_back(cardOf(info));
    }
    race.frontRunnerText = "逃げ頭数⇒" + std::to_string(race.frontRunnerCount) + "頭";

    // The table depends on the front-runner count, so it can only be loaded after every runner has
    // been analysed.
    auto table = LoadCourseTable(dataFolder, race.info.courseName, race.info.surfaceName, race.info.courseSideName,
                                 race.info.distanceText, race.frontRunnerCount, tableFiles);
    if (table)
        race.courseTable = std::move(*table);
    else
        race.courseTableMessage = table.error().message;
    if (race.courseTable.loaded)
        for (TBachu& runner : race.runners)
            scoreRunner(runner, race.courseTable);

    RankPopularity(race, day, dataFolder, modes.manualPopularity);
    return race;
}

}  // namespace marovel
