/*
 * Runs the SQLite wrapper against a real database file that the fixture opens before each test.
 * One-off SQL goes through the Database itself, repeated inserts go through a prepared Statement
 * it hands out, and Transaction scopes group the changes, undoing on destruction whatever was not
 * committed.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "platform/Database.h"
#include "TestSupport.h"

namespace quellon {
namespace {

class DatabaseTest : public ::testing::Test {
protected:
    // A fatal assertion here makes gtest skip the test body, so no test runs on a database that
    // failed to open.
    void SetUp() override { ASSERT_EQ(db.open((dir / "t.db").string()), SQLITE_OK); }
    // Members are destroyed in reverse order, so db goes before the folder object that its file
    // lives under; keep dir first.
    test::TempDir dir;
    Database db;
};

TEST_F(DatabaseTest, ExecRunsStatementsInOrderAndStopsAtTheFirstFailure) {
    // One list of values serves the whole string: CREATE takes none, the first INSERT takes 1 and
    // "one", the second 2 and "two".
    EXPECT_EQ(db.exec("CREATE TABLE t (a INTEGER, b TEXT); INSERT INTO t VALUES (?, ?); INSERT INTO t VALUES (?, ?)",
                      {1, "one", 2, "two"}),
              SQLITE_OK);
    // The failure does not undo what ran before it: row 3 stays and row 4 is never inserted, hence
    // three rows below.
    int rc = db.exec("INSERT INTO t VALUES (3, 'three'); INSERT INTO nowhere VALUES (1); INSERT INTO t VALUES (4, 'x')");
    EXPECT_EQ(rc, SQLITE_ERROR);
    Rows rows = db.query("SELECT a, b FROM t ORDER BY a");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].text("b"), "three");
}

TEST_F(DatabaseTest, QueryKeysRowsByColumnInResultOrderAndKeepsTypes) {
    db.exec("CREATE TABLE t (z TEXT, a REAL, n INTEGER, e TEXT)");
    db.exec("INSERT INTO t VALUES (?, ?, ?, ?)", {"it's; DROP TABLE t;--", 1.5, 7, nullptr});
    Rows rows = db.query("SELECT z, a, n, e FROM t WHERE z = ?", {"it's; DROP TABLE t;--"});
    ASSERT_EQ(rows.size(), 1u);
    const auto& fields = rows[0].fields();
    EXPECT_EQ(fields[0].first, "z");
    EXPECT_EQ(fields[3].first, "e");
    EXPECT_TRUE(rows[0].get("a").isReal());
    EXPECT_TRUE(rows[0].get("n").isInteger());
    EXPECT_TRUE(rows[0].get("e").isNull());
}

TEST_F(DatabaseTest, RejectedStatementGivesCodeAndNoRows) {
    int rc = SQLITE_OK;
    Rows rows = db.query("SELEC nonsense", {}, &rc);
    EXPECT_NE(rc, SQLITE_OK);
    EXPECT_TRUE(rows.empty());
    EXPECT_FALSE(db.errorMessage().empty());
}

TEST_F(DatabaseTest, PreparedStatementsAreReusedAndTransactionsRollBack) {
    db.exec("CREATE TABLE t (a INTEGER PRIMARY KEY)");
    Statement* insert = db.prepare("INSERT INTO t VALUES (?)");
    ASSERT_NE(insert, nullptr);
    // Equal SQL text yields the same pointer, so two users of one text share its bindings.
    EXPECT_EQ(db.prepare("INSERT INTO t VALUES (?)"), insert);
    {
        Transaction tx(db);
        for (int i = 1; i <= 3; ++i) {
            insert->bind({i});
            EXPECT_EQ(insert->run(), SQLITE_OK);
        }
        // No commit: the destructor rolls back.
    }
    EXPECT_EQ(db.query("SELECT count(*) AS n FROM t")[0].get("n").toInteger(), 0);
    Transaction tx(db);
    insert->bind({9});
    insert->run();
    tx.commit();
    EXPECT_EQ(db.query("SELECT count(*) AS n FROM t")[0].get("n").toInteger(), 1);
}

// A transaction begun inside another is part of it: committing the inner one neither ends nor
// commits the outer, and each rollback undoes its own changes only.
TEST_F(DatabaseTest, ATransactionInsideAnotherIsPartOfIt) {
    db.exec("CREATE TABLE t (a INTEGER PRIMARY KEY)");
    auto count = [&] { return db.query("SELECT count(*) AS n FROM t")[0].get("n").toInteger(); };
    {
        Transaction outer(db);
        db.exec("INSERT INTO t VALUES (1)");
        {
            Transaction inner(db);
            db.exec("INSERT INTO t VALUES (2)");
            EXPECT_EQ(inner.commit(), SQLITE_OK);
        }
        EXPECT_TRUE(db.inTransaction());
        {
            Transaction undone(db);
            db.exec("INSERT INTO t VALUES (3)");
        }
        // Rows 1 and 2 are left: the uncommitted inner scope took only row 3 with it.
        EXPECT_EQ(count(), 2);
        // No commit: the inner transaction's row goes with the outer one.
    }
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(count(), 0);
}

TEST_F(DatabaseTest, ForeignFileIsNotUsable) {
    db.close();
    // SQLite may not read the header until first use, so the test asks isUsable() instead of
    // relying on the result of open().
    writeFile(dir / "junk.db", std::string(4096, 'x'));
    Database junk;
    junk.open((dir / "junk.db").string(), Database::OpenMode::ReadWrite);
    EXPECT_FALSE(junk.isUsable());
}

}  // namespace
}  // namespace quellon
