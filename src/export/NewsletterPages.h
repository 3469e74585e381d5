#pragma once

// The newsletter pages: for every venue of the day's first date one HTML page with a menu of its
// races and, per race, the titles, the bet tables and a colour-coded runner table. Shift-JIS, CR LF.

#include "export/BatchWalk.h"
#include "index/RaceView.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace marovel {

// Consecutive races of the first date at one course; at most three groups, a to c.
struct VenueGroup {
    char letter = 'a';
    std::string_view headerColour;
    std::string courseName;
    int firstRace = 0;  // race index of the group's race 1
    int raceCount = 0;
};

struct VenueLook {
    char letter;
    std::string_view headerColour;
};
inline constexpr std::array<VenueLook, 3> VenueLooks{{{'a', "#666633"}, {'b', "#660000"}, {'c', "#003366"}}};

std::vector<VenueGroup> MakeVenueGroups(const RaceDayData& day);

// "mvm" + yymmdd of the first race + "_" + letter + ".html": mvm090607_a.html.
std::string NewsletterFileName(const RaceDayData& day, char letter);
// The files the export writes into folder, one per venue group.
std::vector<std::filesystem::path> NewsletterFiles(const std::filesystem::path& folder, const RaceDayData& day);

// The style classes c0 to c9: "{background-color: ...}" as the page's head writes them.
inline constexpr int PaletteSize = 10;
std::string PaletteText(int n);

// The class of a runner-table cell (0 to 9): c0 for the header row (row -1), frame colours in
// column 1, c2 for an empty shaded cell, c1 otherwise.
int RunnerCellClass(const TextTable& grid, int row, int column);

// "&", "<", ">" and '"' as entities.
std::string HtmlEscape(std::string_view text);

// The pieces of a page, line by line.
std::vector<std::string> NewsletterHead();
std::vector<std::string> NewsletterMenu(const RaceDayData& day, const VenueGroup& group);
std::vector<std::string> NewsletterResultsOpening();
std::string RaceAnchorName(char letter, int k);  // "a1", "b3"
std::vector<std::string> NewsletterRunnerTable(const PlannedRace& planned);
std::vector<std::string> NewsletterRaceBlock(const PlannedRace& planned);
// The anchor line, the race block and the footer line linking back to the menu.
std::vector<std::string> NewsletterRaceSection(const PlannedRace& planned, std::string_view anchorName);
std::vector<std::string> NewsletterEnd();

// Walks the races of the venue groups and writes one page per group into folder, replacing any
// file of that name. After a cancel every page is still written with the races done so far. A
// race that cannot be computed stops the walk and nothing is written.
Result<BatchOutcome> ExportNewsletterPages(const std::filesystem::path& folder, const RaceDayData& day,
                                           const std::filesystem::path& dataFolder, const RaceModes& modes,
                                           const BatchHooks& hooks = {});

}  // namespace marovel
