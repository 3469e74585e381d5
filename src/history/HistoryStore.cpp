/*
 * Keeps the history of stored race days in an SQLite file in the data folder. Opening runs the
 * migrations, compares every table's columns with the ones the migrations build, and runs a
 * whole-file quick_check only when the file's size and write time differ from the stamp left by
 * the last sound close. A damaged or foreign file is set aside and a fresh one started, unless the
 * store was opened to Report, when it is only flagged. Every query and write runs through guarded,
 * which retries once after such a restart. storeDay replaces a whole day's rows in one
 * transaction, refreshOdds only its runners and plans, and recordRaces joins races, runners,
 * outcomes and plans for a date range.
 */
#include "history/HistoryStore.h"

#include "racedata/FileIo.h"
#include "racedata/FileTime.h"
#include "racedata/LocalTime.h"
#include "racedata/ZypHen.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <map>
#include <type_traits>

namespace marovel {
namespace fs = std::filesystem;
using sql::Database;
using sql::SqliteError;
using sql::Statement;
using sql::Transaction;

namespace {

// Negative, so it cannot equal any SQLite result code; HistoryErrorMessage compares it exactly
// before masking.
constexpr int NewerSchema = -1;  // the SqliteError code of a file from a later program
// Raised for a CREATE TABLE clash during migration and for any "table ..." problem from
// HistoryFileProblem; open treats it like damage but records mismatched_.
constexpr int WrongTables = -2;  // the SqliteError code of a file whose tables clash with this version

// Version 1: the stored days, their races, runners and plans, and the outcomes later cards tell.
constexpr std::string_view Schema1 = R"sql(
CREATE TABLE days (
  day TEXT PRIMARY KEY,               -- YYYY-MM-DD, the card archive's date
  card_archive TEXT NOT NULL,         -- file name under History/
  odds_archive TEXT NOT NULL,         -- file name under History/, '' when none
  imported_at TEXT NOT NULL,          -- local time
  import_seq INTEGER NOT NULL         -- grows with every card import
);
CREATE TABLE races (
  day TEXT NOT NULL, race INTEGER NOT NULL,   -- card order from 0
  race_key TEXT NOT NULL, race_date TEXT NOT NULL, course_code TEXT NOT NULL, course TEXT NOT NULL,
  race_number INTEGER NOT NULL, name TEXT NOT NULL, class TEXT NOT NULL, surface TEXT NOT NULL,
  distance INTEGER NOT NULL, field_size INTEGER NOT NULL,
  PRIMARY KEY (day, race)
) WITHOUT ROWID;
CREATE INDEX races_by_date ON races (race_date);
CREATE INDEX races_by_key ON races (race_key);
CREATE TABLE runners (
  day TEXT NOT NULL, race INTEGER NOT NULL, horse INTEGER NOT NULL,
  name TEXT NOT NULL, style TEXT NOT NULL, pattern TEXT NOT NULL, type TEXT NOT NULL,
  win_points REAL NOT NULL, recovery_points REAL NOT NULL, total_points REAL NOT NULL,
  popularity INTEGER NOT NULL, odds TEXT NOT NULL,
  PRIMARY KEY (day, race, horse)
) WITHOUT ROWID;
CREATE TABLE plans (
  day TEXT NOT NULL, race INTEGER NOT NULL, mode INTEGER NOT NULL,   -- 0 standard, 1 filter
  picks TEXT NOT NULL,                -- six two-digit horse numbers
  layout INTEGER NOT NULL,
  quinella TEXT NOT NULL, exacta TEXT NOT NULL, trifecta TEXT NOT NULL,  -- six-character codes run together
  PRIMARY KEY (day, race, mode)
) WITHOUT ROWID;
CREATE TABLE outcomes (
  race_date TEXT NOT NULL, course_code TEXT NOT NULL, horse_name TEXT NOT NULL,
  position INTEGER NOT NULL, popularity INTEGER NOT NULL, field_size INTEGER NOT NULL,
  margin INTEGER,                     -- tenths of a second; NULL none
  other_horse TEXT NOT NULL,
  seen_day TEXT NOT NULL,             -- the stored day whose card told it last
  PRIMARY KEY (race_date, course_code, horse_name)
) WITHOUT ROWID;
)sql";

// MigrateSchema applies each entry whose version is above the file's user_version, so entries must
// stay in ascending version order.
constexpr std::array<SchemaMigration, 1> Migrations{{{1, Schema1}}};

std::string nowText()
{
    // Gives "YYYY-MM-DD HH:MM:SS", 19 characters, which fits the 32-byte buffer.
    const std::tm t = LocalTimeNow();
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &t);
    return text;
}

