#pragma once

// Where the history meets the rest of the program: every successful import records its day (the
// archive import calls this after the race day is committed, still holding the data-folder lock),
// a stored day can be opened again through the same journaled commit as an import, and the front
// ends read the stored days and the track record from here.

#include "history/HistoryStore.h"
#include "racedata/ArchiveImport.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace marovel {

struct ImportedArchives {
    std::filesystem::path card;  // the archive that held the horse file, if any
    std::filesystem::path odds;  // the forecast-odds archive, if any
};

// Keeps the imported day: the archives copied into History/, then the rows in one transaction
// (a card: the whole day; odds alone: the popularity, odds and plans of the stored day whose card
// is in the folder). Never fails the import: gives what the user should be told, empty when all
// went well. The caller holds the data-folder lock.
std::string RecordImportInHistory(const ImportedArchives& archives, const std::filesystem::path& dataFolder,
                                  const RaceDayData& day);

// How a stored day's archives are imported: ImportArchive itself, or the front end's way to it
// (the command line reaches it through the module that carries the archive library).
using ArchiveImporter = std::function<Result<ImportResult>(const std::filesystem::path& archive,
                                                           const std::filesystem::path& dataFolder, RaceDayData& day,
                                                           const ImportProgress& progress)>;

// Restores a stored day ("YYYY-MM-DD") into the data folder from its archives in History/, by the
// archive import (told not to record it again), then loads it into day.
Result<ImportResult> OpenStoredDay(const std::filesystem::path& dataFolder, std::string_view date, RaceDayData& day,
                                   const ArchiveImporter& import, ImportProgress progress = {});

struct StoredDays {
    std::vector<StoredDayInfo> days;  // by date
    std::string notice;               // a damaged history was set aside
};
// The stored days; none when the folder has no history yet.
Result<StoredDays> ReadStoredDays(const std::filesystem::path& dataFolder);

struct TrackRecord {
    std::vector<RecordRace> races;       // each race once, by date then card order
    std::vector<RaceVerdicts> verdicts;  // parallel to races
    TrackRecordSummary summary;
    std::string notice;
};
// The record of the stored races whose date is within [from, to] (empty: open), in one mode.
Result<TrackRecord> ReadTrackRecord(const std::filesystem::path& dataFolder, std::string_view from, std::string_view to,
                                    PlanMode mode);

}  // namespace marovel
