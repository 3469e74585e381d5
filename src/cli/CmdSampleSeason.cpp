/*
 * Generates a season of invented race days from the day count, seed and races per day. Every file
 * it produces is checked before any is written, each with --force: each day's race-card and odds
 * pair, the season results file, and each course table under DIR/Data. The season is then written,
 * and each archive pair it returns is printed as two lines, race card first, then odds. Later race
 * cards carry earlier days' results, which is why the help asks for import in date order.
 */
#include "cli/CliCommon.h"

#include "racedata/RaceDay.h"
#include "racedata/SampleSeason.h"

#include <iostream>
#include <memory>

// `sample-season DIR`: invented race days of consecutive weekends as the data service's archive
// pairs, whose later cards carry the earlier days' simulated results.

namespace marovel::cli {
namespace {

struct SampleSeasonOptions {
    std::string dir;
    SeasonOptions season;
    bool force = false;
};

void writeSampleSeason(const SampleSeasonOptions& options)
{
    const SampleSeason season = MakeSampleSeason(options.season);
    const std::filesystem::path dir = pathFromUtf8(options.dir);
    // SeasonArchivePathsIn gets the same season and folder that WriteSampleSeason gets below, so
    // the checks match the pairs it writes.
    for (const SampleArchivePaths& pair : SeasonArchivePathsIn(season, dir))
        for (const auto& path : {pair.raceCard, pair.odds})
            checkOverwrite(path, options.force);
    // The results file is not part of any archive pair, so it needs its own check.
    checkOverwrite(dir / std::string(SeasonResultsFileName), options.force);
    for (const auto& table : season.courseTables)
        checkOverwrite(dir / "Data" / table.first, table.second, options.force);
    for (const SampleArchivePaths& pair : orFail(WriteSampleSeason(season, dir)))
        std::cout << utf8Name(pair.raceCard) << '\n' << utf8Name(pair.odds) << '\n';
}

MAROVEL_CLI_COMMAND([](CLI::App& app, Context&) {
    auto* cmd = app.add_subcommand("sample-season",
                                   "write invented race days of consecutive weekends as archive pairs; later cards "
                                   "carry the earlier days' results (import them in date order)");
    auto options = std::make_shared<SampleSeasonOptions>();
    cmd->add_option("DIR", options->dir,
                    "folder for the archives, season-results.json and README.txt (course tables go to DIR/Data/)")
        ->required();
    // CLI11 rejects a day count outside 1..400 before the callback runs.
    cmd->add_option("--days", options->season.days, "number of race days, Saturdays and Sundays (default 8)")
        ->check(CLI::Range(1, 400));
    cmd->add_option("--seed", options->season.seed, "seed of the invented season");
    // Per-day race count, bounded by the same MaxRaces as a single sample day.
    cmd->add_option("--races", options->season.racesPerDay, "races per day (default 36)")->check(CLI::Range(1, MaxRaces));
    cmd->add_flag("--force", options->force, "replace the archives, results and course tables already in DIR");
    cmd->callback([options] { writeSampleSeason(*options); });
});

}  // namespace
}  // namespace marovel::cli
