// Saved calculator results in history.db: the bounded saves and the reads.

#include "records/CalculatorRecords.h"
#include "db/DataBaseController.h"

namespace quellon {

namespace {

// Keeps a short history of calculator results: a table grows to ten records, then gives up its
// oldest for each new one. A save opens an immediate transaction, counts, deletes if full,
// inserts, and ends in finish, which commits or undoes the whole. Three calculators share
// saveBounded; the system selector runs the same sequence itself, because its result spans four
// tables tied together by one identifier. The reads list results newest first, and
// historyReadProblem turns a read's failing code into a reason.
constexpr long long kRecordsPerCalculator = 10;

// Stored as text by the number-text rule; an absent value stays NULL.
Value asText(const Value& value) { return value.isNull() ? Value() : Value(value.text()); }
// Stored as a number; anything that is not a number ("No data") stays NULL.
Value asReal(const Value& value) { return value.isNumber() ? Value(value.toReal()) : Value(); }
Value asInteger(const Value& value) { return value.isNumber() ? Value(value.toInteger()) : Value(); }

// The number of saved records, or the failing result code: a count that failed is never taken
// for an empty table, which would let the save grow past its bound.
int countRows(DataBaseController& db, const std::string& table, long long& count) {
    // The caller's count is written only when the query succeeded, so the code must be checked
    // before the count is used.
    int rc = Database::kOk;
    Rows rows = db.queryHistoryDBWithCommand("SELECT count(*) AS n FROM " + table, {}, &rc);
    if (rc != Database::kOk) return rc;
    count = rows.empty() ? 0 : rows.front().get("n").toInteger();
    return rc;
}

// Ends a save: commits when every step succeeded, otherwise undoes it; the first failing code.
int finish(Database& history, Transaction& transaction, int rc) {
    // Every exit after a successful begin passes through here, so that a failed step cannot leave
    // part of a save behind.
    if (rc != Database::kOk) {
        transaction.rollback();
        return rc;
    }
    rc = transaction.commit();
    // SQLite can keep a transaction open after a failed commit, for instance when the database is
    // busy. The rollback closes it, and the commit's code is the one returned.
    if (rc != Database::kOk) history.rollback();
    return rc;
}

// Deletes the oldest record when the table holds ten or more, and inserts the new one, in one
// transaction that holds the write lock from the count on, so that two writers never both
// count nine.
int saveBounded(DataBaseController& db, const std::string& table, const std::string& insert,
                std::vector<Value> values) {
    Database& history = db.historyDB();
    Transaction transaction(history, Transaction::Kind::Immediate);
    // Returns directly instead of through finish, as no transaction was begun that would need
    // undoing.
    if (int rc = transaction.beginResult(); rc != Database::kOk) return rc;
    long long count = 0;
    if (int rc = countRows(db, table, count); rc != Database::kOk) return finish(history, transaction, rc);
    std::string batch;
    // With nine records the insert alone makes ten; with ten, the oldest goes first and the total
    // stays at ten. One record at most is deleted, so a table that already held twelve would stay
    // at twelve.
    if (count > kRecordsPerCalculator - 1)
        batch = "DELETE FROM " + table + " WHERE _id = (SELECT min(_id) FROM " + table + ");\n";
    // The DELETE has no placeholders, so the values line up with those of the INSERT. If the
    // insert fails, the rollback in finish also brings the deleted record back.
    batch += insert;
    return finish(history, transaction, db.execOnHistoryDB(batch, values));
}

}  // namespace

// All eleven fields are stored as text. The values must keep the order of the column list, as the
// record's own keys differ in places: ModelNO goes into Model, and Fps into FPS.
int DataBaseController::saveRecordOfBandwidthAndStorage(const ResultRecord& r) {
    return saveBounded(*this, "BSHistory",
                       "INSERT INTO BSHistory (Model, ProductName, Quantity, RecordMode, Codec, Resolution, FPS, "
                       "VideoQuality, Hours, Bandwidth, Storage) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       {asText(r.value("ModelNO")), asText(r.value("ProductName")), asText(r.value("Quantity")),
                        asText(r.value("RecordMode")), asText(r.value("Codec")), asText(r.value("Resolution")),
                        asText(r.value("Fps")), asText(r.value("VideoQuality")), asText(r.value("Hours")),
                        asText(r.value("Bandwidth")), asText(r.value("Storage"))});
}

