#include "export/BatchWalk.h"

#include "racedata/FileIo.h"

#include <cmath>

namespace marovel {

int ProgressPercent(int racesDone, int raceCount)
{
    return raceCount <= 0 ? 100 : static_cast<int>(std::lround(racesDone * 100.0 / raceCount));
}

Result<BatchOutcome> RunBatchWalk(const RaceDayData& day, const std::filesystem::path& dataFolder,
                                  const RaceModes& modes, const RaceStep& step, const BatchHooks& hooks)
{
    BatchOutcome outcome;
    outcome.raceCount = day.raceCount;
    for (int race = 0; race < day.raceCount; ++race) {
        if (hooks.serveEvents)
            hooks.serveEvents();
        if (hooks.cancelRequested && hooks.cancelRequested()) {
            outcome.cancelled = true;
            return outcome;
        }
        auto planned = ComputePlannedRace(day, race, dataFolder, modes);
        if (!planned)
            return std::unexpected(planned.error());
        step(*planned);
        ++outcome.racesDone;
        if (hooks.progress)
            hooks.progress(ProgressPercent(outcome.racesDone, outcome.raceCount));
    }
    if (hooks.progress)
        hooks.progress(100);
    return outcome;
}

Result<BatchOutcome> WriteDayFile(const std::filesystem::path& file, std::vector<std::string> lines,
                                  const RaceDayData& day, const std::filesystem::path& dataFolder,
                                  const RaceModes& modes, const RaceLines& linesOfRace, const BatchHooks& hooks)
{
    const auto outcome = RunBatchWalk(day, dataFolder, modes, [&](const PlannedRace& planned) {
        std::vector<std::string> raceLines = linesOfRace(planned);
        lines.insert(lines.end(), std::make_move_iterator(raceLines.begin()), std::make_move_iterator(raceLines.end()));
    }, hooks);
    if (!outcome)
        return outcome;
    if (auto written = writeTextFileAtomic(file, lines); !written)
        return std::unexpected(written.error());
    return outcome;
}

}  // namespace marovel
