/*
 * Runs a controller against two real SQLite files, product.db and history.db, in a temporary
 * documents folder, and checks what it leaves on disk, on the console and in alerts. State passes
 * between calls through that folder: init.txt vouches for a finished product.db, and a
 * copyproduct.db left behind means an update did not finish. Most tests call initDB first, because
 * the tables do not exist before it. Damage to a database file is done after closeDB, and the next
 * call on the controller shows how it copes.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <set>

#include "db/DataBaseController.h"
#include "DatabaseLockHolder.h"
#include "TestSupport.h"

namespace quellon {
namespace {

namespace fs = std::filesystem;

// GoogleTest builds a new fixture for each test, so each one begins with its own folder, App and
// controller. The order of the members matters: app is built from root and db refers into app.
// Destruction runs in reverse, so the App ends while its folder still exists.
class DataBaseControllerTest : public ::testing::Test {
protected:
    test::TempDir root;
    // Shipped table files without rows: the tests fill the few rows they need themselves.
    std::unique_ptr<App> app = test::makeApp(root, test::emptyCatalogueResources(root / "resources"));
    DataBaseController& db = *app->DBController;
    fs::path docs() const { return app->files.root(BaseDir::Documents); }
    // Sorting by the rowid of sqlite_master gives the order of creation in a freshly built file,
    // so comparing the result with a list also checks the order in which the tables were built.
    // SQLite's internal tables are filtered out.
    std::vector<std::string> tableNames(Database& handle) {
        std::vector<std::string> names;
        for (const Row& row : handle.query("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY rowid"))
            names.push_back(row.text("name"));
        return names;
    }
    bool console(const std::string& line) const { return app->console.contains(line); }
};

TEST_F(DataBaseControllerTest, FirstStartBuildsBothDatabasesInOrderAndWritesTheMarker) {
    std::vector<std::string> steps;
    db.setUpdateLoadingText([&](const std::string& step) { steps.push_back(step); });
    EXPECT_TRUE(db.initDB());
    // The whole list is compared, so an extra, missing or swapped step fails the test.
    EXPECT_EQ(steps, (std::vector<std::string>{"start", "pause"}));
    EXPECT_EQ(tableNames(db.productDB()),
              (std::vector<std::string>{"AppInformation", "Attribute", "Label", "Product", "ProductAndAccessory",
                                        "ProductAttribute", "ProductClass", "ProductCompression", "ProductDescription",
                                        "ProductFPS", "ProductLens", "ProductPower", "ProductRecommend",
                                        "ProductResolution", "ProductSpec", "RecordingMode", "SystemSelector"}));
    EXPECT_EQ(tableNames(db.historyDB()),
              (std::vector<std::string>{"BSHistory", "LensHistory", "LiveView", "MatrixView", "PowerHistory",
                                        "Recording", "SystemSelectorHistory"}));
    EXPECT_TRUE(fs::exists(docs() / "init.txt"));
    // Console text is matched letter for letter, spelling included. A result of 0 is SQLite's code
    // for success.
    EXPECT_TRUE(console("createTalbeAttribute, result = 0"));
    EXPECT_TRUE(console("createTalbeSystemSelectorHistory, result = 0"));
}

// On a machine shared with other users, the saved work is its owner's alone.
TEST_F(DataBaseControllerTest, TheDocumentsFolderAndBothDatabasesAreTheOwnersAlone) {
    ASSERT_TRUE(db.initDB());
    // EXPECT is used because ASSERT returns without a value, which a lambda returning the mode
    // cannot do. If stat fails, the zeroed struct yields mode 0, so the comparison fails as well.
    // The mask drops the file type bits.
    auto mode = [](const fs::path& path) {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
        return st.st_mode & 0777;
    };
    // A folder needs the execute bit before its owner can enter it, hence 0700 here and 0600 for
    // the files.
    EXPECT_EQ(mode(docs()), 0700u);
    EXPECT_EQ(mode(docs() / "product.db"), 0600u);
    EXPECT_EQ(mode(docs() / "history.db"), 0600u);
}

TEST_F(DataBaseControllerTest, SchemaKeepsDeclaredTypesKeysIndexesAndForeignKeyNames) {
    ASSERT_TRUE(db.initDB());
    // Declared types and keys, spot-checked on tables of each kind.
    struct Column {
        const char* table;
        const char* column;
        const char* type;
        bool notNull;
        // The position of the column within the primary key, counted from 1, or 0 when it is not
        // part of the key. The 4 for ProductFPS.FPS therefore means the fourth column of a
        // composite key.
        int pk;
    } columns[] = {
        {"Attribute", "AttributeName", "TEXT(256)", true, 0}, {"Attribute", "AttributeID", "INTEGER", true, 1},
        {"Product", "ModelNO", "TEXT(20)", true, 1},         {"Product", "QuellonStatus", "TEXT(20)", false, 0},
        {"ProductFPS", "FPS", "INTEGER", true, 4},           {"ProductLens", "SensorSize", "REAL(53)", true, 0},
        {"ProductSpec", "LanguageID", "TEXT(10)", true, 3},  {"SystemSelector", "Quantity", "INTEGER", true, 0},
    };
    for (const auto& c : columns) {
        Rows info = db.productDB().query(std::string("PRAGMA table_info(\"") + c.table + "\")");
        bool found = false;
        for (const Row& row : info) {
            if (row.text("name") != c.column) continue;
            found = true;
            EXPECT_EQ(row.text("type"), c.type) << c.table << "." << c.column;
            EXPECT_EQ(row.get("notnull").toInteger() != 0, c.notNull) << c.table << "." << c.column;
            EXPECT_EQ(row.get("pk").toInteger(), c.pk) << c.table << "." << c.column;
        }
        // Without this check a missing column would pass unnoticed, since the expectations inside
        // the loop run just for a row whose name matches.
        EXPECT_TRUE(found) << c.table << "." << c.column;
    }
    EXPECT_EQ(db.productDB().query("SELECT name FROM sqlite_master WHERE type = 'index' AND name = 'Label_1'").size(), 1u);
    EXPECT_EQ(db.historyDB()
                  .query("SELECT name FROM sqlite_master WHERE type = 'index' AND name = 'SystemSelectorHistory_1'")
                  .size(),
              1u);
    std::string liveView = db.historyDB().query("SELECT sql FROM sqlite_master WHERE name = 'LiveView'")[0].text("sql");
    EXPECT_NE(liveView.find("\"LiveViewHistory_id_SystemSelectorHistory\""), std::string::npos);
    std::string recording = db.historyDB().query("SELECT sql FROM sqlite_master WHERE name = 'Recording'")[0].text("sql");
    EXPECT_NE(recording.find("\"Recording_id_SystemSelectorHistory\""), std::string::npos);
    EXPECT_NE(recording.find("ON DELETE CASCADE ON UPDATE CASCADE"), std::string::npos);
    // Enforcement is off on this connection, so the CASCADE clauses found above are declared but
    // not carried out. Code that deletes a parent row cannot count on SQLite to delete its
    // children.
    EXPECT_EQ(db.historyDB().query("PRAGMA foreign_keys")[0].get("foreign_keys").toInteger(), 0);
}

// The answer tells whether product.db was there when the call began, not whether it is still there
// afterwards: true comes back both when the marker keeps the file and when its absence gets the
// file deleted.
TEST_F(DataBaseControllerTest, VerifyInitFileDeletesACatalogueWithoutItsMarker) {
    // Neither file: reports that product.db does not exist and answers false.
    EXPECT_FALSE(db.verifyInitFile());
    // Asking rfind to search from position 0 makes it a test for a prefix. Using back() also
    // demands that this was the last line printed.
    EXPECT_EQ(app->console.lines().back().rfind("file:product.db does not exist", 0), 0u);

    ASSERT_TRUE(db.initDB());
    EXPECT_TRUE(db.verifyInitFile());  // marker present: nothing touched
    EXPECT_TRUE(fs::exists(docs() / "product.db"));

    // Removing the marker alone leaves a complete product.db that nothing vouches for, which is
    // the state after a build that stopped before its end.
    fs::remove(docs() / "init.txt");
    EXPECT_TRUE(db.verifyInitFile());
    EXPECT_TRUE(console("file:product.db removed"));
    EXPECT_FALSE(fs::exists(docs() / "product.db"));
    EXPECT_TRUE(db.initDB());
    EXPECT_TRUE(fs::exists(docs() / "product.db"));
}

TEST_F(DataBaseControllerTest, BackupAndRestoreBringBackTheCatalogueExactly) {
    ASSERT_TRUE(db.initDB());
    // The optional has three outcomes: no value when there is no backup, true when the request was
    // carried out, and false when a restore was tried and failed.
    EXPECT_FALSE(db.dbControlAfterInsert(false).has_value());  // no backup: nothing happens
    db.execOnProductDB("INSERT INTO ProductRecommend VALUES (?, ?)", {"CAM-1", 1});
    // The copy is taken between the insert and the delete, so the CAM-1 row survives in the backup
    // alone and can come back just from there.
    ASSERT_TRUE(db.dbCopyBeforeInsert());
    db.execOnProductDB("DELETE FROM ProductRecommend");
    EXPECT_EQ(db.dbControlAfterInsert(true), std::optional<bool>(true));
    EXPECT_EQ(db.queryDBWithCommand("SELECT ModelNO FROM ProductRecommend").size(), 1u);
    EXPECT_FALSE(fs::exists(docs() / "copyproduct.db"));
    EXPECT_TRUE(console("file:copyproduct.db removed"));

    // The restore put CAM-1 back and used up the first backup, so the second round starts from the
    // same single row with a fresh copy. This time the delete has to last.
    ASSERT_TRUE(db.dbCopyBeforeInsert());
    db.execOnProductDB("DELETE FROM ProductRecommend");
    EXPECT_EQ(db.dbControlAfterInsert(false), std::optional<bool>(true));  // keep the new state
    EXPECT_TRUE(db.queryDBWithCommand("SELECT ModelNO FROM ProductRecommend").empty());
}

// A large catalogue's backup is written in pieces with a frame let through between them (the
// browser's loading bar moves meanwhile), and the copy is the catalogue byte for byte.
TEST_F(DataBaseControllerTest, ALargeCatalogueIsBackedUpInPiecesWithFramesBetweenThemAndWhole) {
    ASSERT_TRUE(db.initDB());
    // A single value of three pieces makes the database file larger than three pieces, since the
    // file also holds its schema and page headers.
    db.execOnProductDB("INSERT INTO ProductRecommend VALUES (?, ?)",
                       {std::string(3 * DataBaseController::kCopyPieceBytes, 'x'), 1});
    int framesLetThrough = 0;
    app->clock().setResponsiveHook([&] { ++framesLetThrough; });
    ASSERT_TRUE(db.dbCopyBeforeInsert());
    // The hook refers to a local counter, so it is taken off once the copy is done and later clock
    // activity cannot change the count.
    app->clock().setResponsiveHook(nullptr);
    const std::optional<std::string> catalogue = readFile(docs() / "product.db");
    const std::optional<std::string> backup = readFile(docs() / "copyproduct.db");
    ASSERT_TRUE(catalogue && backup);
    ASSERT_GT(catalogue->size(), 3 * DataBaseController::kCopyPieceBytes);
    // This counts the gaps between pieces, with no frame after the last one. A file of exactly
    // three pieces gives 2, and one byte more makes a fourth piece and gives 3.
    EXPECT_EQ(framesLetThrough, static_cast<int>((catalogue->size() - 1) / DataBaseController::kCopyPieceBytes));
    // Comparing inside EXPECT_TRUE keeps a failure from printing both files in full.
    EXPECT_TRUE(*backup == *catalogue);
}

// An update's table imports run with no disk sync, no secure delete and a larger page cache;
// the connection's own settings, whatever they were, come back after.
TEST_F(DataBaseControllerTest, TableReplacementGivesTheConnectionItsSettingsBack) {
    ASSERT_TRUE(db.initDB());
    Database& product = db.productDB();
    auto setting = [&](const char* name) { return product.query(std::string("PRAGMA ") + name).front().get(name).toInteger(); };
    // The two starting states differ in both settings, so putting back fixed values could not
    // satisfy both passes. A negative cache_size is an amount in KiB, a positive one a number of
    // pages.
    for (const char* before : {"PRAGMA secure_delete = ON; PRAGMA cache_size = -1234",
                               "PRAGMA secure_delete = OFF; PRAGMA cache_size = 500"}) {
        product.exec(before);
        // The values are read back from the connection, so the later comparison is with what
        // SQLite really holds and not with what was asked for.
        const long long secure = setting("secure_delete"), cache = setting("cache_size");
        db.beginTableReplacement();
        EXPECT_EQ(setting("synchronous"), 0) << before;
        EXPECT_EQ(setting("secure_delete"), 0) << before;
        // Negative means KiB, so this is a cache of 32 MiB whatever the page size.
        EXPECT_EQ(setting("cache_size"), -32768) << before;
        EXPECT_TRUE(db.endTableReplacement());
        // The loop does not vary synchronous, so it is expected at a fixed value rather than at
        // one read beforehand.
        EXPECT_EQ(setting("synchronous"), 2) << before;  // FULL
        EXPECT_EQ(setting("secure_delete"), secure) << before;
        EXPECT_EQ(setting("cache_size"), cache) << before;
    }
}

TEST_F(DataBaseControllerTest, InterruptedUpdateIsReportedAndRestored) {
    ASSERT_TRUE(db.initDB());
    // With no copyproduct.db there is nothing to restore, so the answer is false and the user sees
    // no alert.
    EXPECT_FALSE(db.verifyCopyDBProductFile());
    EXPECT_TRUE(app->native.alertHistory().empty());

    db.execOnProductDB("INSERT INTO ProductRecommend VALUES ('CAM-1', 1)");
    // Taking a backup and then changing the catalogue, without a call to dbControlAfterInsert,
    // leaves the same files as a program that stopped in the middle of an update.
    db.dbCopyBeforeInsert();
    db.execOnProductDB("DELETE FROM ProductRecommend");
    EXPECT_TRUE(db.verifyCopyDBProductFile());
    // ASSERT stops the test here, because the next lines dereference the pointer.
    ASSERT_NE(app->native.currentAlert(), nullptr);
    EXPECT_EQ(app->native.currentAlert()->title, "System");
    EXPECT_EQ(app->native.currentAlert()->message, "Last update has been canceled.");
    EXPECT_EQ(app->native.currentAlert()->buttons, std::vector<std::string>{"OK"});
    // Restored at once, without waiting for the button.
    EXPECT_EQ(db.queryDBWithCommand("SELECT ModelNO FROM ProductRecommend").size(), 1u);
    EXPECT_FALSE(fs::exists(docs() / "copyproduct.db"));
}

TEST_F(DataBaseControllerTest, FailedRestoreKeepsTheBackupAndReadsFromIt) {
    ASSERT_TRUE(db.initDB());
    db.execOnProductDB("INSERT INTO ProductRecommend VALUES ('CAM-1', 1)");
    ASSERT_TRUE(db.dbCopyBeforeInsert());
    // A folder where product.db should be makes the copy back fail.
    db.closeDB();
    fs::remove(docs() / "product.db");
    // The folder is given a child because a plain remove cannot delete a folder that is not empty,
    // so the way for the copy cannot be cleared that easily.
    fs::create_directories(docs() / "product.db" / "occupied");
    EXPECT_EQ(db.dbControlAfterInsert(true), std::optional<bool>(false));
    // After a failed restore the backup is the last good copy of the catalogue, so deleting it
    // here would lose the data.
    EXPECT_TRUE(fs::exists(docs() / "copyproduct.db"));
    EXPECT_TRUE(console("writeFileName open error!"));
    // With a folder in place of product.db, the row can come from copyproduct.db alone.
    EXPECT_EQ(db.queryDBWithCommand("SELECT ModelNO FROM ProductRecommend").size(), 1u);
}

TEST_F(DataBaseControllerTest, CopyOfAnUnreadableSourceLeavesTheTargetAlone) {
    writeFile(docs() / "target.db", "kept");
    // The source has to prove readable before the target is opened for writing, as opening the
    // target first would empty it.
    EXPECT_FALSE(db.copyFile("missing.db", BaseDir::Documents, "target.db", BaseDir::Documents));
    EXPECT_TRUE(console("read error!"));
    EXPECT_EQ(readFile(docs() / "target.db"), std::optional<std::string>("kept"));
}

TEST_F(DataBaseControllerTest, TornCatalogueIsRebuiltAndBrokenHistoryIsMovedAside) {
    ASSERT_TRUE(db.initDB());
    db.execOnHistoryDB("INSERT INTO PowerHistory (ModelNO, ProductName) VALUES ('CAM-1', 'Dome')");
    // Both files are closed before they are overwritten, so no open connection still works on the
    // old contents.
    db.closeDB();
    // These bytes lack the header that SQLite expects at the start of a file. The marker init.txt
    // is still in place, so it is the contents that must give the damage away.
    writeFile(docs() / "product.db", std::string(8192, '\x7f'));
    auto saved = readFile(docs() / "history.db");
    writeFile(docs() / "history.db", "not a database at all, but somebody's file");

    ASSERT_TRUE(db.initDB());
    EXPECT_EQ(tableNames(db.productDB()).size(), 17u);
    EXPECT_EQ(tableNames(db.historyDB()).size(), 7u);
    EXPECT_TRUE(console("product.db is not a readable database; building it again"));
    int asideFiles = 0;
    for (const auto& entry : fs::directory_iterator(docs())) {
        // The part of the name after this prefix is not known in advance, so the file is found by
        // its beginning.
        if (entry.path().filename().string().rfind("history-unreadable-", 0) != 0) continue;
        ++asideFiles;
        EXPECT_EQ(readFile(entry.path()), std::optional<std::string>("not a database at all, but somebody's file"));
        // The user is told on screen which file holds the old history.
        ASSERT_EQ(app->native.alertHistory().size(), 1u);
        EXPECT_EQ(app->native.alertHistory()[0].message,
                  "history.db could not be read. It was kept as " + entry.path().filename().string() +
                      " in the documents folder, and a new history.db was begun.");
    }
    // The checks inside the loop would all be skipped if no file had been moved aside, so the
    // count is what proves that one was.
    EXPECT_EQ(asideFiles, 1);
}

// Files that SQLite reads as empty databases: an empty history is a new one and gets its tables;
// a catalogue without its tables is rebuilt although its marker vouches for it.
TEST_F(DataBaseControllerTest, EmptyDatabaseFilesGetTheirTablesAndAreNotSetAside) {
    struct Case {
        const char* what;
        const char* file;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"0-byte history.db", "history.db", [](const fs::path& f) { writeFile(f, ""); }},
        {"0-byte product.db", "product.db", [](const fs::path& f) { writeFile(f, ""); }},
        {"product.db of another program", "product.db", [](const fs::path& f) {
             // The old catalogue goes first, or the other connection would open it and merely add
             // its notes table to the seventeen already there.
             fs::remove(f);
             Database other;
             ASSERT_EQ(other.open(f.string()), 0);
             ASSERT_EQ(other.exec("CREATE TABLE notes (text TEXT)"), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(db.initDB());
        db.closeDB();
        c.make(docs() / c.file);
        // Alerts add up over the cases, since they share one App, so each case compares with the
        // count just before its own start.
        const size_t alerts = app->native.alertHistory().size();
        ASSERT_TRUE(db.initDB()) << db.initDBFailureReason();
        EXPECT_EQ(tableNames(db.productDB()).size(), 17u);
        EXPECT_EQ(tableNames(db.historyDB()).size(), 7u);
        // An insert shows that the table can be written to, beyond being listed.
        EXPECT_EQ(db.execOnHistoryDB("INSERT INTO PowerHistory (ModelNO, ProductName) VALUES ('CAM-1', 'Dome')"), 0);
        for (const auto& entry : fs::directory_iterator(docs()))
            EXPECT_EQ(entry.path().filename().string().find("-unreadable-"), std::string::npos) << entry.path();
        EXPECT_EQ(app->native.alertHistory().size(), alerts);
        db.closeDB();
    }
}

// Another program holds a database locked at start. A short lock is waited out; one that
// outlasts the wait stops the start with the reason, and neither file is moved, rebuilt or
// changed; the next start, once the lock is gone, reads both as they were.
TEST_F(DataBaseControllerTest, ADatabaseLockedElsewhereIsWaitedForAndNeverReplaced) {
    ASSERT_TRUE(db.initDB());
    ASSERT_EQ(db.execOnHistoryDB("INSERT INTO PowerHistory (ModelNO, ProductName) VALUES ('CAM-1', 'Dome')"), 0);
    ASSERT_EQ(db.execOnProductDB("INSERT INTO ProductRecommend (ModelNO, Sort) VALUES ('CAM-1', 1)"), 0);
    db.closeDB();
    // The bytes are taken with the controller closed and serve both passes of the loop. Starts
    // that succeed, including those in the first pass, therefore must not alter either file.
    const auto historyBytes = readFile(docs() / "history.db");
    const auto productBytes = readFile(docs() / "product.db");
    auto savedWorkIsThere = [](DataBaseController& controller) {
        return controller.queryHistoryDBWithCommand("SELECT ProductName FROM PowerHistory").size() == 1 &&
               controller.queryDBWithCommand("SELECT ModelNO FROM ProductRecommend").size() == 1;
    };
    for (const char* file : {"history.db", "product.db"}) {
        SCOPED_TRACE(file);
        {
            test::DatabaseLockHolder holder(docs() / file, 1000);
            // The lock must be held before initDB starts, otherwise success would say nothing
            // about waiting.
            ASSERT_TRUE(holder.held());
            ASSERT_TRUE(db.initDB()) << db.initDBFailureReason();
            EXPECT_TRUE(savedWorkIsThere(db));
            db.closeDB();
        }
        AppOptions options = app->options();
        // The second App has the same options and so the same files. Its wait is far shorter than
        // the 3000 given to the holder, so it gives up while the lock is still held.
        options.busyTimeoutMs = 300;
        App impatient(options);
        DataBaseController& other = *impatient.DBController;
        test::DatabaseLockHolder holder(docs() / file, 3000);
        ASSERT_TRUE(holder.held());
        EXPECT_FALSE(other.initDB());
        EXPECT_EQ(other.initDBFailureReason(),
                  std::string(file) + " is in use by another program (database is locked); nothing was changed");
        other.closeDB();
        // The lock is let go before the files are compared and before the same controller tries
        // again, which also shows that a failed initDB can be repeated.
        ASSERT_TRUE(holder.release());
        EXPECT_EQ(readFile(docs() / "history.db"), historyBytes);
        EXPECT_EQ(readFile(docs() / "product.db"), productBytes);
        for (const auto& entry : fs::directory_iterator(docs()))
            EXPECT_EQ(entry.path().filename().string().find("-unreadable-"), std::string::npos) << entry.path();
        ASSERT_TRUE(other.initDB()) << other.initDBFailureReason();
        EXPECT_TRUE(savedWorkIsThere(other));
        other.closeDB();
    }
}

TEST_F(DataBaseControllerTest, UnwritableMarkerIsReportedAndTheBuildIsNotFinished) {
    if (::geteuid() == 0) {
        // root writes into read-only folders; block the marker's name with a folder instead.
        fs::create_directories(docs() / "init.txt");
    } else {
        fs::permissions(docs(), fs::perms::owner_read | fs::perms::owner_exec);
    }
    bool ready = db.initDB();
    // Write permission comes back before the checks, because files in a folder that is read-only
    // cannot be deleted when the test cleans up.
    fs::permissions(docs(), fs::perms::owner_all);
    EXPECT_FALSE(ready);
    bool reported = false;
    for (const auto& line : app->console.lines()) reported |= line.rfind("cannot write init.txt", 0) == 0;
    EXPECT_TRUE(reported);
}

TEST_F(DataBaseControllerTest, LookupsAndRunnersNeverFail) {
    ASSERT_TRUE(db.initDB());
    db.execOnProductDB(
        "INSERT INTO Attribute (AttributeID, AttributeName, AttributeType, UpLevel, Sort, ProductClassID) "
        "VALUES (?, ?, 'FPS', 0, 1, 7)",
        {30, "30"});
    db.execOnProductDB("INSERT INTO Label (LabelID, LabelName, UpLevel, LabelType, IsCompare, Sort, ListSort) "
                       "VALUES (68, 'OperatingEnvironments', 0, 'Text', 1, 1, 1)");
    EXPECT_EQ(db.getAttributeName(30), "30");
    // A missing row gives the text "nil" for a name and 0 for an ID, so callers have to compare
    // with these values instead of expecting an error.
    EXPECT_EQ(db.getAttributeName(999), "nil");
    EXPECT_EQ(db.getAttributeID("30"), 30);
    // The quote and the DROP must reach SQLite as plain data. The query on Attribute further down
    // still finds its row, which confirms that the table survived.
    EXPECT_EQ(db.getAttributeID("O'Neil'; DROP TABLE Attribute;--"), 0);
    EXPECT_EQ(db.getLabelName(68), "OperatingEnvironments");
    EXPECT_EQ(db.getLabelName(1), "nil");

    // A failed query looks the same as one without hits. The difference shows on the console,
    // where the failed statement is printed, while the exec calls return a code other than 0.
    EXPECT_TRUE(db.queryDBWithCommand("SELECT * FROM NoSuchTable").empty());
    EXPECT_NE(db.execOnHistoryDB("INSERT INTO NoSuchTable VALUES (1)"), 0);
    bool reported = false;
    for (const auto& line : app->console.lines()) reported |= line.find("in: SELECT * FROM NoSuchTable") != std::string::npos;
    EXPECT_TRUE(reported);

    EXPECT_FALSE(db.toAttributeChoices({}).has_value());
    // The rows carry nothing but AttributeID, so the label has to be looked up by ID: 30 becomes
    // the pair of "30" and 30. No rows at all give no value rather than an empty list.
    auto choices = db.toAttributeChoices(db.queryDBWithCommand("SELECT AttributeID FROM Attribute"));
    ASSERT_TRUE(choices.has_value());
    EXPECT_EQ(*choices, (Choices{{"30", Value(30)}}));
}

TEST_F(DataBaseControllerTest, ActivityIndicatorGoesOff100msAfterAStatement) {
    ASSERT_TRUE(db.initDB());
    // This lets the indicator switched on by initDB run out, so the checks below see the effect of
    // one statement alone.
    app->virtualClock()->advance(200);
    db.execOnProductDB("SELECT 1");
    EXPECT_TRUE(app->native.activityIndicatorVisible());
    // The two steps close in on the limit from both sides: still on after 90 ms, off after 110 ms.
    app->virtualClock()->advance(90);
    EXPECT_TRUE(app->native.activityIndicatorVisible());
    app->virtualClock()->advance(20);
    EXPECT_FALSE(app->native.activityIndicatorVisible());
}

}  // namespace
}  // namespace quellon