// The wattages and the sum are stored as numbers, so a DC of "No data" becomes NULL, while PoE is
// kept as text.
int DataBaseController::saveRecordOfPower(const ResultRecord& r) {
    return saveBounded(*this, "PowerHistory",
                       "INSERT INTO PowerHistory (ModelNO, ProductName, DC, AC, PoE, MAX, Quantity, Sum) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                       {asText(r.value("ModelNO")), asText(r.value("ProductName")), asReal(r.value("DC")),
                        asReal(r.value("AC")), asText(r.value("PoE")), asReal(r.value("MAX")),
                        asInteger(r.value("Quantity")), asReal(r.value("Sum"))});
}

// Record keys and columns differ here: Distance, Height and Width fill the ObjectReal columns,
// ObjectWidth and ObjectHeight the InVideo ones. Any change to the column list needs the same
// change in the order of the values.
int DataBaseController::saveRecordOfLens(const ResultRecord& r) {
    return saveBounded(*this, "LensHistory",
                       "INSERT INTO LensHistory (Model, ProductName, PNNo, ObjectRealDistance, ObjectRealHeight, "
                       "ObjectRealWidth, FocalLength, ViewAngleH, ViewAngleV, ObjectWidthInVideo, "
                       "ObjectHeightInVideo, PPF, MountingHeight, TargetHeight, Tilt) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       {asText(r.value("ModelNO")), asText(r.value("ProductName")), asText(r.value("PNNo")),
                        asText(r.value("Distance")), asText(r.value("Height")), asText(r.value("Width")),
                        asText(r.value("FocalLength")), asText(r.value("ViewAngleH")), asText(r.value("ViewAngleV")),
                        asText(r.value("ObjectWidth")), asText(r.value("ObjectHeight")), asText(r.value("PPF")),
                        asText(r.value("MountingHeight")), asText(r.value("TargetHeight")), asText(r.value("Tilt"))});
}

