#include "cli/CliCommon.h"

#include "racedata/RaceDay.h"
#include "racedata/SampleDay.h"

#include <iostream>
#include <memory>

// `sample DIR`: an invented race day written as a ready data folder.

namespace marovel::cli {
namespace {

struct SampleCommandOptions {
    std::string dir;
    SampleOptions sample;
    bool force = false;
};

void writeSample(const SampleCommandOptions& options)
{
    const std::filesystem::path folder = pathFromUtf8(options.dir);
    const SampleDay day = MakeSampleDay(options.sample);
    // Every file of the race day and every course table counts: a folder may hold tables the
    // user installed before it holds a race day.
    for (const std::string_view name : {RaceFileName, EntryFileName, HorseFileName, OddsFileName})
        checkOverwrite(folder / name, options.force);
    for (const auto& table : day.courseTables)
        checkOverwrite(folder / "Data" / table.first, table.second, options.force);
    orFail(WriteSampleDay(day, folder));
    std::cout << utf8Name(folder) << '\n';
}

MAROVEL_CLI_COMMAND([](CLI::App& app, Context&) {
    auto* cmd = app.add_subcommand("sample", "write an invented race day into DIR, ready to use as a data folder");
    auto options = std::make_shared<SampleCommandOptions>();
    cmd->add_option("DIR", options->dir, "folder for the race-day files (course tables go to DIR/Data/)")->required();
    cmd->add_option("--seed", options->sample.seed, "seed of the invented race day");
    cmd->add_option("--races", options->sample.races, "number of races")->check(CLI::Range(1, MaxRaces));
    cmd->add_flag("--force", options->force, "replace the race day and course tables already in DIR");
    cmd->callback([options] { writeSample(*options); });
});

}  // namespace
}  // namespace marovel::cli
