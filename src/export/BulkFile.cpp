/*
 * Writes the bulk bet file through WriteDayFile with no leading lines. Each race contributes the
 * NyxBetLines built from its race line and its bet plan.
 */
#include "export/BulkFile.h"

#include "export/NyxFile.h"

namespace marovel {

Result<BatchOutcome> ExportBulkFile(const std::filesystem::path& file, const RaceDayData& day,
                                    const std::filesystem::path& dataFolder, const RaceModes& modes,
                                    const BatchHooks& hooks)
{
    const auto linesOfRace = [&day](const PlannedRace& planned) {
        return NyxBetLines(day.raceLines[planned.race.raceIndex], planned.bets.plan, true);
    };
    return WriteDayFile(file, {}, day, dataFolder, modes, linesOfRace, hooks);
}

}  // namespace marovel
