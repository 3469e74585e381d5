/*
 * Turns the past-run blocks of a loaded race card into outcomes of earlier races. IsoDate checks a
 * block's eight-digit date, OutcomeOfBlock reads one block for a named horse at a known course,
 * and OutcomesOfDay walks every past-run block of every runner of every race, keeping one outcome
 * per date, course and horse.
 */
#include "history/PastOutcome.h"

#include "racedata/ZypHen.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <tuple>

namespace marovel {
namespace past = layout::past;

std::optional<std::string> IsoDate(std::string_view yyyymmdd)
{
    if (yyyymmdd.size() != 8 || !std::ranges::all_of(yyyymmdd, [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const int y = ZypHen::SafeInt(yyyymmdd.substr(0, 4));
    const int m = ZypHen::SafeInt(yyyymmdd.substr(4, 2));
    const int d = ZypHen::SafeInt(yyyymmdd.substr(6, 2));
    const std::chrono::year_month_day ymd{std::chrono::year{y}, std::chrono::month{static_cast<unsigned>(m)},
                                          std::chrono::day{static_cast<unsigned>(d)}};
    // ok() rejects a month or day the calendar lacks: 20230229 and 20241301 give nullopt, while
    // 20240229 passes as 2024-02-29.
    if (!ymd.ok())
        return std::nullopt;
    return std::string(yyyymmdd.substr(0, 4)) + "-" + std::string(yyyymmdd.substr(4, 2)) + "-" +
           std::string(yyyymmdd.substr(6, 2));
}

std::optional<PastOutcome> OutcomeOfBlock(const PastRun& run, const std::string& horseName)
{
    if (horseName.empty())
        return std::nullopt;
    const std::string_view code = run.raw(past::CourseCode);
    const std::string course = ZypHen::CourseNameOf(code);
    // A code that CourseNameOf leaves empty or maps to "----" counts as an unknown course, so the
    // block is dropped.
    if (course.empty() || course == "----")
        return std::nullopt;
    const auto date = IsoDate(run.raw(past::Date));
    if (!date)
        return std::nullopt;
    PastOutcome o;
    o.date = *date;
    o.courseCode = std::string(code);
    o.horseName = horseName;
    o.position = run.integer(past::FinishingPosition);
    o.popularity = run.integer(past::Popularity);
    o.fieldSize = run.integer(past::RunnerCount);
    const std::string_view margin = run.raw(past::Margin);
    if (margin.find_first_not_of(' ') != std::string_view::npos && ZypHen::SafeInt(margin) != 998)
        o.margin = ZypHen::SafeInt(margin);
    o.otherHorse = run.trimmed(past::OtherHorse);
    return o;
}

std::vector<PastOutcome> OutcomesOfDay(const RaceDayData& day)
{
    std::vector<PastOutcome> outcomes;
    std::map<std::tuple<std::string, std::string, std::string>, size_t> seen;
    for (int k = 0; k < day.raceCount; ++k) {
        const auto range = day.runnerRange(k);
        if (!range)
            continue;  // the race's runners cannot be told apart from the next race's
        for (int h = 1; h <= range->count; ++h) {
            const RunnerInfo runner = day.runner(*range, h);
            const std::string name = runner.horse.trimmed(layout::horse::HorseName);
            for (int j = 0; j < layout::horse::PastRunCount; ++j) {
                auto o = OutcomeOfBlock(runner.pastRun(j), name);
                if (!o)
                    continue;
                // seen maps each (date, course, horse) key to its slot in outcomes, so a repeat
                // overwrites in place and the order of first sight is kept. If race 1 and race 5
                // both carry horse A's run at course 05 on 2024-05-01, the entry sits where race 1
                // put it but holds race 5's values.
                auto [it, inserted] = seen.try_emplace({o->date, o->courseCode, o->horseName}, outcomes.size());
                if (inserted)
                    outcomes.push_back(std::move(*o));
                else
                    outcomes[it->second] = std::move(*o);
            }
        }
    }
    return outcomes;
}

}  // namespace marovel