// Concatenated with no separator, e.g. {"010203","010204"} gives "010203010204"; the fixed code
// width is what lets them be read apart.
std::string joinCodes(std::span<const std::string> codes)
{
    std::string all;
    for (const auto& c : codes)
        all += c;
    return all;
}

// Each pick padded to two digits, e.g. picks 3 and 12 give "0312"; recordRaces reads the text back
// two characters at a time.
std::string picksText(const BetPlan& plan)
{
    std::string text;
    for (int p : plan.picks)
        text += ZypHen::ZeroPad(std::to_string(p), 2);
    return text;
}

// Every table of a database with its columns' names and declared types, by table name.
using TableShapes = std::map<std::string, std::vector<std::string>>;

// Each column becomes "name type pk", e.g. "day TEXT 1", with pk the column's place in the primary
// key or 0; kept in declared order, so a reordered or retyped column counts as a different shape.
TableShapes tableShapes(Database& db)
{
    TableShapes shapes;
    Statement tables = db.prepare("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'");
    while (tables.step()) {
        auto& columns = shapes[tables.text(0)];
        Statement info = db.prepare("SELECT name, type, pk FROM pragma_table_info(?1)");
        info.bindAll(tables.text(0));
        while (info.step())
            columns.push_back(info.text(0) + ' ' + info.text(1) + ' ' + info.text(2));
    }
    return shapes;
}

// The tables this version expects, taken from the migrations themselves so that the check can
// never disagree with them.
const TableShapes& expectedShapes()
{
    // Built once, on first use, from an in-memory database that runs the same migrations.
    static const TableShapes shapes = [] {
        Database db = Database::open(":memory:");
        MigrateSchema(db, Migrations);
        return tableShapes(db);
    }();
    return shapes;
}

// The stamp sits beside the history as the file name plus ".checked".
fs::path checkedFile(const fs::path& file)
{
    fs::path p = file;
    p += ".checked";
    return p;
}

// The file's size and modification time; empty when it does not exist.
std::string fileStamp(const fs::path& file)
{
    // A missing or unreadable file gives an empty stamp, which never counts as known.
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (ec)
        return {};
    // Finer than whole seconds on every system, so that damage in the second of the last close shows.
    const auto time = lastWriteTicks(file);
    if (!time)
        return {};
    // E.g. "4096 12345": size, a space, then the write-time ticks; compared as exact text.
    return std::to_string(size) + " " + std::to_string(*time);
}

void openConnection(Database& db, const fs::path& file)
{
    // The whole-file check reads every page: it runs when the file changed since this program
    // last closed it sound (another writer, a kill, a disk or a tool), not on every open.
    const std::string stamp = fileStamp(file);
    // Taken before opening, since the open and the WAL setup can themselves change the file; a
    // missing .checked file reads as "" and so never matches.
    const bool known = !stamp.empty() && readFile(checkedFile(file)).value_or("") == stamp;
    db = Database::open(file);
    // WAL: a reader (the record window) never blocks an import, and a killed writer leaves the
    // last committed state.
    db.exec("PRAGMA journal_mode=WAL");
    // FULL makes each commit durable before it returns, at the cost of extra syncs.
    db.exec("PRAGMA synchronous=FULL");
    try {
        MigrateSchema(db, Migrations);
    } catch (const SqliteError& e) {
        // A table of the same name in another shape: the file is not a history this program made.
        if ((e.code() & 0xFF) == SQLITE_ERROR)
            throw SqliteError(WrongTables, e.what());
        // Any other failure, including NewerSchema and busy or I/O errors, goes up unchanged for
        // open to classify.
        throw;
    }
    // Damage in pages no statement happens to read would otherwise go unseen until a whole read.
    if (const std::string problem = HistoryFileProblem(db, !known); !problem.empty())
        throw SqliteError(problem.starts_with("table ") ? WrongTables : SQLITE_CORRUPT, problem);
}