// Writes the parent row first, reads back its identifier and stores the three parts under it. That
// read between the inserts is why saveBounded does not serve here.
int DataBaseController::saveRecordOfSystemSelector(const SystemSelectorResult& result) {
    Database& history = historyDB();
    Transaction transaction(history, Transaction::Kind::Immediate);
    if (int rc = transaction.beginResult(); rc != Database::kOk) return rc;

    // The oldest result goes with its three parts; the save removes them itself rather than
    // relying on the declared cascade, which the connection does not enforce.
    long long count = 0;
    // Only the parent table is counted; the parts are taken to keep step with it, one row each per
    // result.
    if (int rc = countRows(*this, "SystemSelectorHistory", count); rc != Database::kOk)
        return finish(history, transaction, rc);
    if (count > kRecordsPerCalculator - 1) {
        // Each table drops its own lowest identifier. These belong to the same result because
        // every save below gives the three parts the result_id of their parent.
        int rc = execOnHistoryDB(
            "DELETE FROM LiveView WHERE _id = (SELECT min(_id) FROM LiveView);\n"
            "DELETE FROM MatrixView WHERE _id = (SELECT min(_id) FROM MatrixView);\n"
            "DELETE FROM Recording WHERE _id = (SELECT min(_id) FROM Recording);\n"
            "DELETE FROM SystemSelectorHistory WHERE result_id = (SELECT min(result_id) FROM SystemSelectorHistory)");
        if (rc != Database::kOk) return finish(history, transaction, rc);
    }

    int rc = execOnHistoryDB("INSERT INTO SystemSelectorHistory (ModelNO, ProductName) VALUES (?, ?)",
                             {asText(result.ModelNO.value), Value(result.ModelNO.name)});
    if (rc != Database::kOk) return finish(history, transaction, rc);

    // The write lock keeps other connections from inserting in between, so the highest result_id
    // is taken as that of the row just added.
    Rows newest = history.query("SELECT max(result_id) AS id FROM SystemSelectorHistory", {}, &rc);
    if (rc != Database::kOk) return finish(history, transaction, rc);
    Value id = newest.empty() ? Value() : newest.front().get("id");

    const ResultRecord& live = result.LiveView;
    const ResultRecord& matrix = result.Matrix;
    const ResultRecord& recording = result.Recording;
    // One flat list serves all three statements in turn: 7 values for LiveView, 7 for MatrixView
    // and 8 for Recording, 22 in all, each group starting with the shared id. A column added to
    // one table must get its value inside that group, or the later ones shift.
    rc = execOnHistoryDB(
        "INSERT INTO LiveView (_id, Operating, Processor, RAM, GraphicCard, NIC, Quantity) VALUES (?, ?, ?, ?, ?, ?, ?);\n"
        "INSERT INTO MatrixView (_id, Operating, Processor, RAM, GraphicCard, NIC, Quantity) VALUES (?, ?, ?, ?, ?, ?, ?);\n"
        "INSERT INTO Recording (_id, Operating, Processor, RAM, HardDrive, Storage, NIC, Quantity) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        {id, asText(live.value("Operating")), asText(live.value("Processor")), asText(live.value("RAM")),
         asText(live.value("GraphicCard")), asText(live.value("NIC")), asText(live.value("Quantity")),
         id, asText(matrix.value("Operating")), asText(matrix.value("Processor")), asText(matrix.value("RAM")),
         asText(matrix.value("GraphicCard")), asText(matrix.value("NIC")), asText(matrix.value("Quantity")),
         id, asText(recording.value("Operating")), asText(recording.value("Processor")),
         asText(recording.value("RAM")), asText(recording.value("HardDrive")), asText(recording.value("Storage")),
         asText(recording.value("NIC")), asText(recording.value("Quantity"))});
    // A failure in the parts also undoes the parent row and the deletion of the oldest result.
    return finish(history, transaction, rc);
}

// The highest _id counts as the newest, matching the save, which removes the lowest as the oldest.
Rows DataBaseController::getHistoryDataOfBandwidthAndStorage(int* rc) {
    return queryHistoryDBWithCommand("SELECT * FROM BSHistory ORDER BY _id DESC", {}, rc);
}

Rows DataBaseController::getHistoryDataOfPower(int* rc) {
    return queryHistoryDBWithCommand("SELECT * FROM PowerHistory ORDER BY _id DESC", {}, rc);
}

Rows DataBaseController::getHistoryDataOfLens(int* rc) {
    return queryHistoryDBWithCommand("SELECT * FROM LensHistory ORDER BY _id DESC", {}, rc);
}

// Gives only the parent rows; the parts of a result are read by passing its result_id to the three
// methods below.
Rows DataBaseController::getHistoryDataOfSystemSelector(int* rc) {
    return queryHistoryDBWithCommand("SELECT * FROM SystemSelectorHistory ORDER BY result_id DESC", {}, rc);
}

// The _id of a part is the result_id of its parent, not a number of its own.
Rows DataBaseController::getHistoryDataOfLiveView(const Value& resultId, int* rc) {
    return queryHistoryDBWithCommand("SELECT * FROM LiveView WHERE _id = ?", {resultId}, rc);
}

Rows DataBaseController::getHistoryDataOfMatrixView(const Value& resultId, int* rc) {
    return queryHistoryDBWithCommand("SELECT * FROM MatrixView WHERE _id = ?", {resultId}, rc);
}

Rows DataBaseController::getHistoryDataOfRecording(const Value& resultId, int* rc) {
    return queryHistoryDBWithCommand("SELECT * FROM Recording WHERE _id = ?", {resultId}, rc);
}

// Expects the code that one of the history reads stored in its rc.
std::string DataBaseController::historyReadProblem(int rc) const {
    return notReadReason(kHistoryDB, Database::healthOf(rc), rc);
}

}  // namespace quellon
