/*
 * Builds the external index file with WriteDayFile: one header line, then for each race one line
 * per runner. Each line starts with fields read from the race's line, followed by the runner's
 * data.
 */
#include "export/IndexFile.h"

#include "racedata/Numbers.h"

namespace marovel {

std::vector<std::string> IndexLinesOfRace(std::string_view raceLine, const ComputedRace& race)
{
    const RecordView raceRecord(raceLine);
    // The three race fields are the same for every runner, so they are built once as a prefix
    // ending in a comma.
    const std::string prefix = raceRecord.text(layout::race::CourseCode) + "," + raceRecord.text(layout::race::RaceDate)
        + "," + raceRecord.text(layout::race::RaceNumber) + ",";
    std::vector<std::string> lines;
    lines.reserve(race.runners.size());
    int horse = 0;
    for (const TBachu& runner : race.runners) {
        // The horse number is the runner's 1-based position in race.runners and is not read from
        // the runner itself.
        std::string line = prefix + std::to_string(++horse) + "," + runner.horseName + ",";
        // A zero total is left empty, so that line ends with the comma after the name.
        if (runner.totalPoints != 0)
            line += FormatOneDecimal(runner.totalPoints);
        lines.push_back(std::move(line));
    }
    return lines;
}

Result<BatchOutcome> ExportIndexFile(const std::filesystem::path& file, const RaceDayData& day,
                                     const std::filesystem::path& dataFolder, const RaceModes& modes,
                                     const BatchHooks& hooks)
{
    const auto linesOfRace = [&day](const PlannedRace& planned) {
        return IndexLinesOfRace(day.raceLines[planned.race.raceIndex], planned.race);
    };
    return WriteDayFile(file, {std::string(IndexFileHeader)}, day, dataFolder, modes, linesOfRace, hooks);
}

}  // namespace marovel