void insertRunnersAndPlans(Database& db, const std::string& day, const StoredDayRows& rows)
{
    // Column order in the VALUES lists must match the CREATE TABLE order in Schema1, since values
    // are bound by position.
    Statement runner = db.prepare("INSERT INTO runners VALUES (?,?,?,?,?,?,?,?,?,?,?,?)");
    Statement plan = db.prepare("INSERT INTO plans VALUES (?,?,?,?,?,?,?,?)");
    for (const StoredRace& r : rows.races) {
        for (const StoredRunner& s : r.runners) {
            runner.bindAll(day, r.index, s.horse, s.name, s.style, s.pattern, s.type, s.winPoints, s.recoveryPoints,
                           s.totalPoints, s.popularity, s.odds);
            runner.run();
        }
        // Plans are indexed by the mode's enum value; a mode without a plan writes no row, so
        // plans hold at most one row per race and mode.
        for (PlanMode mode : {PlanMode::Standard, PlanMode::Filter}) {
            const auto& p = r.plans[static_cast<size_t>(mode)];
            if (!p)
                continue;
            plan.bindAll(day, r.index, static_cast<int>(mode), picksText(*p), static_cast<int>(p->layout),
                         joinCodes(p->quinellaCodes), joinCodes(p->exactaCodes), joinCodes(p->trifectaCodes));
            plan.run();
        }
    }
}

}  // namespace

std::span<const SchemaMigration> HistoryMigrations() { return Migrations; }

// Only the first quick_check row is looked at, and a check giving no row passes. Then every
// expected table must exist with exactly its expected columns; extra tables in the file are
// ignored.
std::string HistoryFileProblem(Database& db, bool wholeFile)
{
    if (wholeFile) {
        Statement check = db.prepare("PRAGMA quick_check");
        if (check.step() && check.text(0) != "ok")
            return check.text(0);
    }
    const TableShapes actual = tableShapes(db);
    for (const auto& [table, columns] : expectedShapes()) {
        const auto found = actual.find(table);
        if (found == actual.end())
            return "table " + table + " missing";
        if (found->second != columns)
            return "table " + table + " has other columns";
    }
    return {};
}

void MigrateSchema(Database& db, std::span<const SchemaMigration> migrations)
{
    // The last entry's version is taken as the latest. A file with a higher user_version, from a
    // later program, is refused rather than touched.
    const int latest = migrations.empty() ? 0 : migrations.back().version;
    const auto version = db.scalar("PRAGMA user_version");
    if (version > latest)
        throw SqliteError(NewerSchema, "newer schema");
    for (const SchemaMigration& m : migrations) {
        if (m.version <= version)
            continue;
        Transaction t(db);
        // Read again inside the transaction: another process may have migrated meanwhile.
        if (db.scalar("PRAGMA user_version") >= m.version)
            continue;
        // The schema and the new user_version are committed together, so a kill leaves the file
        // either at the old version or at the new one.
        db.exec(m.sql);
        db.exec("PRAGMA user_version=" + std::to_string(m.version));
        t.commit();
    }
}

// Built for the user; NewerSchema gets its own text, the rest are sorted by primary result code.
std::string HistoryErrorMessage(const fs::path& file, const SqliteError& e)
{
    const std::string head = "履歴ファイル「" + utf8Name(file) + "」";
    if (e.code() == NewerSchema)
        return head + "は新しい版のMarovelで作られているため使えません。";
    std::string reason;
    // Masking with 0xFF turns an extended code into its primary one, e.g. an SQLITE_IOERR variant
    // still reads as an I/O error; WrongTables falls to the default and shows the message text.
    switch (e.code() & 0xFF) {
    case SQLITE_CANTOPEN: reason = "開けません"; break;
    case SQLITE_READONLY:
    case SQLITE_PERM: reason = "書き込みが許可されていません"; break;
    case SQLITE_FULL: reason = "ディスクの空き容量が足りません"; break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: reason = "別の処理が使用中です"; break;
    case SQLITE_IOERR: reason = "入出力エラーです"; break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: reason = "壊れています"; break;
    default: reason = e.what(); break;
    }
    return head + "を使えません（" + reason + "）。";
}

