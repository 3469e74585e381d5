#pragma once

// Importing a race day from the data service's archives (LZH, or ZIP holding the same members)
// into the data folder, all or nothing.

#include "racedata/DataFolder.h"
#include "racedata/Error.h"
#include "racedata/RaceDay.h"
#include "racedata/RecordLayout.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace marovel {

// What an import has just committed, for the step its caller runs after it.
struct CommittedImport {
    const std::filesystem::path& archive;
    const std::filesystem::path& oddsArchive; // the companion extracted too; empty when none
    bool heldCard = false;                    // the archive held the horse file
    bool raceDayLoaded = false;
    const RaceDayData& day;
};

struct ImportProgress {
    // Percent of the archive being extracted (0..100); called with -1 when extraction has ended.
    std::function<void(int percent)> onProgress;
    // How long to wait for another import into the same data folder to end.
    std::chrono::milliseconds lockWait = DataFolderWait;
    // The caller holds the data folder's lock already (a purchase that imports what it bought).
    bool folderLocked = false;
    // Run after the commit, still under the data-folder lock, so that nothing comes between the
    // day's files and what the caller keeps of them. Gives what the user should be told; it never
    // fails the import, which is in by then.
    std::function<std::string(const CommittedImport&)> afterCommit;
};

struct ImportResult {
    bool raceDayLoaded = false;  // LoadDataSet read a race card
    bool hasRaces = false;       // at least one race to show (race 0)
    std::filesystem::path oddsArchive;  // the companion forecast-odds archive extracted too, if any
    // The day was imported, but the step after the commit has something to say: the front end
    // shows it as a warning (status bar, standard error).
    std::string notice;
};

// The whole import: member-name check, extraction of the archive and its companion forecast-odds
// archive, flat-rate conversion, special-entry renames, then LoadDataSet into day. Fails with the
// exact message the user sees; on failure the data folder is as it was.
Result<ImportResult> ImportArchive(const std::filesystem::path& archive, const std::filesystem::path& dataFolder,
                                   RaceDayData& day, const ImportProgress& progress = {});

// Rewrites one flat-rate ".uq3" file in the common layout as ".uq2" and removes the ".uq3".
Result<void> ConvertFlatRateFile(const std::filesystem::path& uq3File);

// The ranges that turn a flat-rate line of the named file ("zyp_den1.uq3", "zyp_den2.uq3",
// "zyp_ods.uq3") into a common-layout line; empty for any other name.
std::span<const layout::Range> FlatRateRangesFor(std::string_view uq3FileName);

// One common-layout line from a flat-rate line; ranges past the end of a short line give the
// bytes that exist.
std::string ConvertFlatRateLine(std::string_view flatLine, std::span<const layout::Range> ranges);

// The member names of an archive as far as they can be read (UTF-8).
std::vector<std::string> ListArchiveMembers(const std::filesystem::path& archive);

// Bounds that keep a hostile archive from filling the disk: one member, and all members of one
// import together.
inline constexpr std::int64_t MaxMemberBytes = 64LL << 20;
inline constexpr std::int64_t MaxImportBytes = 256LL << 20;
// A race day is a handful of files; thousands of members are a bomb, not a delivery.
inline constexpr int MaxArchiveMembers = 1000;

}  // namespace marovel
