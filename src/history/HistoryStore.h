#pragma once

// The race-day history: history.sqlite in the data folder, an index of the archives kept under
// History/. Its schema carries its version (PRAGMA user_version) and is brought forward on open,
// then the file is checked: the tables and columns of this version always, and quick_check
// whenever the file changed since this program last closed it sound (history.sqlite.checked keeps
// its size and modification time then). Callers hold the data-folder lock while they write. A
// file that is not a database, fails the check or turns out damaged in use is moved aside as history.sqlite.broken-YYYYMMDD-HHMMSS and a new file
// started, which the layer above fills again from the archives: the race day never waits on it.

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
    HistoryStore() = default;
    ~HistoryStore();
    HistoryStore(HistoryStore&&) = default;
    HistoryStore& operator=(HistoryStore&&) = default;

    // What open does with a file that fails the check: set it aside and start a new one (a writer
    // holding the data-folder lock), or only say so and leave it alone (a reader without the lock).
    enum class OnDamage { SetAside, Report };

    // Opens (or starts) the history of the data folder. Fails with the message the user sees when
    // the file cannot be opened or a newer program wrote it; a damaged file is set aside instead
    // (or, when reporting, the store comes back closed with damaged() true).
    static Result<HistoryStore> open(const std::filesystem::path& dataFolder, OnDamage onDamage = OnDamage::SetAside);

    // What the user is told once: that a damaged history was set aside. Empty otherwise.
    const std::string& notice() const { return notice_; }
    const std::filesystem::path& file() const { return file_; }
    // The file failed the check and was left alone (OnDamage::Report).
    bool damaged() const { return damaged_; }
    // Where a damaged file was moved (on open or while in use); empty while the first file serves.
    const std::filesystem::path& setAside() const { return setAside_; }
    // The file was moved aside because its tables did not match this version, not for damage.
    bool mismatched() const { return mismatched_; }

    // Replaces the day's races, runners and plans and adds the outcomes, in one transaction.
    Result<void> storeDay(const std::string& day, std::string_view cardArchive, std::string_view oddsArchive,
                          const StoredDayRows& rows);
    // An odds-only import: the day's runners and plans replaced, its races and outcomes kept.
    Result<void> refreshOdds(const std::string& day, std::string_view oddsArchive, const StoredDayRows& rows);
    // The stored day whose card holds the race (the latest import when two do).
    Result<std::optional<std::string>> dayHoldingRace(std::string_view raceKey);

    Result<std::vector<StoredDayInfo>> days();
    // The stored days with the names of their archives only: cheap enough for every open.
    struct DayArchives {
        std::string day, cardArchive, oddsArchive;
    };
    Result<std::vector<DayArchives>> dayArchives();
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
    std::filesystem::path setAside_;
    OnDamage onDamage_ = OnDamage::SetAside;
    bool damaged_ = false;
    bool mismatched_ = false;
};

// Why an open history file cannot serve: quick_check's first complaint (wholeFile), or a table or
// column of this version missing or different; empty when it is sound. Throws SqliteError when
// the check itself hits damage.
std::string HistoryFileProblem(sql::Database& db, bool wholeFile = true);

// Adds a line to the notices the user is told, an empty line adding nothing.
void AddNoticeLine(std::string& notices, std::string_view line);

// The message for a history file that cannot be used, with SQLite's reason in the user's words.
std::string HistoryErrorMessage(const std::filesystem::path& file, const sql::SqliteError& e);

// Moves a history file (and its -wal and -shm files) aside as FILE.TAG-YYYYMMDD-HHMMSS; gives the
// new name.
Result<std::filesystem::path> SetHistoryAside(const std::filesystem::path& file, std::string_view tag = "broken");

}  // namespace marovel