Result<fs::path> SetHistoryAside(const fs::path& file, std::string_view tag)
{
    const std::tm t = LocalTimeNow();
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &t);
    fs::path aside = file;
    // The aside name is the file name plus ".tag-YYYYMMDD-HHMMSS"; if that exists, "-2", "-3" and
    // so on are appended until a free name is found.
    const std::string head = "." + std::string(tag) + "-" + stamp;
    aside += head;
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec); ++n) {
        aside = file;
        aside += head + "-" + std::to_string(n);
    }
    // The main file is moved first, so a failure with a companion returns an error after the main
    // file has already gone aside.
    if (auto r = replaceFile(file, aside); !r)
        return std::unexpected(r.error());
    // A log or index left beside the damaged file would be read into the new one.
    for (const char* companion : {"-wal", "-shm"}) {
        fs::path from = file, to = aside;
        from += companion;
        to += companion;
        if (fs::exists(from, ec))
            if (auto r = replaceFile(from, to); !r)
                return std::unexpected(r.error());
    }
    return aside;
}

// A closed or damaged store writes no stamp, so the next open runs the whole-file check again.
HistoryStore::~HistoryStore()
{
    if (!db_.isOpen() || damaged_)
        return;
    // Closed sound: the next open may skip the whole-file check while the file stays as it is.
    db_.close();
    (void)writeFileAtomic(checkedFile(file_), fileStamp(file_));
}

Result<HistoryStore> HistoryStore::open(const fs::path& dataFolder, OnDamage onDamage)
{
    HistoryStore store;
    store.file_ = dataFolder / std::string(HistoryFileName);
    store.onDamage_ = onDamage;
    try {
        openConnection(store.db_, store.file_);
        return store;
    } catch (const SqliteError& e) {
        // Only damage or a foreign table layout leads to setting the file aside; other failures,
        // such as a busy or unwritable file, fail the open and leave it where it is.
        const bool wrongTables = e.code() == WrongTables;
        if (!e.damaged() && !wrongTables)
            return fail(ErrorCode::Io, HistoryErrorMessage(store.file_, e));
        if (onDamage == OnDamage::Report) {
            // Report mode gives back a closed store flagged damaged, so each later call through
            // guarded fails with notice_ and the file stays for a writer to heal.
            store.db_.close();
            store.damaged_ = true;
            store.mismatched_ = wrongTables;
            return store;
        }
        store.mismatched_ = wrongTables;
        store.startOver(e);
        // The reopen after setting aside failed, or the aside itself did; notice_ holds the
        // reason.
        if (!store.db_.isOpen())
            return fail(ErrorCode::Io, store.notice_);
        return store;
    }
}

void HistoryStore::startOver(const SqliteError& cause)
{
    // Closed before the move so the file and its -wal and -shm companions can be renamed.
    db_.close();
    const auto aside = SetHistoryAside(file_);
    if (!aside) {
        notice_ = HistoryErrorMessage(file_, cause) + aside.error().message;
        return;
    }
    // setAside_ changes here, which is how a caller can tell that a restart happened during a
    // call.
    setAside_ = *aside;
    notice_ = "履歴ファイル「" + utf8Name(file_.filename()) + "」が壊れていたため「" + utf8Name(aside->filename()) +
              "」として残し、新しい履歴を始めました。";
    try {
        openConnection(db_, file_);
    } catch (const SqliteError& e) {
        db_.close();
        notice_ += HistoryErrorMessage(file_, e);
    }
}

