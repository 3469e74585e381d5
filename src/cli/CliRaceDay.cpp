/*
 * Loads a data folder's race day under its folder lock, works out the two modes from the
 * command-line flags and the desktop program's stored settings, and creates the shared `export`
 * command. A run loads the day, asks for its modes, then reports what the computed race says on
 * standard error.
 */
#include "cli/CliRaceDay.h"

#include "cli/StoredSettings.h"
#include "racedata/DataFolder.h"
#include "racedata/ZypHen.h"

#include <iostream>

namespace marovel::cli {
namespace {

// A stored boolean: a non-zero integer is on; missing or not a number reads as off.
bool storedFlag(const IniFile& settings, std::string_view key)
{
    const auto text = settings.value("frmMain", key);
    // For example, "1" reads as on, while "0", "abc" or a missing key read as off.
    return text && ZypHen::TryInt(*text).value_or(0) != 0;
}

}  // namespace

RaceDayData loadRaceDay(const std::filesystem::path& folder)
{
    // An interrupted import is finished first, and none can commit while the files are read.
    const FolderLock lock = orFail(OpenDataFolder(folder));
    RaceDayData day;
    // A read that reports false and a read that yields zero races both end with the same
    // empty-folder failure.
    if (!orFail(ReadDataSet(day, folder)) || day.raceCount == 0)
        throw Failure{"データフォルダ「" + utf8Name(folder) + "」にレースデータがありません。"};
    // Dropped lines are only a warning; the day is still returned.
    if (const std::string dropped = DroppedLinesMessage(day); !dropped.empty())
        std::cerr << dropped << '\n';
    return day;
}

std::optional<std::string> storedSetting(std::string_view section, std::string_view key)
{
    return StoredSettings().value(section, key);
}

RaceModes modesForRun(bool manualPopularityFlag, bool nigeanaFlag)
{
    RaceModes modes{manualPopularityFlag, nigeanaFlag};
    // The settings are read once and serve both keys.
    const IniFile settings = StoredSettings();
    // A flag can only turn a mode on; when both flags are false, the stored values alone decide.
    modes.manualPopularity = modes.manualPopularity || storedFlag(settings, "UserOddsMode");
    modes.nigeanaFilter = modes.nigeanaFilter || storedFlag(settings, "Nigeana");
    return modes;
}

void reportRaceMessages(const PlannedRace& planned)
{
    for (const std::string& message : RaceMessages(planned))
        std::cerr << message << '\n';
}

CLI::App& exportCommand(CLI::App& app)
{
    // Looking the command up by name means the second and later callers get the same subcommand
    // instead of adding a duplicate.
    const auto found = app.get_subcommands([](const CLI::App* sub) { return sub->get_name() == "export"; });
    if (!found.empty())
        return *found.front();
    auto* cmd = app.add_subcommand("export", "write the export files of the main window");
    // An `export` with no subcommand is a usage error.
    cmd->require_subcommand(1);
    return *cmd;
}

void ModeFlags::addTo(CLI::App& cmd)
{
    cmd.add_flag("--manual-popularity", manualPopularity, "use the saved popularity ranking (manual popularity mode)");
    cmd.add_flag("--nigeana", nigeana, "front-runner longshot filter mode");
}

}  // namespace marovel::cli
