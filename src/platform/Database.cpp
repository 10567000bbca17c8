/*
 * Wraps one SQLite connection and the statements compiled on it. Text goes through exec() for
 * scripts, query() for collected rows, or prepare() for a statement the caller binds and steps;
 * the first two build a Statement that is finalized when it leaves scope, while prepare() keeps
 * its own in a cache owned by the connection. Results travel as SQLite codes, which health() sorts
 * into a few outcomes. Cached statements must go before the connection does, so close() empties
 * the cache first.
 */
#include "platform/Database.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

namespace quellon {

namespace {

// SQLite creates a database readable by every user (0644) and its journals like the database.
// A database made here holds the installer's work: the empty file is made first, readable by
// its owner only, and SQLite then fills it. An existing file is left as it is.
void createPrivately(const std::string& path) {
    if (path.empty() || path.front() == ':' || path.rfind("file:", 0) == 0) return;  // in memory, or a URI
    // Without O_TRUNC an existing file keeps its contents, and the mode applies only to a file
    // created here. A failure is not reported at this point; opening the database afterwards gives
    // the result code.
    int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
}

}  // namespace

Statement::~Statement() { sqlite3_finalize(stmt_); }

int Statement::parameterCount() const { return sqlite3_bind_parameter_count(stmt_); }

// Whatever is not null, integer or real is bound as text. SQLITE_TRANSIENT makes SQLite take its
// own copy, so the Value may be gone before the statement is stepped.
int Statement::bindAt(int index, const Value& value) {
    if (value.isNull()) return sqlite3_bind_null(stmt_, index);
    if (value.isInteger()) return sqlite3_bind_int64(stmt_, index, value.toInteger());
    if (value.isReal()) return sqlite3_bind_double(stmt_, index, value.toReal());
    const std::string& text = *value.textPtr();
    return sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

int Statement::bindTextView(int index, std::string_view text) {
    return sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

// Too many values are refused before any is bound. Too few are accepted: reset() has cleared the
// old bindings, so with three parameters and two values the third is NULL.
int Statement::bind(const std::vector<Value>& params) {
    reset();
    int count = parameterCount();
    if (static_cast<int>(params.size()) > count) return SQLITE_RANGE;
    for (int i = 0; i < static_cast<int>(params.size()); ++i) {
        int rc = bindAt(i + 1, params[i]);
        if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
}

int Statement::step() { return sqlite3_step(stmt_); }

void Statement::reset() {
    // sqlite3_reset keeps the bindings, so they are cleared separately; otherwise a value from the
    // previous use could reach the next one. Its result is ignored because it only repeats the
    // failure of the last step.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

Row Statement::row() const {
    Row row;
    int columns = sqlite3_column_count(stmt_);
    for (int c = 0; c < columns; ++c) {
        const char* name = sqlite3_column_name(stmt_, c);
        Value value;
        switch (sqlite3_column_type(stmt_, c)) {
            case SQLITE_INTEGER: value = Value(static_cast<long long>(sqlite3_column_int64(stmt_, c))); break;
            case SQLITE_FLOAT: value = Value(sqlite3_column_double(stmt_, c)); break;
            case SQLITE_NULL: break;
            // Text and blobs both end here. The text is fetched before its byte count, since
            // fetching may convert the value and change its length; the explicit count also keeps
            // embedded zero bytes.
            default: {
                const unsigned char* text = sqlite3_column_text(stmt_, c);
                int bytes = sqlite3_column_bytes(stmt_, c);
                value = Value(std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes)));
            }
        }
        // A name repeated in the result keeps its first value, as a keyed record does.
        if (!row.has(name ? name : "")) row.set(name ? name : "", std::move(value));
    }
    return row;
}

std::string_view Statement::textAt(int column) const {
    const unsigned char* text = sqlite3_column_text(stmt_, column);
    // A NULL column gives an empty view, the same as an empty text.
    if (!text) return {};
    return {reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(stmt_, column))};
}

long long Statement::integerAt(int column) const { return sqlite3_column_int64(stmt_, column); }

// Rows are stepped over and discarded. The reset at the end lets go of the statement's hold on the
// database but leaves its bindings in place.
int Statement::run() {
    int rc;
    while ((rc = step()) == SQLITE_ROW) {
    }
    sqlite3_reset(stmt_);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string Database::describe(int rc) { return sqlite3_errstr(rc); }

Database::~Database() { close(); }

// The cached statements stay valid after the move because they refer to the SQLite connection,
// whose address does not change. Clearing the source's pointer keeps its destructor from closing
// that connection.
Database::Database(Database&& other) noexcept
    : db_(other.db_), busyTimeoutMs_(other.busyTimeoutMs_), cache_(std::move(other.cache_)) {
    other.db_ = nullptr;
}

Database& Database::operator=(Database&& other) noexcept {
    if (this != &other) {
        // This object's own statements and connection are released before the new ones overwrite
        // them.
        close();
        db_ = other.db_;
        busyTimeoutMs_ = other.busyTimeoutMs_;
        cache_ = std::move(other.cache_);
        other.db_ = nullptr;
    }
    return *this;
}

int Database::open(const std::string& path, OpenMode mode) {
    // Reopening also ends the life of every pointer that prepare() returned for the previous
    // connection.
    close();
    int flags = mode == OpenMode::ReadOnly    ? SQLITE_OPEN_READONLY
                : mode == OpenMode::ReadWrite ? SQLITE_OPEN_READWRITE
                                              : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (mode == OpenMode::ReadWriteCreate) createPrivately(path);
    // A connection is only ever used by the thread that opened it, so SQLite need not take its
    // mutex around every call (a large import makes millions of them).
    flags |= SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails, and it must be closed as
        // well; closing a null one does nothing.
        sqlite3_close(db_);
        db_ = nullptr;
        return rc;
    }
    // A lock that another program holds is waited for, not taken as a broken file.
    sqlite3_busy_timeout(db_, busyTimeoutMs_);
    return rc;
}

void Database::setBusyTimeout(int ms) {
    busyTimeoutMs_ = ms;
    if (db_) sqlite3_busy_timeout(db_, ms);
}

void Database::close() {
    // sqlite3_close refuses with SQLITE_BUSY while statements are still unfinalized, so the cache
    // is emptied first.
    cache_.clear();
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

// Each statement is compiled only after the one before it has run, so a script can create a table
// and then insert into it. nextParam carries on across statements: with three values, an INSERT
// with two parameters takes the first two and the next statement takes the third. Parameters left
// without a value are NULL. Surplus values give SQLITE_RANGE, but only at the end, when the
// statements have already taken effect.
int Database::exec(std::string_view sql, const std::vector<Value>& params) {
    if (!db_) return SQLITE_MISUSE;
    const char* cursor = sql.data();
    const char* end = sql.data() + sql.size();
    size_t nextParam = 0;
    while (cursor < end) {
        sqlite3_stmt* raw = nullptr;
        const char* tail = nullptr;
        int rc = sqlite3_prepare_v2(db_, cursor, static_cast<int>(end - cursor), &raw, &tail);
        if (rc != SQLITE_OK) return rc;
        cursor = tail;
        if (!raw) continue;  // blank text or a comment between statements
        Statement statement(db_, raw);
        int count = statement.parameterCount();
        for (int i = 1; i <= count && nextParam < params.size(); ++i) {
            rc = statement.bindAt(i, params[nextParam++]);
            if (rc != SQLITE_OK) return rc;
        }
        rc = statement.run();
        if (rc != SQLITE_OK) return rc;
    }
    return nextParam < params.size() ? SQLITE_RANGE : SQLITE_OK;
}

// Only the first statement in the text is compiled; anything after it is ignored. Blank text
// succeeds with no rows. If stepping fails partway, the rows already collected are dropped, so a
// caller never sees a partial result.
Rows Database::query(std::string_view sql, const std::vector<Value>& params, int* rc) {
    Rows rows;
    int code = SQLITE_MISUSE;
    if (db_) {
        sqlite3_stmt* raw = nullptr;
        code = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
        if (code == SQLITE_OK && raw) {
            Statement statement(db_, raw);
            code = statement.bind(params);
            if (code == SQLITE_OK) {
                while ((code = statement.step()) == SQLITE_ROW) rows.push_back(statement.row());
                if (code == SQLITE_DONE) code = SQLITE_OK;
            }
        }
    }
    if (rc) *rc = code;
    if (code != SQLITE_OK) rows.clear();
    return rows;
}

Statement* Database::prepare(std::string_view sql, int* rc) {
    if (!db_) {
        if (rc) *rc = SQLITE_MISUSE;
        return nullptr;
    }
    std::string key(sql);
    auto it = cache_.find(key);
    if (it != cache_.end()) {
        if (rc) *rc = SQLITE_OK;
        // The same text always yields the same Statement, so asking for it again rewinds and
        // unbinds one that a caller may still be stepping through.
        it->second->reset();
        return it->second.get();
    }
    sqlite3_stmt* raw = nullptr;
    int code = sqlite3_prepare_v2(db_, key.c_str(), static_cast<int>(key.size()), &raw, nullptr);
    if (rc) *rc = code;
    if (code != SQLITE_OK || !raw) {
        sqlite3_finalize(raw);
        // Blank text or a lone comment compiles without error but gives no statement; it is
        // reported as misuse so that a null result never comes with a success code.
        if (rc && code == SQLITE_OK) *rc = SQLITE_MISUSE;
        return nullptr;
    }
    // The map holds pointers to the statements, so those returned earlier stay valid when it
    // grows.
    auto [inserted, ok] = cache_.emplace(std::move(key), std::make_unique<Statement>(db_, raw));
    return inserted->second.get();
}

void Database::clearStatementCache() { cache_.clear(); }

// SQLite turns autocommit off at BEGIN and back on when the transaction ends, including when an
// error makes it roll back by itself.
bool Database::inTransaction() const { return db_ && sqlite3_get_autocommit(db_) == 0; }

std::string Database::errorMessage() const { return db_ ? sqlite3_errmsg(db_) : "database is not open"; }

long long Database::lastInsertRowId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

int Database::changes() const { return db_ ? sqlite3_changes(db_) : 0; }

Database::Health Database::healthOf(int rc) {
    // The low byte of an extended result code is its primary code: 266, a read error, is 256 + 10,
    // so it is treated as 10, SQLITE_IOERR, and comes out as Unreadable.
    switch (rc & 0xff) {
        case SQLITE_OK: return Health::Usable;
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return Health::Busy;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB: return Health::Damaged;
        default: return Health::Unreadable;
    }
}

Database::Health Database::health(int* rc) {
    int code = SQLITE_MISUSE;
    if (rc) *rc = code;
    if (!db_) return Health::Unreadable;
    // Opening does not read the file's contents, so this first query forces the header and schema
    // to be read; a file that is not a database fails here.
    query("SELECT count(*) FROM sqlite_master", {}, &code);
    if (code == SQLITE_OK) {
        Rows check = query("PRAGMA quick_check", {}, &code);
        // quick_check reports damage as ordinary rows while the query itself succeeds, so any
        // first row other than "ok" is turned into SQLITE_CORRUPT.
        if (code == SQLITE_OK && (check.empty() || check.front().text("quick_check") != "ok")) code = SQLITE_CORRUPT;
    }
    if (rc) *rc = code;
    return healthOf(code);
}

}  // namespace quellon
