#pragma once
// A thin RAII wrapper over SQLite. Values always travel as bound parameters; statement text is
// fixed by the caller and never assembled from outside input.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace quellon {

// A prepared statement. Reset and cleared before each use, so one can be reused freely.
class Statement {
public:
    Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Resets the statement and binds `params` to its parameters 1..n. Returns the result code.
    int bind(const std::vector<Value>& params);
    int bindAt(int index, const Value& value);  // index from 1
    // Binds a text without copying it: `text` must outlive the next step() or reset().
    int bindTextView(int index, std::string_view text);
    int parameterCount() const;
    // Steps once: SQLITE_ROW (100), SQLITE_DONE (101) or an error code.
    int step();
    // The current result row, keyed by column name in result order.
    Row row() const;
    // One column of the current row (from 0), without building a row: its text (valid until
    // the next step or reset) and its integer.
    std::string_view textAt(int column) const;
    long long integerAt(int column) const;
    // Runs to the end; the result code (0 for success).
    int run();
    void reset();

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_;
};

class Database {
public:
    // SQLite result codes the callers test for.
    static constexpr int kOk = 0;
    static constexpr int kRow = 100;
    static constexpr int kDone = 101;
    // SQLite's English text for a result code.
    static std::string describe(int rc);

    enum class OpenMode { ReadWriteCreate, ReadWrite, ReadOnly };

    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    Database(Database&& other) noexcept;
    Database& operator=(Database&& other) noexcept;

    // Opens `path`; returns the result code (0 for success). A failed open leaves it closed.
    int open(const std::string& path, OpenMode mode = OpenMode::ReadWriteCreate);
    void close();
    bool isOpen() const { return db_ != nullptr; }

    // Runs statement text that may hold several statements, in order; the parameters are bound
    // across them in order (each statement takes as many as it has). The first failure stops
    // the rest. Returns the result code: 0 for success.
    int exec(std::string_view sql, const std::vector<Value>& params = {});

    // Runs one statement and returns every result row. `rc` receives the result code.
    Rows query(std::string_view sql, const std::vector<Value>& params = {}, int* rc = nullptr);

    // A prepared statement kept for reuse, keyed by its text. Null when the text is rejected
    // (see errorMessage()). Valid until close() or clearStatementCache().
    Statement* prepare(std::string_view sql, int* rc = nullptr);
    void clearStatementCache();

    int begin() { return exec("BEGIN"); }
    // Takes the write lock at once, so that what the transaction reads stays true until it
    // commits, also with another writer on the file.
    int beginImmediate() { return exec("BEGIN IMMEDIATE"); }
    int commit() { return exec("COMMIT"); }
    int rollback() { return exec("ROLLBACK"); }
    bool inTransaction() const;

    // SQLite's message for the last failure on this connection.
    std::string errorMessage() const;
    long long lastInsertRowId() const;
    int changes() const;
    // What reading the whole file as an SQLite database (the header, a schema read and the
    // quick check) found. Busy: another connection held it locked past the busy timeout.
    // Damaged: SQLite reports it corrupt or not a database. Unreadable: any other failure
    // (I/O, permissions), which says nothing about the file's contents.
    enum class Health { Usable, Busy, Damaged, Unreadable };
    Health health(int* rc = nullptr);
    bool isUsable() { return health() == Health::Usable; }
    // The health a failing result code stands for (Usable for success).
    static Health healthOf(int rc);
    // How long a statement waits for a lock that another connection holds (the default:
    // kBusyTimeoutMs); kept across open() and applied to the open connection at once.
    static constexpr int kBusyTimeoutMs = 5000;
    void setBusyTimeout(int ms);

    sqlite3* handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
    int busyTimeoutMs_ = kBusyTimeoutMs;
    std::unordered_map<std::string, std::unique_ptr<Statement>> cache_;
};

// Undoes the transaction unless commit() was called. Inside another transaction it is a savepoint
// of it: its commit keeps its changes for the outer transaction to commit or undo, its rollback
// undoes only its own (a second BEGIN would fail, and its COMMIT would end the outer one).
class Transaction {
public:
    enum class Kind { Deferred, Immediate };
    explicit Transaction(Database& db, Kind kind = Kind::Deferred)
        : db_(db), nested_(db.inTransaction()),
          rc_(nested_ ? db.exec(kSavepoint) : kind == Kind::Immediate ? db.beginImmediate() : db.begin()) {}
    ~Transaction() {
        if (rc_ == 0 && !done_) rollback();
    }
    int beginResult() const { return rc_; }
    int commit() {
        done_ = true;
        return nested_ ? db_.exec(kRelease) : db_.commit();
    }
    int rollback() {
        done_ = true;
        if (!nested_) return db_.rollback();
        const int rc = db_.exec(kRollbackTo);
        db_.exec(kRelease);
        return rc;
    }

private:
    static constexpr const char* kSavepoint = "SAVEPOINT nested_transaction";
    static constexpr const char* kRelease = "RELEASE nested_transaction";
    static constexpr const char* kRollbackTo = "ROLLBACK TO nested_transaction";

    Database& db_;
    bool nested_;
    int rc_;
    bool done_ = false;
};

}  // namespace quellon
