#pragma once

// Where the history meets the rest of the program: every successful import keeps its day (the
// step ImportAndKeep hands the archive import), the history file is checked on every open and
// rebuilt from the archives under History/ when it cannot serve, a stored day can be opened again
// through the same journaled commit as an import, and the front ends read the stored days and the
// track record from here.

#include "history/HistoryStore.h"
#include "history/ImportAndKeep.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace marovel {

// Keeps the imported day: the history opened (and healed, see OpenKeptHistory), the archives
// copied into History/, then the rows in one transaction (a card: the whole day; odds alone: the
// popularity, odds and plans of the stored day whose card is in the folder). Never fails the
// import: gives what the user should be told, empty when all went well. The caller holds the
// data-folder lock.
std::string KeepImportInHistory(const CommittedImport& imported, const std::filesystem::path& dataFolder,
                                const HistoryRepair& repair);

// Opens the history to write, the caller holding the data-folder lock. A file that fails the
// check is set aside and rebuilt at once from History/ in date order; a card archive under
// History/ whose day the history lacks (a kill inside the history's write) is recorded. Adds to
// notice what the user should be told.
Result<HistoryStore> OpenKeptHistory(const std::filesystem::path& dataFolder, const HistoryRepair& repair,
                                     std::string& notice);

// The history lacks a day whose card archive is under History/ (see OpenKeptHistory).
bool HistoryNeedsHealing(HistoryStore& store, const std::filesystem::path& dataFolder);

struct RebuiltHistory {
    int days = 0;                   // the stored days afterwards
    std::filesystem::path setAside; // where the earlier file went; empty when there was none
    std::string notice;             // archives that could not be read back
};
// Sets the history file aside and builds it again from History/, under the data-folder lock.
Result<RebuiltHistory> RebuildHistory(const std::filesystem::path& dataFolder, const HistoryRepair& repair);

// Restores a stored day ("YYYY-MM-DD") into the data folder from its archives in History/, by the
// archive import (not recorded again), then loads it into day.
Result<ImportResult> OpenStoredDay(const std::filesystem::path& dataFolder, std::string_view date, RaceDayData& day,
                                   const HistoryRepair& repair, ImportProgress progress = {});

// The reads below never wait for an import (the history's readers do not block on its writer);
// only a file that must be healed first takes the data-folder lock.

struct StoredDays {
    std::vector<StoredDayInfo> days;  // by date
    std::string notice;               // a damaged history was set aside and rebuilt, days recorded
};
// The stored days; none when the folder has no history yet.
Result<StoredDays> ReadStoredDays(const std::filesystem::path& dataFolder, const HistoryRepair& repair);

struct TrackRecord {
    std::vector<RecordRace> races;       // each race once, by date then card order
    std::vector<RaceVerdicts> verdicts;  // parallel to races
    TrackRecordSummary summary;
    std::string notice;
};
// The record of the stored races whose date is within [from, to] (empty: open), in one mode.
Result<TrackRecord> ReadTrackRecord(const std::filesystem::path& dataFolder, std::string_view from, std::string_view to,
                                    PlanMode mode, const HistoryRepair& repair);

}  // namespace marovel