template <class F>
auto HistoryStore::guarded(F&& work) -> Result<decltype(work())>
{
    // At most two passes: a damage error on the first pass restarts the file and runs work again
    // on the new one; any error on the second pass, or a non-damage error, is returned.
    for (int attempt = 0;; ++attempt) {
        try {
            // After a failed startOver the connection stays closed, so every call fails at once
            // with its notice.
            if (!db_.isOpen())
                return fail(ErrorCode::Io, notice_);
            if constexpr (std::is_void_v<decltype(work())>) {
                work();
                return {};
            } else {
                return work();
            }
        } catch (const SqliteError& e) {
            if (!e.damaged() || attempt > 0)
                return fail(ErrorCode::Io, HistoryErrorMessage(file_, e));
            if (onDamage_ == OnDamage::Report) {
                // A reader holds no lock: it leaves the file to whoever heals it under the lock.
                damaged_ = true;
                return fail(ErrorCode::Io, HistoryErrorMessage(file_, e));
            }
            startOver(e);
        }
    }
}

Result<void> HistoryStore::storeDay(const std::string& day, std::string_view cardArchive, std::string_view oddsArchive,
                                    const StoredDayRows& rows)
{
    return guarded([&] {
        Transaction t(db_);
        for (const char* table : {"races", "runners", "plans"})
            db_.prepare("DELETE FROM " + std::string(table) + " WHERE day=?").bindAll(day).run();
        // INSERT OR REPLACE keeps one row per day; import_seq becomes one above the current
        // maximum, 1 on an empty table thanks to coalesce, so a re-stored day moves to the newest
        // sequence.
        db_.prepare("INSERT OR REPLACE INTO days VALUES (?,?,?,?,(SELECT coalesce(max(import_seq),0)+1 FROM days))")
            .bindAll(day, cardArchive, oddsArchive, nowText())
            .run();
        Statement race = db_.prepare("INSERT INTO races VALUES (?,?,?,?,?,?,?,?,?,?,?,?)");
        for (const StoredRace& r : rows.races) {
            race.bindAll(day, r.index, r.raceKey, r.date, r.courseCode, r.course, r.raceNumber, r.name, r.classLabel,
                         r.surface, r.distance, r.fieldSize);
            race.run();
        }
        insertRunnersAndPlans(db_, day, rows);
        // Outcomes are upserted, not deleted with the day: keyed by date, course and horse, the
        // card stored last wins and seen_day points to it.
        Statement outcome = db_.prepare(
            "INSERT INTO outcomes VALUES (?,?,?,?,?,?,?,?,?) ON CONFLICT (race_date, course_code, horse_name) DO UPDATE SET "
            "position=excluded.position, popularity=excluded.popularity, field_size=excluded.field_size, "
            "margin=excluded.margin, other_horse=excluded.other_horse, seen_day=excluded.seen_day");
        for (const PastOutcome& o : rows.outcomes) {
            outcome.bindAll(o.date, o.courseCode, o.horseName, o.position, o.popularity, o.fieldSize);
            // Positions 7 to 9 are bound one by one after the first six, since margin may be NULL.
            if (o.margin)
                outcome.bind(7, *o.margin);
            else
                outcome.bindNull(7);
            outcome.bind(8, o.otherHorse).bind(9, day);
            outcome.run();
        }
        // Test hook: widens the moment before the commit so that a kill can land inside it.
        if (const char* pause = std::getenv("MAROVEL_TEST_HISTORY_PAUSE_MS"); pause && std::atoi(pause) > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(pause)));
        t.commit();
    });
}

Result<void> HistoryStore::refreshOdds(const std::string& day, std::string_view oddsArchive, const StoredDayRows& rows)
{
    // The day's row, races and outcomes stay as they are, including import_seq; if the day has no
    // row, the UPDATE changes nothing while runners and plans are still written.
    return guarded([&] {
        Transaction t(db_);
        for (const char* table : {"runners", "plans"})
            db_.prepare("DELETE FROM " + std::string(table) + " WHERE day=?").bindAll(day).run();
        insertRunnersAndPlans(db_, day, rows);
        db_.prepare("UPDATE days SET odds_archive=? WHERE day=?").bindAll(oddsArchive, day).run();
        t.commit();
    });
}

