/*
 * Wraps the SQLite C API so that each failure becomes a SqliteError carrying the extended result
 * code and SQLite's message. Database owns the connection and prepares Statements, which keep its
 * raw handle to report their errors with. Transaction issues BEGIN IMMEDIATE when built and rolls
 * back in its destructor unless commit() went through.
 */
#include "history/Sqlite.h"

#include "racedata/FileIo.h"

#include <sqlite3.h>

#include <utility>

namespace marovel::sql {

namespace {
[[noreturn]] void raise(sqlite3* db, int rc)
{
    // With a connection, the extended code and its message are read from it. Without one (db
    // null), only rc and its generic text are available.
    const int code = db ? sqlite3_extended_errcode(db) : rc;
    const char* message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    throw SqliteError(code, message ? message : "SQLite error");
}
}  // namespace

bool SqliteError::damaged() const
{
    // The low byte of an extended code is its primary code, so every extended variant of
    // SQLITE_CORRUPT or SQLITE_NOTADB also counts as damage.
    const int primary = code_ & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// ---- Statement -------------------------------------------------------------------------------

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db)
{
    const int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK)
        raise(db, rc);
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement::Statement(Statement&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), stmt_(std::exchange(other.stmt_, nullptr))
{
}

Statement& Statement::operator=(Statement&& other) noexcept
{
    if (this != &other) {
        // The current statement is finalized before taking over the other's, so it is not leaked.
        // The moved-from object keeps null handles, which sqlite3_finalize accepts as a no-op.
        sqlite3_finalize(stmt_);
        db_ = std::exchange(other.db_, nullptr);
        stmt_ = std::exchange(other.stmt_, nullptr);
    }
    return *this;
}

void Statement::check(int rc) const
{
    if (rc != SQLITE_OK)
        raise(db_, rc);
}

Statement& Statement::bind(int index, std::int64_t value)
{
    check(sqlite3_bind_int64(stmt_, index, value));
    return *this;
}

Statement& Statement::bind(int index, double value)
{
    check(sqlite3_bind_double(stmt_, index, value));
    return *this;
}

Statement& Statement::bind(int index, std::string_view text)
{
    // SQLITE_TRANSIENT makes SQLite copy the text at once, so the string_view need not outlive the
    // bind.
    check(sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
    return *this;
}

Statement& Statement::bindNull(int index)
{
    check(sqlite3_bind_null(stmt_, index));
    return *this;
}

bool Statement::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Any other code, such as SQLITE_BUSY after the timeout or a constraint failure, throws. raise
    // is [[noreturn]], so nothing is returned after it.
    raise(db_, rc);
}

void Statement::run()
{
    while (step()) {
    }
    reset();
}

void Statement::reset()
{
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

bool Statement::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
std::int64_t Statement::int64(int column) const { return sqlite3_column_int64(stmt_, column); }
double Statement::real(int column) const { return sqlite3_column_double(stmt_, column); }

std::string Statement::text(int column) const
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    // The length comes from sqlite3_column_bytes after the text call, so embedded NUL bytes are
    // kept. A NULL column gives an empty string.
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
}

// ---- Database --------------------------------------------------------------------------------

Database::~Database() { close(); }

Database::Database(Database&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}

Database& Database::operator=(Database&& other) noexcept
{
    if (this != &other) {
        close();
        db_ = std::exchange(other.db_, nullptr);
    }
    return *this;
}

Database Database::open(const std::filesystem::path& file)
{
    Database db;
    const std::string name = utf8Name(file);
    const int rc = sqlite3_open_v2(name.c_str(), &db.db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // sqlite3_open_v2 can hand back a handle even when it fails. The error is built from that
        // handle before close releases it.
        SqliteError e(db.db_ ? sqlite3_extended_errcode(db.db_) : rc, db.db_ ? sqlite3_errmsg(db.db_) : sqlite3_errstr(rc));
        db.close();
        throw e;
    }
    sqlite3_extended_result_codes(db.db_, 1);
    // Another process may be writing (an import while a window reads the record): wait for it.
    sqlite3_busy_timeout(db.db_, 5000);
    return db;
}

void Database::exec(std::string_view sql)
{
    const std::string text(sql);
    char* message = nullptr;
    const int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        const std::string what = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        throw SqliteError(sqlite3_extended_errcode(db_), what);
    }
}

Statement Database::prepare(std::string_view sql) { return Statement(db_, sql); }

std::int64_t Database::scalar(std::string_view sql)
{
    Statement s = prepare(sql);
    // A query with no row gives 0, which a caller cannot tell apart from a stored 0.
    return s.step() ? s.int64(0) : 0;
}

void Database::close()
{
    if (db_)
        sqlite3_close_v2(std::exchange(db_, nullptr));
}

// ---- Transaction -----------------------------------------------------------------------------

Transaction::Transaction(Database& db) : db_(db) { db_.exec("BEGIN IMMEDIATE"); }

Transaction::~Transaction()
{
    // open_ stays true when COMMIT throws, so a failed commit is still rolled back here.
    if (open_) {
        try {
            db_.exec("ROLLBACK");
        } catch (const SqliteError&) {
            // The failure that got us here is what the caller reports.
        }
    }
}

void Transaction::commit()
{
    db_.exec("COMMIT");
    open_ = false;
}

}  // namespace marovel::sql
