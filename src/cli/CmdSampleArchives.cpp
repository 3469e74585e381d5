/*
 * Builds the invented race day from the seed and race count and asks where its race-card and odds
 * archives go in DIR. Each archive and each course table under DIR/Data is passed to
 * checkOverwrite with --force before anything is written. The archives are then written, and the
 * two paths the writer returns are printed one per line.
 */
#include "cli/CliCommon.h"

#include "racedata/RaceDay.h"
#include "racedata/SampleArchives.h"

#include <iostream>
#include <memory>

// `sample-archives DIR`: the sample race day packed as the data service delivers it.

namespace marovel::cli {
namespace {

struct SampleArchivesOptions {
    std::string dir;
    SampleOptions sample;
    bool flatRate = false;
    bool force = false;
};

void writeSampleArchives(const SampleArchivesOptions& options)
{
    const SampleDay day = MakeSampleDay(options.sample);
    const std::filesystem::path dir = pathFromUtf8(options.dir);
    // These paths come from the same day, folder and flat-rate choice that are passed to
    // WriteSampleArchives below, so the checks cover the archive names for that choice.
    const SampleArchivePaths archives = SampleArchivePathsIn(day, dir, options.flatRate);
    for (const auto& path : {archives.raceCard, archives.odds})
        checkOverwrite(path, options.force);
    for (const auto& table : day.courseTables)
        checkOverwrite(dir / "Data" / table.first, table.second, options.force);
    // orFail unwraps the result. The printed paths are the ones the writer returns, not the ones
    // checked above.
    const auto paths = orFail(WriteSampleArchives(day, dir, options.flatRate));
    std::cout << utf8Name(paths.raceCard) << '\n' << utf8Name(paths.odds) << '\n';
}

MAROVEL_CLI_COMMAND([](CLI::App& app, Context&) {
    auto* cmd = app.add_subcommand("sample-archives", "write the sample race day as the data service's archives");
    // Shared between the option bindings and the callback, so the values CLI11 parses into it are
    // the ones writeSampleArchives reads after this lambda has returned.
    auto options = std::make_shared<SampleArchivesOptions>();
    cmd->add_option("DIR", options->dir, "folder for the archives (course tables go to DIR/Data/)")->required();
    cmd->add_option("--seed", options->sample.seed, "seed of the invented race day");
    cmd->add_option("--races", options->sample.races, "number of races")->check(CLI::Range(1, MaxRaces));
    cmd->add_flag("--flat-rate", options->flatRate, "flat-rate names and layouts (uq3_hb, uq3_jb)");
    cmd->add_flag("--force", options->force, "replace the archives and course tables already in DIR");
    cmd->callback([options] { writeSampleArchives(*options); });
});

}  // namespace
}  // namespace marovel::cli