Result<std::optional<std::string>> HistoryStore::dayHoldingRace(std::string_view raceKey)
{
    // When several stored days hold the same race key, the one imported last by import_seq wins;
    // nullopt when none does.
    return guarded([&]() -> std::optional<std::string> {
        Statement s = db_.prepare(
            "SELECT r.day FROM races r JOIN days d ON d.day=r.day WHERE r.race_key=? ORDER BY d.import_seq DESC LIMIT 1");
        s.bindAll(raceKey);
        if (s.step())
            return s.text(0);
        return std::nullopt;
    });
}

Result<std::vector<StoredDayInfo>> HistoryStore::days()
{
    return guarded([&] {
        std::vector<StoredDayInfo> days;
        // The last count is of races with at least one runner that a later card gave a nonzero
        // finishing position.
        Statement s = db_.prepare(R"sql(
SELECT d.day, d.card_archive, d.odds_archive, d.imported_at, d.import_seq,
  (SELECT count(*) FROM races r WHERE r.day=d.day),
  (SELECT count(*) FROM runners ru WHERE ru.day=d.day),
  (SELECT count(*) FROM races r WHERE r.day=d.day AND EXISTS (
     SELECT 1 FROM runners ru JOIN outcomes o
       ON o.race_date=r.race_date AND o.course_code=r.course_code AND o.horse_name=ru.name
     WHERE ru.day=r.day AND ru.race=r.race AND o.position<>0))
FROM days d ORDER BY d.day)sql");
        Statement courses = db_.prepare("SELECT course FROM races WHERE day=? ORDER BY race");
        while (s.step()) {
            StoredDayInfo info{s.text(0), s.text(1), s.text(2), s.text(3), s.int64(4), {}, s.integer(5), s.integer(6), s.integer(7)};
            courses.bindAll(info.day);
            // Courses are kept once each, in card order of their first race.
            while (courses.step())
                if (std::string c = courses.text(0); std::ranges::find(info.courses, c) == info.courses.end())
                    info.courses.push_back(std::move(c));
            // Reset so the same statement can be bound to the next day.
            courses.reset();
            days.push_back(std::move(info));
        }
        return days;
    });
}

Result<std::vector<HistoryStore::DayArchives>> HistoryStore::dayArchives()
{
    return guarded([&] {
        std::vector<DayArchives> all;
        Statement s = db_.prepare("SELECT day, card_archive, odds_archive FROM days ORDER BY day");
        while (s.step())
            all.push_back({s.text(0), s.text(1), s.text(2)});
        return all;
    });
}

Result<std::optional<StoredDayInfo>> HistoryStore::day(std::string_view name)
{
    // Loads every day with its counts and scans for the name, so the cost grows with the whole
    // history.
    auto all = days();
    if (!all)
        return std::unexpected(all.error());
    for (auto& d : *all)
        if (d.day == name)
            return std::optional<StoredDayInfo>(std::move(d));
    return std::optional<StoredDayInfo>();
}

