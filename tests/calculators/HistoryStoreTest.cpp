/*
 * Exercises how calculated results are saved into the history database, trimmed to ten per
 * calculator and read back. A test picks a model in a calculator's input, calculates, saves, and
 * then looks at the raw tables or at the rows given to the history screen, newest first. A save
 * needs a calculation of the same kind before it, and 0 is its success code. The later tests make
 * inserts fail through triggers and let two processes write to one database, where a save has to
 * be all or nothing.
 */
#include <sys/wait.h>
#include <unistd.h>

#include "calculators/CalculatorFixture.h"
#include "records/AppConstant.h"

namespace quellon {
namespace {

class HistoryStoreTest : public test::CalculatorFixture {
protected:
    // Calculates a result of a calculator for model number M-<n> and saves it.
    static int saveNumbered(CalculatorDataController& calc, int kind, int n) {
        // The n ends up in both the name and the number, so "Camera 11" tells which save a row
        // came from. Only the input of the given kind changes; the other calculators keep their
        // model.
        Choice model{"Camera " + std::to_string(n), "M-" + std::to_string(n)};
        if (kind == HISTORY_BANDWIDTH_AND_STORAGE) calc.BandwidthAndStorageData.Model = model;
        if (kind == HISTORY_POWER) calc.PowerData.Model = model;
        if (kind == HISTORY_LENS) calc.LensData.Model = model;
        if (kind == HISTORY_SYSTEM_SELECTOR) calc.SystemSelectorData.Model = model;
        calc.calculateUserData(kind);
        // An empty result means that nothing was saved. It becomes -1, which cannot be mistaken
        // for 0 or for a positive SQLite code such as 19.
        return calc.saveCurrentRecord(kind).value_or(-1);
    }
    // Saves through the fixture's own controller. The overload above takes the controller as an
    // argument because the child process of the two-writer test saves through another one.
    int saveNumbered(int kind, int n) { return saveNumbered(calc, kind, n); }
    long long count(const std::string& table) {
        // SQLite cannot bind a table name as a parameter, so it is joined into the text. count(*)
        // gives one row even for an empty table, so front() has something to return.
        return db.historyDB().query("SELECT count(*) AS n FROM " + table).front().get("n").toInteger();
    }
    // Every row of every history table, to compare the whole store before and after.
    std::vector<Rows> snapshot() {
        std::vector<Rows> all;
        // SQL promises no row order by itself; sorting by rowid makes two snapshots of unchanged
        // tables compare equal.
        for (const char* table : {"BSHistory", "PowerHistory", "LensHistory", "SystemSelectorHistory", "LiveView",
                                  "MatrixView", "Recording"})
            all.push_back(db.historyDB().query(std::string("SELECT * FROM ") + table + " ORDER BY rowid"));
        return all;
    }
    // The product names of the saved records of a kind, as read for the history screen.
    std::vector<std::string> headings(int kind) {
        std::vector<std::string> names;
        auto data = calc.getHistoryData(kind);
        if (!data) return names;
        // The system selector lists one row per saved parent in rows. The other kinds have a whole
        // record each in records, with the product name as its first row.
        if (kind == HISTORY_SYSTEM_SELECTOR)
            for (const Choice& row : data->rows) names.push_back(row.value.text());
        else
            for (const Choices& record : data->records) names.push_back(record.front().value.text());
        return names;
    }
};

// The calculators whose save adds one row to one table. The system selector is left out because
// its save also fills three part tables.
const struct {
    int kind;
    const char* table;
} kSimpleKinds[] = {{HISTORY_BANDWIDTH_AND_STORAGE, "BSHistory"}, {HISTORY_POWER, "PowerHistory"}, {HISTORY_LENS, "LensHistory"}};

TEST_F(HistoryStoreTest, TheEleventhSaveDropsTheOldestOfThatCalculatorOnly) {
    for (const auto& k : kSimpleKinds) {
        SCOPED_TRACE(k.table);
        std::map<std::string, long long> before;
        // Counted anew in each round: when the power saves begin, BSHistory already holds its ten
        // rows and has to keep them.
        for (const char* other : {"BSHistory", "PowerHistory", "LensHistory"}) before[other] = count(other);
        for (int n = 1; n <= 11; ++n) ASSERT_EQ(saveNumbered(k.kind, n), 0);
        EXPECT_EQ(count(k.table), 10);
        std::vector<std::string> expected;
        // Saves 1 to 10 fill the history and the eleventh pushes out Camera 1, which leaves Camera
        // 11 down to Camera 2.
        for (int n = 11; n >= 2; --n) expected.push_back("Camera " + std::to_string(n));
        EXPECT_EQ(headings(k.kind), expected);
        for (const auto& [other, n] : before) {
            if (other == k.table) continue;
            EXPECT_EQ(count(other), n) << other;
        }
    }
}

TEST_F(HistoryStoreTest, ValuesAreStoredAsTheirTextsAndPowerFiguresAsNumbers) {
    commonAttributes();
    // With 4.5 W per camera and a quantity of 4, the Sum checked below is 4 × 4.5 = 18. The text
    // 'true' is saved in the history as Yes.
    sql("INSERT INTO ProductPower (ModelNO, DC, AC, PoE, MaxW) VALUES ('M-1', 12, 24, 'true', 4.5)");
    auto& bas = calc.BandwidthAndStorageData;
    bas.Model = {"Camera 1", "M-1"};
    bas.Quantity = {"4", 4};
    bas.Resolution = {"800x600", 200};
    bas.FrameRate = {"30", 300};
    calc.calculateUserData(HISTORY_BANDWIDTH_AND_STORAGE);
    ASSERT_EQ(calc.saveCurrentRecord(HISTORY_BANDWIDTH_AND_STORAGE), 0);
    // Without a resolution the hours have no value: stored as NULL, read back as absent.
    bas.Resolution = {"No data", 0};
    calc.calculateUserData(HISTORY_BANDWIDTH_AND_STORAGE);
    ASSERT_EQ(calc.saveCurrentRecord(HISTORY_BANDWIDTH_AND_STORAGE), 0);

    // Newest first: index 0 is the save without a resolution, index 1 the complete one.
    Rows stored = db.getHistoryDataOfBandwidthAndStorage();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_TRUE(stored[0].get("Hours").isNull());
    EXPECT_EQ(stored[0].get("Bandwidth"), Value("No Data Mbps"));
    EXPECT_EQ(stored[1].get("Quantity"), Value("4"));
    EXPECT_EQ(stored[1].get("Hours"), Value("1"));
    EXPECT_EQ(stored[1].get("Bandwidth"), Value("6 Mbps"));
    EXPECT_EQ(stored[1].get("Model"), Value("M-1"));
    EXPECT_EQ(stored[1].get("FPS"), Value("30"));

    calc.PowerData.Model = {"Camera 1", "M-1"};
    calc.PowerData.Quantity = {"4", 4};
    calc.calculateUserData(HISTORY_POWER);
    ASSERT_EQ(calc.saveCurrentRecord(HISTORY_POWER), 0);
    // A model without power data: NULL in every numeric column, no fake zeros.
    calc.PowerData.Model = {"Camera 2", "M-2"};
    calc.calculateUserData(HISTORY_POWER);
    ASSERT_EQ(calc.saveCurrentRecord(HISTORY_POWER), 0);

    stored = db.getHistoryDataOfPower();
    ASSERT_EQ(stored.size(), 2u);
    for (const char* column : {"DC", "AC", "MAX", "Sum"}) EXPECT_TRUE(stored[0].get(column).isNull()) << column;
    EXPECT_EQ(stored[0].get("PoE"), Value("noData"));
    // A number here, while the bandwidth table keeps its quantity as the text "4"; the comparison
    // depends on the type.
    EXPECT_EQ(stored[1].get("Quantity"), Value(4));
    EXPECT_EQ(stored[1].get("Sum"), Value(18.0));
    EXPECT_EQ(stored[1].get("PoE"), Value("Yes"));
}

TEST_F(HistoryStoreTest, DisplayRowsCarryTheirLabelsInOrder) {
    for (const auto& k : kSimpleKinds) ASSERT_EQ(saveNumbered(k.kind, 1), 0);
    struct Case {
        int kind;
        std::vector<std::string> labels;
    } cases[] = {
        {HISTORY_BANDWIDTH_AND_STORAGE,
         {"Model", "Quantity", "Codec", "Resolution", "FPS", "Video quality", "Hours", "Bandwidth", "Storage"}},
        {HISTORY_POWER, {"Model", "DC", "AC", "PoE", "MAX(W)", "Quantity", "Sum"}},
        {HISTORY_LENS,
         {"Model", "P/N No", "Object real Distance", "Object real Height", "Object real Width", "Focal length",
          "View angle (horizontal)", "View angle (vertical)", "Object width in video (pixels)",
          "Object height in video (pixels)", "PPF", "Mounting height", "Target height", "Tilt", "Near limit",
          "Far limit", "Dead zone", "Density levels"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        auto data = calc.getHistoryData(c.kind);
        ASSERT_TRUE(data);
        ASSERT_EQ(data->records.size(), 1u);
        // The labels are compared as one list, so a swapped, missing or additional row fails too.
        std::vector<std::string> labels;
        for (const Choice& row : data->records.front()) labels.push_back(row.name);
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(data->records.front().front().value.text(), "Camera 1");
    }
    EXPECT_EQ(calc.getHistoryData(HISTORY_LENS)->records.front()[1].value.text(), "Default");
    // CALCULATE_POWER has no history to read, and the answer is an empty optional rather than data
    // without records.
    EXPECT_FALSE(calc.getHistoryData(CALCULATE_POWER));
}

TEST_F(HistoryStoreTest, SystemSelectorSavesKeepTenParentsEachWithItsThreeParts) {
    for (int n = 1; n <= 10; ++n) ASSERT_EQ(saveNumbered(HISTORY_SYSTEM_SELECTOR, n), 0);
    // Read before the eleventh save, because that save deletes this parent and its id could not be
    // looked up afterwards.
    long long oldest = calc.getHistoryData(HISTORY_SYSTEM_SELECTOR)->resultIds.back();
    ASSERT_EQ(saveNumbered(HISTORY_SYSTEM_SELECTOR, 11), 0);

    for (const char* table : {"SystemSelectorHistory", "LiveView", "MatrixView", "Recording"})
        EXPECT_EQ(count(table), 10) << table;
    auto parents = calc.getHistoryData(HISTORY_SYSTEM_SELECTOR);
    ASSERT_EQ(parents->rows.size(), 10u);
    EXPECT_EQ(parents->rows.front().name, "ProductName");
    EXPECT_EQ(parents->rows.front().value.text(), "Camera 11");
    EXPECT_EQ(parents->rows.back().value.text(), "Camera 2");
    // The parts carry their parent's id in _id, so no part with the old id may stay behind once
    // the parent is dropped.
    for (const char* table : {"LiveView", "MatrixView", "Recording"})
        EXPECT_TRUE(db.historyDB().query(std::string("SELECT * FROM ") + table + " WHERE _id = ?", {oldest}).empty())
            << table;

    long long newest = parents->resultIds.front();
    auto recording = calc.getHistoryData(HISTORY_SYSTEM_SELECTOR_RECORDING, newest);
    std::vector<std::string> labels;
    for (const Choice& row : recording->rows) labels.push_back(row.name);
    EXPECT_EQ(labels, (std::vector<std::string>{"Operating", "Processor", "RAM", "Hard Drive", "Storage", "NIC",
                                                "Quantity"}));
    EXPECT_EQ(recording->rows[4].value, Value("No data"));  // no picture size in this catalogue
    EXPECT_EQ(recording->rows[6].value, Value("1"));         // 16 channels at 2M, stored as text
    auto live = calc.getHistoryData(HISTORY_SYSTEM_SELECTOR_LIVEVIEW, newest);
    labels.clear();
    for (const Choice& row : live->rows) labels.push_back(row.name);
    EXPECT_EQ(labels, (std::vector<std::string>{"Operating", "Processor", "RAM", "Graphic card", "NIC", "Quantity"}));
    EXPECT_EQ(calc.getHistoryData(HISTORY_SYSTEM_SELECTOR_MATRIX, newest)->rows.size(), 6u);

    // A dropped parent's id gives data with no rows, not an empty optional; the arrow relies on
    // that.
    EXPECT_TRUE(calc.getHistoryData(HISTORY_SYSTEM_SELECTOR_RECORDING, oldest)->rows.empty());
}

TEST_F(HistoryStoreTest, AFailingSaveLeavesTheHistoryExactlyAsItWasAndReportsItsCode) {
    // Each history is filled to ten first, so that a refused save has an oldest record to delete
    // and the rollback has something to restore.
    for (const auto& k : kSimpleKinds)
        for (int n = 1; n <= 10; ++n) ASSERT_EQ(saveNumbered(k.kind, n), 0);
    for (int n = 1; n <= 10; ++n) ASSERT_EQ(saveNumbered(HISTORY_SYSTEM_SELECTOR, n), 0);
    // Every insert now fails after the oldest record has been deleted.
    ASSERT_EQ(db.historyDB().exec(
                  "CREATE TRIGGER fail_bs BEFORE INSERT ON BSHistory BEGIN SELECT RAISE(ABORT, 'refused'); END;"
                  "CREATE TRIGGER fail_power BEFORE INSERT ON PowerHistory BEGIN SELECT RAISE(ABORT, 'refused'); END;"
                  "CREATE TRIGGER fail_lens BEFORE INSERT ON LensHistory BEGIN SELECT RAISE(ABORT, 'refused'); END;"
                  "CREATE TRIGGER fail_rec BEFORE INSERT ON Recording BEGIN SELECT RAISE(ABORT, 'refused'); END"),
              0);
    // The rows include their ids, so a record deleted and inserted again under a new id would show
    // up as a difference.
    const auto before = snapshot();
    // SQLite's primary code SQLITE_CONSTRAINT, which RAISE(ABORT) ends in. The extended code for a
    // trigger would be 1811, so the store has to report the primary one.
    const int kConstraint = 19;
    // For the system selector only Recording refuses its row. Whatever the save has already
    // written to the parent table and the other parts has to be undone with it.
    for (int kind : {HISTORY_BANDWIDTH_AND_STORAGE, HISTORY_POWER, HISTORY_LENS, HISTORY_SYSTEM_SELECTOR}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(saveNumbered(kind, 99), kConstraint);
        EXPECT_EQ(snapshot(), before);
    }
    // The store works on once the cause is gone.
    ASSERT_EQ(db.historyDB().exec("DROP TRIGGER fail_rec"), 0);
    EXPECT_EQ(saveNumbered(HISTORY_SYSTEM_SELECTOR, 12), 0);
    const std::vector<std::string> latest = headings(HISTORY_SYSTEM_SELECTOR);
    ASSERT_FALSE(latest.empty());
    EXPECT_EQ(latest[0], "Camera 12");
    // Still ten: this save dropped Camera 1, which the refused save had to leave in place, and
    // added Camera 12.
    EXPECT_EQ(count("Recording"), 10);
}

TEST_F(HistoryStoreTest, OnlyACalculatedResultOfACalculatorIsSaved) {
    EXPECT_FALSE(calc.saveCurrentRecord(HISTORY_POWER));  // nothing calculated yet
    calc.calculateUserData(HISTORY_POWER);
    // A power result is ready by now, so these two calls are refused for their kind alone: the
    // first names a part of a system selector record, the second no history at all.
    EXPECT_FALSE(calc.saveCurrentRecord(HISTORY_SYSTEM_SELECTOR_RECORDING));
    EXPECT_FALSE(calc.saveCurrentRecord(CALCULATE_POWER));
    EXPECT_EQ(calc.saveCurrentRecord(HISTORY_POWER), 0);
    EXPECT_EQ(count("PowerHistory"), 1);
}

// Two programs saving into one history at the same time: each save counts and trims under the
// write lock, so every save succeeds and each calculator keeps exactly its ten newest records.
TEST_F(HistoryStoreTest, TwoWritersSavingAtOnceKeepTenRecordsPerCalculator) {
    const int kEach = 20;  // 40 saves of every calculator in all
    db.closeDB();  // a child forked with a connection open would share SQLite's lock state
    // The pipe is a starting gate. The child opens its database and blocks in read until the
    // parent has reopened its own and writes one byte, so both are connected before the saves
    // begin.
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    pid_t child = ::fork();
    // The child must not run on into the rest of the test program. It leaves through _exit, which
    // skips the exit handlers inherited from the parent, and hands back its failures as the exit
    // status.
    if (child == 0) {
        ::close(go[1]);
        App other(AppOptions::forTest(app->options().dirs));
        // At most 20 × 4 = 80 saves can fail, so a count of 100 or more says that opening the
        // database or waiting for the parent went wrong.
        int failures = other.DBController->initDB() ? 0 : 100;
        char byte = 0;
        if (::read(go[0], &byte, 1) != 1) failures += 100;
        // The child saves models M-101 to M-120, the parent M-1 to M-20. Which of them survive
        // depends on timing, so the end of the test counts rows and does not look at names.
        for (int n = 1; n <= kEach; ++n)
            for (int kind : {HISTORY_BANDWIDTH_AND_STORAGE, HISTORY_POWER, HISTORY_LENS, HISTORY_SYSTEM_SELECTOR})
                if (saveNumbered(*other.CalculatorDataController, kind, 100 + n) != 0) ++failures;
        ::_exit(failures);
    }
    ::close(go[0]);
    // Reopened only after the fork, so each process has a connection of its own.
    ASSERT_TRUE(db.initDB());
    ASSERT_EQ(::write(go[1], "g", 1), 1);
    ::close(go[1]);
    for (int n = 1; n <= kEach; ++n)
        for (int kind : {HISTORY_BANDWIDTH_AND_STORAGE, HISTORY_POWER, HISTORY_LENS, HISTORY_SYSTEM_SELECTOR})
            EXPECT_EQ(saveNumbered(kind, n), 0) << kind << " " << n;
    int status = 0;
    // The child may still be adding and trimming rows until it has ended, so the counting waits
    // for it. WEXITSTATUS has a meaning only if WIFEXITED holds.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "saves of the other writer failed";
    for (const char* table : {"BSHistory", "PowerHistory", "LensHistory", "SystemSelectorHistory", "LiveView",
                              "MatrixView", "Recording"})
        EXPECT_EQ(count(table), 10) << table;
}

}  // namespace
}  // namespace quellon
