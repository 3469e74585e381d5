/*
 * Builds the text lines of one race's bet file and writes them. NyxRaceKey cuts a key out of the
 * race line, and each ticket line is that key, a one-character bet type and one ticket code from
 * the plan. WriteNyxFile passes the lines, without the rank line, to writeTextFileAtomic.
 */
#include "export/NyxFile.h"

#include "racedata/FileIo.h"
#include "racedata/RaceDay.h"

namespace marovel {
namespace {

constexpr std::string_view QuinellaType = "3";
constexpr std::string_view ExactaType = "5";
constexpr std::string_view TrifectaType = "7";

// Adds one line per code, in the order the plan holds them, so an empty code list adds nothing.
template <class Codes>
void appendTickets(std::vector<std::string>& lines, const std::string& key, std::string_view betType,
                   const Codes& codes)
{
    for (const std::string& code : codes)
        lines.push_back(key + std::string(betType) + code);
}

}  // namespace

std::string NyxRaceKey(std::string_view raceLine)
{
    const RecordView race(raceLine);
    return race.text(layout::race::CourseCode) + race.text(layout::race::RaceDate)
        + race.text(layout::race::RaceNumber);
}

std::vector<std::string> NyxBetLines(std::string_view raceLine, const BetPlan& plan, bool withRankLine)
{
    std::vector<std::string> lines;
    // A plan without picks returns before the rank line too, so its file is written with no lines
    // at all.
    if (!plan.hasPicks())
        return lines;
    if (withRankLine)
        lines.push_back("'" + rankText(plan));
    const std::string key = NyxRaceKey(raceLine);
    // In a SingleAxis plan the quinella codes are skipped whatever they hold, and only exacta and
    // trifecta lines follow.
    if (plan.layout != BetLayout::SingleAxis)
        appendTickets(lines, key, QuinellaType, plan.quinellaCodes);
    appendTickets(lines, key, ExactaType, plan.exactaCodes);
    appendTickets(lines, key, TrifectaType, plan.trifectaCodes);
    return lines;
}

Result<void> WriteNyxFile(const std::filesystem::path& file, std::string_view raceLine, const BetPlan& plan)
{
    return writeTextFileAtomic(file, NyxBetLines(raceLine, plan, false));
}

}  // namespace marovel