Result<std::vector<RecordRace>> HistoryStore::recordRaces(std::string_view from, std::string_view to, PlanMode mode)
{
    // Empty bounds become dates below and above any "YYYY-MM-DD" text, so BETWEEN, which compares
    // the text inclusively, leaves that end open.
    const std::string lo = from.empty() ? std::string("0000-00-00") : std::string(from);
    const std::string hi = to.empty() ? std::string("9999-99-99") : std::string(to);
    return guarded([&] {
        std::vector<RecordRace> races;
        Statement counted = db_.prepare("SELECT count(*) FROM races WHERE race_date BETWEEN ?1 AND ?2");
        counted.bindAll(lo, hi);
        // Only a capacity hint; a failed count reserves nothing.
        races.reserve(counted.step() ? static_cast<size_t>(counted.int64(0)) : 0);
        std::map<std::pair<std::string, int>, size_t> at;
        Statement s = db_.prepare(R"sql(
SELECT r.day, r.race, r.race_key, d.import_seq, r.race_date, r.course, r.race_number, r.name, r.field_size
FROM races r JOIN days d ON d.day=r.day WHERE r.race_date BETWEEN ?1 AND ?2
ORDER BY r.race_date, r.day, r.race)sql");
        s.bindAll(lo, hi);
        while (s.step()) {
            RecordRace r;
            r.day = s.text(0);
            r.raceIndex = s.integer(1);
            r.raceKey = s.text(2);
            r.importSeq = s.int64(3);
            r.date = s.text(4);
            r.course = s.text(5);
            r.raceNumber = s.integer(6);
            r.name = s.text(7);
            // The clamp keeps a bad stored field size from asking for a large reservation; rows
            // are appended whatever the count.
            const auto field = static_cast<size_t>(std::clamp(s.integer(8), 0, 18));
            r.runners.reserve(field);
            r.types.reserve(field);
            r.totalPoints.reserve(field);
            r.popularity.reserve(field);
            // Maps (day, race) to the race's place in races, for the runner and plan rows below.
            at[{r.day, r.raceIndex}] = races.size();
            races.push_back(std::move(r));
        }

        // Runners in key order, so that no sort is needed and the race changes only between runs
        // of rows; each looks up what a later card told of it by the outcomes' key.
        Statement runners = db_.prepare(R"sql(
SELECT ru.day, ru.race, ru.name, ru.type, ru.total_points, ru.popularity, o.position, o.other_horse
FROM runners ru CROSS JOIN races r ON r.day=ru.day AND r.race=ru.race
LEFT JOIN outcomes o ON o.race_date=r.race_date AND o.course_code=r.course_code AND o.horse_name=ru.name
WHERE r.race_date BETWEEN ?1 AND ?2 ORDER BY ru.day, ru.race, ru.horse)sql");
        runners.bindAll(lo, hi);
        // Race numbers start at 0, so -1 never matches a real race and the first row always looks
        // one up.
        std::pair<std::string, int> current{"", -1};
        size_t index = 0;
        while (runners.step()) {
            if (runners.integer(1) != current.second || runners.text(0) != current.first) {
                current = {runners.text(0), runners.integer(1)};
                const auto it = at.find(current);
                // races.size() stands for a runner whose race is not in the list; its rows are
                // skipped.
                index = it == at.end() ? races.size() : it->second;
            }
            if (index == races.size())
                continue;
            RecordRace& r = races[index];
            RunnerOutcome o;
            o.name = runners.text(2);
            // found is false when the LEFT JOIN found no outcome, as opposed to a stored position
            // of 0.
            o.found = !runners.isNull(6);
            o.position = o.found ? runners.integer(6) : 0;
            o.otherHorse = runners.text(7);
            r.runners.push_back(std::move(o));
            r.types.push_back(runners.text(3));
            r.totalPoints.push_back(runners.real(4));
            r.popularity.push_back(runners.integer(5));
        }
        Statement plans = db_.prepare(R"sql(
SELECT p.day, p.race, p.picks, p.layout, p.quinella, p.exacta, p.trifecta
FROM races r JOIN plans p ON p.day=r.day AND p.race=r.race
WHERE r.race_date BETWEEN ?1 AND ?2 AND p.mode=?3)sql");
        plans.bindAll(lo, hi, static_cast<int>(mode));
        while (plans.step()) {
            const auto it = at.find({plans.text(0), plans.integer(1)});
            if (it == at.end())
                continue;
            RecordPlan plan;
            const std::string picks = plans.text(2);
            // Reads two characters per pick, stopping early on short text; characters beyond the
            // pick slots are ignored.
            for (size_t i = 0; i < plan.picks.size() && 2 * i + 2 <= picks.size(); ++i)
                plan.picks[i] = ZypHen::SafeInt(std::string_view(picks).substr(2 * i, 2));
            plan.layout = static_cast<BetLayout>(plans.integer(3));
            plan.codes = {plans.text(4), plans.text(5), plans.text(6)};
            // The plans key allows one row per race and mode, so each race gets at most one plan.
            races[it->second].plan = std::move(plan);
        }
        return races;
    });
}

// Empty lines are dropped, and a newline goes only between lines, never at the end.
void AddNoticeLine(std::string& notices, std::string_view line)
{
    if (line.empty())
        return;
    if (!notices.empty())
        notices += '\n';
    notices += line;
}

}  // namespace marovel
