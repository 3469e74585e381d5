#pragma once

// The batch walk shared by the whole-day exports: every race of the day computed in order, with
// its bets, handed to a per-race step. The front end serves its event queue and shows progress
// through the hooks; the walk knows nothing of windows.

#include "bets/PlannedRace.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace marovel {

struct BatchHooks {
    std::function<void()> serveEvents;          // before each race: let the window run its queue
    std::function<bool()> cancelRequested;      // checked before each race, after serveEvents
    std::function<void(int percent)> progress;  // after each race; 100 at the end unless cancelled
};

// A message of one race that the window would have shown on displaying it (RaceMessages).
struct RaceMessage {
    int race = 0;
    std::string message;
};

struct BatchOutcome {
    int racesDone = 0;
    int raceCount = 0;
    bool cancelled = false;
    std::vector<RaceMessage> raceMessages;  // in race order; the walk went on after each
};

using RaceStep = std::function<void(const PlannedRace&)>;

// Races done / race count × 100, rounded to the nearest integer.
int ProgressPercent(int racesDone, int raceCount);

// Walks races 0 to raceCount - 1, reading each course table file once. A race that cannot be
// computed stops the walk with its message; the messages of races that go on are collected.
Result<BatchOutcome> RunBatchWalk(const RaceDayData& day, const std::filesystem::path& dataFolder,
                                  const RaceModes& modes, const RaceStep& step, const BatchHooks& hooks = {});

inline constexpr std::string_view BatchReportHeading = "一括処理中に次のメッセージがありました。";

// The walk's race messages for one message box after the walk: each distinct message once, with
// the races it concerns. Empty when the walk had none.
std::string BatchReport(const BatchOutcome& outcome, const RaceDayData& day);

// The lines a whole-day file takes from one race.
using RaceLines = std::function<std::vector<std::string>(const PlannedRace&)>;

// Walks the day collecting the lines of every race after the given first lines, then writes the
// file (Shift-JIS, CR LF), also after a cancel with the races done so far. A race that cannot be
// computed stops the walk and nothing is written.
Result<BatchOutcome> WriteDayFile(const std::filesystem::path& file, std::vector<std::string> lines,
                                  const RaceDayData& day, const std::filesystem::path& dataFolder,
                                  const RaceModes& modes, const RaceLines& linesOfRace, const BatchHooks& hooks);

}  // namespace marovel
