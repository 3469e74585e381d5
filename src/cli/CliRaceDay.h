#pragma once

// What the race-day commands of marovel-cli share: the loaded race day and the two modes of the
// desktop program.

#include "bets/PlannedRace.h"
#include "cli/CliCommon.h"
#include "index/RaceComputation.h"
#include "racedata/RaceDay.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace marovel::cli {

// The race day of the data folder; fails with the message of an empty folder.
RaceDayData loadRaceDay(const std::filesystem::path& folder);

// The modes of this run: a flag turns a mode on, else the desktop program's stored setting
// (section frmMain, keys UserOddsMode and Nigeana) is used.
RaceModes modesForRun(bool manualPopularityFlag, bool nigeanaFlag);

// A value of the desktop program's stored settings, or nullopt when it is missing.
std::optional<std::string> storedSetting(std::string_view section, std::string_view key);

// The `export` command, created by whichever command registers first: every export command
// (nyx, index, bulk) adds itself below it through this.
CLI::App& exportCommand(CLI::App& app);

// The messages the desktop program shows in a message box when it displays the race and then
// carries on (a malformed course table, a failed consistency check): on standard error.
void reportRaceMessages(const PlannedRace& planned);

// Adds the two mode flags to a command.
struct ModeFlags {
    bool manualPopularity = false;
    bool nigeana = false;
    void addTo(CLI::App& cmd);
    RaceModes modes() const { return modesForRun(manualPopularity, nigeana); }
};

}  // namespace marovel::cli
