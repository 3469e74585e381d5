/*
 * Keeps a computed race, its modes and its bets in step. Every step that changes the runners or a
 * mode ends in RebuildBets, which replaces the whole BetBuild from BetInputOf. The setters store
 * the new mode before rebuilding, so the builder reads the new value.
 */
#include "bets/PlannedRace.h"

namespace marovel {

BetInput BetInputOf(const ComputedRace& race, bool nigeanaFilter)
{
    // The span and string_view point into race, so the input is valid only while race is;
    // RebuildBets uses it at once.
    return BetInput{race.runners, race.courseTable.loaded, race.info.classLabel, nigeanaFilter};
}

Result<PlannedRace> ComputePlannedRace(const RaceDayData& day, int race, const std::filesystem::path& dataFolder,
                                       const RaceModes& modes, CourseTableFiles* tableFiles)
{
    auto computed = ComputeRace(day, race, dataFolder, modes, tableFiles);
    // A failed computation passes its error through unchanged, and no bets are built.
    if (!computed)
        return std::unexpected(computed.error());
    // The bets start empty and are filled by the rebuild on the next line.
    PlannedRace planned{std::move(*computed), modes, {}};
    RebuildBets(planned);
    return planned;
}

std::vector<std::string> RaceMessages(const PlannedRace& planned)
{
    std::vector<std::string> messages;
    // The course table message comes first, then the consistency message.
    if (!planned.race.courseTableMessage.empty())
        messages.push_back(planned.race.courseTableMessage);
    if (planned.bets.consistencyFailed)
        messages.emplace_back(ConsistencyMessage);
    return messages;
}

void SetManualPopularity(PlannedRace& planned, const RaceDayData& day, const std::filesystem::path& dataFolder,
                         bool on)
{
    // Popularity is ranked again before the rebuild because the builder reads the runners'
    // popularities.
    planned.modes.manualPopularity = on;
    RankPopularity(planned.race, day, dataFolder, on);
    RebuildBets(planned);
}

void SetNigeanaFilter(PlannedRace& planned, bool on)
{
    planned.modes.nigeanaFilter = on;
    RebuildBets(planned);
}

void RebuildBets(PlannedRace& planned)
{
    planned.bets = BuildBets(BetInputOf(planned.race, planned.modes.nigeanaFilter));
}

RaceMarks MarksOf(const BetBuild& bets)
{
    RaceMarks marks;
    marks.longshotAxis = bets.plan.layout == BetLayout::LongshotAxis;
    marks.runners.reserve(bets.marks.size());
    for (const PickMark& m : bets.marks)
        marks.runners.push_back({m.cellText(), m.pickPosition, m.bomb});
    return marks;
}

}  // namespace marovel
