/*
 * Runs every race of a day in index order through ComputePlannedRace, hands each planned race to a
 * caller's step and gathers the messages each race reports. For each race the hooks run in a fixed
 * order: serve events, check for a cancel, compute, step, then report progress. WriteDayFile
 * builds on the walk by having the step append each race's lines to the starting lines, then
 * writes them all in one atomic write. BatchReport folds the collected messages into one text once
 * the walk is over.
 */
#include "export/BatchWalk.h"

#include "racedata/FileIo.h"
#include "racedata/ZypHen.h"

#include <algorithm>
#include <cmath>

namespace marovel {

int ProgressPercent(int racesDone, int raceCount)
{
    // Rounds half away from zero: 1 of 3 gives 33.3, so 33, and 2 of 3 gives 66.7, so 67. A count
    // of zero or less reports 100 rather than dividing by zero.
    return raceCount <= 0 ? 100 : static_cast<int>(std::lround(racesDone * 100.0 / raceCount));
}

Result<BatchOutcome> RunBatchWalk(const RaceDayData& day, const std::filesystem::path& dataFolder,
                                  const RaceModes& modes, const RaceStep& step, const BatchHooks& hooks)
{
    BatchOutcome outcome;
    outcome.raceCount = day.raceCount;
    // One CourseTableFiles is passed to every race's computation, so a course table file read for
    // one race is reused by the later races of the day.
    CourseTableFiles tableFiles;
    for (int race = 0; race < day.raceCount; ++race) {
        if (hooks.serveEvents)
            hooks.serveEvents();
        // The cancel is checked before the race is computed. A cancel therefore returns with
        // racesDone races stepped, and the closing progress(100) is never sent.
        if (hooks.cancelRequested && hooks.cancelRequested()) {
            outcome.cancelled = true;
            return outcome;
        }
        auto planned = ComputePlannedRace(day, race, dataFolder, modes, &tableFiles);
        // A race that cannot be computed ends the walk with its error. That race is not stepped,
        // and the messages gathered so far are dropped with the outcome.
        if (!planned)
            return std::unexpected(planned.error());
        for (std::string& message : RaceMessages(*planned))
            outcome.raceMessages.push_back({race, std::move(message)});
        step(*planned);
        ++outcome.racesDone;
        if (hooks.progress)
            hooks.progress(ProgressPercent(outcome.racesDone, outcome.raceCount));
    }
    // Sent even when the last race's percent already rounded to 100. For a day with no races it is
    // the only progress call.
    if (hooks.progress)
        hooks.progress(100);
    return outcome;
}

std::string BatchReport(const BatchOutcome& outcome, const RaceDayData& day)
{
    // Distinct messages in the order they first came, each with its races.
    std::vector<std::pair<std::string, std::string>> grouped;
    for (const RaceMessage& m : outcome.raceMessages) {
        // A linear search on the message text keeps the groups in the order each message first
        // appeared.
        auto it = std::ranges::find(grouped, m.message, &std::pair<std::string, std::string>::first);
        if (it == grouped.end())
            it = grouped.insert(grouped.end(), {m.message, {}});
        // A race index outside the day's races gets an empty label instead of indexing past the
        // end.
        const std::string label = m.race >= 0 && m.race < day.raceCount ? RaceLabel(day.races[m.race]) : std::string();
        // The separator goes only between labels, so the first race of each message starts without
        // one.
        it->second += (it->second.empty() ? "" : "、") + label;
    }
    // A walk with no messages gives an empty report, not just the heading.
    if (grouped.empty())
        return {};
    std::string report(BatchReportHeading);
    for (const auto& [message, races] : grouped)
        report += "\n" + message + "（" + races + "）";
    return report;
}

Result<BatchOutcome> WriteDayFile(const std::filesystem::path& file, std::vector<std::string> lines,
                                  const RaceDayData& day, const std::filesystem::path& dataFolder,
                                  const RaceModes& modes, const RaceLines& linesOfRace, const BatchHooks& hooks)
{
    // The step appends to the by-value lines parameter, so the file holds the caller's first lines
    // followed by each race's lines in race order.
    const auto outcome = RunBatchWalk(day, dataFolder, modes, [&](const PlannedRace& planned) {
        std::vector<std::string> raceLines = linesOfRace(planned);
        lines.insert(lines.end(), std::make_move_iterator(raceLines.begin()), std::make_move_iterator(raceLines.end()));
    }, hooks);
    // A failed walk returns before the write, so an existing file is left as it was.
    if (!outcome)
        return outcome;
    // A cancelled walk still counts as a success here, so the races done so far are written.
    if (auto written = writeTextFileAtomic(file, lines); !written)
        return std::unexpected(written.error());
    return outcome;
}

}  // namespace marovel
