#pragma once

// The race-day history: history.sqlite in the data folder. Its schema carries its version
// (PRAGMA user_version) and is brought forward on open. Callers hold the data-folder lock while
// they write. A file that is not a database or turns out damaged is moved aside as
// history.sqlite.broken-YYYYMMDD-HHMMSS and a new history started: the race day never waits on it.

#include "history/Sqlite.h"
#include "history/StoredDay.h"
#include "history/TrackRecord.h"
#include "racedata/Error.h"

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace marovel {

inline constexpr std::string_view HistoryFileName = "history.sqlite";
// The archives of every stored day, under their own names, beside the history file.
inline constexpr std::string_view HistoryArchiveFolder = "History";

// One step of the schema: the statements that bring version - 1 to version.
struct SchemaMigration {
    int version;
    std::string_view sql;
};
std::span<const SchemaMigration> HistoryMigrations();

// Runs the migrations above the file's version, each in its own transaction with its version.
// A file of a later version than the last migration is refused (SqliteError code -1).
void MigrateSchema(sql::Database& db, std::span<const SchemaMigration> migrations);

struct StoredDayInfo {
    std::string day;  // "YYYY-MM-DD"
    std::string cardArchive;
    std::string oddsArchive;  // empty when none was imported for the day
    std::string importedAt;   // local time, "YYYY-MM-DD HH:MM:SS"
    long long importSeq = 0;
    std::vector<std::string> courses;  // in card order
    int races = 0;
    int runners = 0;
    int racesWithOutcomes = 0;  // races where a later card tells at least one runner's place
};

class HistoryStore {
public:
    // Opens (or starts) the history of the data folder. Fails with the message the user sees when
    // the file cannot be opened or a newer program wrote it; a damaged file is set aside instead.
    static Result<HistoryStore> open(const std::filesystem::path& dataFolder);

    // What the user is told once: that a damaged history was set aside. Empty otherwise.
    const std::string& notice() const { return notice_; }
    const std::filesystem::path& file() const { return file_; }

    // Replaces the day's races, runners and plans and adds the outcomes, in one transaction.
    Result<void> storeDay(const std::string& day, std::string_view cardArchive, std::string_view oddsArchive,
                          const StoredDayRows& rows);
    // An odds-only import: the day's runners and plans replaced, its races and outcomes kept.
    Result<void> refreshOdds(const std::string& day, std::string_view oddsArchive, const StoredDayRows& rows);
    // The stored day whose card holds the race (the latest import when two do).
    Result<std::optional<std::string>> dayHoldingRace(std::string_view raceKey);

    Result<std::vector<StoredDayInfo>> days();
    Result<std::optional<StoredDayInfo>> day(std::string_view day);
    // The stored races whose own date is within [from, to] (either may be empty), by date, then
    // stored day, then card order, with the plan of the mode and what later cards tell.
    Result<std::vector<RecordRace>> recordRaces(std::string_view from, std::string_view to, PlanMode mode);

private:
    template <class F>
    auto guarded(F&& work) -> Result<decltype(work())>;
    void startOver(const sql::SqliteError& cause);

    sql::Database db_;
    std::filesystem::path file_;
    std::string notice_;
};

// Adds a line to the notices the user is told, an empty line adding nothing.
void AddNoticeLine(std::string& notices, std::string_view line);

// The message for a history file that cannot be used, with SQLite's reason in the user's words.
std::string HistoryErrorMessage(const std::filesystem::path& file, const sql::SqliteError& e);

// Moves a damaged history file (and its -wal and -shm files) aside; gives the new name.
Result<std::filesystem::path> SetHistoryAside(const std::filesystem::path& file);

}  // namespace marovel
