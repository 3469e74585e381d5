#pragma once

// A race as the main window holds it: the computed runners and the bet plan built on them, with
// the two mode switches that redo only the steps they affect.

#include "bets/BetBuilder.h"
#include "index/RaceComputation.h"
#include "index/RaceView.h"

#include <filesystem>
#include <string>
#include <vector>

namespace marovel {

struct PlannedRace {
    ComputedRace race;
    RaceModes modes;
    BetBuild bets;
};

BetInput BetInputOf(const ComputedRace& race, bool nigeanaFilter);

// Computes race k and builds its bets (tableFiles: see ComputeRace).
Result<PlannedRace> ComputePlannedRace(const RaceDayData& day, int race, const std::filesystem::path& dataFolder,
                                       const RaceModes& modes, CourseTableFiles* tableFiles = nullptr);

// What the main window tells the user when it displays the race and then carries on: the message
// of a malformed or unreadable course table, and the failed consistency check of the bets.
std::vector<std::string> RaceMessages(const PlannedRace& planned);

// Manual popularity switched: the popularity step and the bet builder run again.
void SetManualPopularity(PlannedRace& planned, const RaceDayData& day, const std::filesystem::path& dataFolder,
                         bool on);
// Filter mode switched: only the bet builder runs again.
void SetNigeanaFilter(PlannedRace& planned, bool on);
// The popularities changed in place (the user's own ranking): the bet builder runs again.
void RebuildBets(PlannedRace& planned);

// The marks as the race view takes them.
RaceMarks MarksOf(const BetBuild& bets);

}  // namespace marovel
