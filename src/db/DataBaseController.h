#pragma once
// DBController: owns the catalogue database (product.db) and the history database
// (history.db); every statement of the app runs through it. Its operations are grouped in
// several source files: files and schema (DataBaseController.cpp), table import
// (DataBaseControllerImport.cpp), product queries (DataBaseControllerProducts.cpp),
// calculator lookups (DataBaseControllerCalculators.cpp) and saved results
// (DataBaseControllerHistory.cpp).

#include <functional>
#include <optional>
#include <span>
#include <set>
#include <string>
#include <vector>

#include "platform/Database.h"
#include "platform/Files.h"
#include "platform/Value.h"

namespace quellon {

class Clock;
class Console;
class NativeServices;
class XmlElements;
struct SystemSelectorData;
class ResultRecord;
struct SystemSelectorResult;
struct FilterRecord;

class DataBaseController {
public:
    using LoadingHook = std::function<void(const std::string& step)>;

    static constexpr const char* kProductDB = "product.db";
    static constexpr const char* kHistoryDB = "history.db";
    static constexpr const char* kBackupDB = "copyproduct.db";
    static constexpr const char* kInitFile = "init.txt";
    // The backup copy is written in pieces of this size, a frame let through between them.
    static constexpr size_t kCopyPieceBytes = 1 << 20;

    // A table of a database file and the statements that create it (and its indexes).
    struct TableDefinition {
        const char* name;
        const char* sql;
    };

    // How the databases are used in this run.
    struct Options {
        // This run holds the documents folder alone: it may rebuild a cut-off catalogue.
        bool mendFolder = true;
        // How long an open or a statement waits for a database another program holds locked.
        int busyTimeoutMs = 5000;
    };

    // The clock runs the activity indicator's timer, the files hold both databases, the
    // console and the native alerts tell what went wrong.
    DataBaseController(Clock& clock, Console& console, const FileSystem& files, NativeServices& native,
                       Options options);
    ~DataBaseController();

    // --- Files, schema, backup and restore ---------------------------------------------------
    // Opens (building when needed) product.db, then history.db. False when a database could not
    // be opened, the shipped catalogue could not be built from its files, or the marker could
    // not be written; initDBFailureReason() then names what failed (empty after success). The
    // marker is written only when everything was built, so a failed build runs again at the
    // next start.
    bool initDB();
    const std::string& initDBFailureReason() const { return initFailure_; }
    void closeDB();
    void setUpdateLoadingText(LoadingHook hook) { loadingHook_ = std::move(hook); }
    bool verifyInitFile();
    bool dbCopyBeforeInsert();
    // Nothing when no backup exists; otherwise whether the backup was dealt with in full. A
    // restore first checks the backup: one that is not a whole catalogue is removed and
    // product.db kept.
    std::optional<bool> dbControlAfterInsert(bool restore);
    bool verifyCopyDBProductFile();
    // An update's table imports run between these two. The whole-file backup taken before them
    // is what a cut-off update is restored from, so they skip SQLite's per-commit disk syncs
    // (each table still commits through its rollback journal) and its zeroing of deleted pages;
    // the end restores both and puts the catalogue on the disk once, before the backup may go.
    // False (with a console line) when that sync fails.
    void beginTableReplacement();
    bool endTableReplacement();

    // --- Reading without changing anything (the export) --------------------------------------
    // The catalogue for reading: the backup of a cut-off update, read-only, when there is one
    // (it is the last whole catalogue); else product.db read-only when it is a finished build;
    // else product.db built or rebuilt as at start. False, with the reason, when none opens.
    bool openCatalogueForReading(std::string* problem);
    // history.db read-only. With no history file yet it opens nothing and reads find no saved
    // result. False, with the reason, for a file that is not a readable database; it is left
    // exactly as it is.
    bool openHistoryForReading(std::string* problem);

    // `rc` (when given): the read's result code; a failed read gives "nil" as a missing name does.
    std::string getAttributeName(const Value& attributeId, int* rc = nullptr);
    long long getAttributeID(const std::string& attributeName);
    std::string getLabelName(const Value& labelId);

    Rows queryDBWithCommand(const std::string& sql, const std::vector<Value>& params = {});
    // `rc` (when given) receives the result code; a failure also prints a console line.
    Rows queryHistoryDBWithCommand(const std::string& sql, const std::vector<Value>& params = {}, int* rc = nullptr);
    int execOnProductDB(const std::string& sql, const std::vector<Value>& params = {});
    int execOnHistoryDB(const std::string& sql, const std::vector<Value>& params = {});
    // One Choice per field of every row (name from getAttributeName); nothing for no rows.
    std::optional<Choices> toAttributeChoices(const Rows& rows);
    // Copies a whole file; the target takes its name only once the copy is complete.
    // `durable`: the copy is on the disk before this returns (the database copies).
    bool copyFile(const std::string& sourceName, BaseDir sourceDir, const std::string& targetName, BaseDir targetDir,
                  bool durable = false);
    bool createInitFile();

    bool openProductDB();
    bool openHistoryDB();
    void createProductTables();
    // The catalogue's search indexes, where they are missing; a failure is printed, and the
    // searches then read the tables without them.
    void createProductIndexes();
    // The first failing result code, or kOk.
    int createHistoryTables();
    // Adds the columns a history file saved by an earlier version lacks (said on the console
    // when it cannot); the first failing result code, or kOk.
    int addHistoryColumns();

    // --- Databases of the user's own work (history.db, and any other of its kind) -------------
    // Opens the documents file `name` read-write into `db`, waiting for a lock that another
    // program holds. A file SQLite reports damaged is kept aside (keepDamagedAside) and a new
    // one begun; a new or empty (0-byte) file gets the `tables` it lacks (`created` tells a new
    // file). False, with the start's failure reason set, when the file is busy past the wait or
    // cannot be read: it is then left exactly as it is.
    bool openSavedWork(Database& db, const std::string& name, std::span<const TableDefinition> tables,
                       bool* created = nullptr);
    // Moves a damaged documents file to "<stem>-unreadable-<seconds>.db" and says so on the
    // console and in an alert on screen that names the kept file. False (with the start's
    // failure reason set) when it cannot be moved.
    bool keepDamagedAside(const std::string& name);
    // Creates the tables of the list that `db` lacks, with a console line for each; the first
    // failing result code, or kOk.
    int createTables(Database& db, std::span<const TableDefinition> tables);
    // The first table of the list that `db` lacks; empty when it has them all.
    static std::string missingTable(Database& db, std::span<const TableDefinition> tables);

    Database& productDB() { return product_; }
    Database& historyDB() { return history_; }
    bool isOpen() const { return product_.isOpen() && history_.isOpen(); }

    // --- Table import and app information --------------------------------------------------------
    // Replaces the table's rows with `rows` in one transaction; the result code. A field whose
    // number a numeric column cannot take (not finite, out of range, negative where the column
    // cannot be) is refused like a failing row; lastImportProblem() then says which file, row
    // and field, or that the disk is full.
    int insertDataFromXML(const XmlElements& rows, const std::string& tableName);
    const std::string& lastImportProblem() const { return importProblem_; }
    int insertAppInformationDataFromXML(const XmlElements& rows, const std::string& tableName);
    // Why the rows of a version file cannot be taken (empty when they can): the first element
    // needs three fields (application version, database version, release date) and a database
    // version that is not empty.
    static std::string versionRecordProblem(const XmlElements& rows);
    Rows selectAppVersion();
    Rows selectAppDBVersion();
    Rows selectAppReleaseDate();
    // Fills the new tables from the shipped files. False when a file could not be read or
    // imported (the other tables still load); the first such file's name and what went wrong
    // ("could not be read", "could not be imported") are then handed back.
    bool loadShippedTables(std::string* failedFile = nullptr, std::string* failure = nullptr);
    static constexpr const char* kShippedFolder = "update_url/";
    // The sixteen table files, in the order every import processes them.
    static std::span<const char* const> updateFileList();

    // --- Picture list -------------------------------------------------------------------------
    // ModelNO, Thumbnail and ProductName of every shown product that has a Thumbnail.
    Rows getImageURL();

    // --- Product queries -------------------------------------------------------------------
    // Every visible attribute-4 (camera category) row: ModelNO, ProductName, Category (the
    // category's value identifier), in the order the rows were imported.
    static constexpr const char* SQLITE_ALL_PRODUCT =
        "SELECT pa.ModelNO AS ModelNO, p.ProductName AS ProductName, pa.Value AS Category "
        "FROM ProductAttribute pa LEFT JOIN Product p ON p.ModelNO = pa.ModelNO "
        "WHERE pa.AttributeID = 4 AND p.QuellonStatus = 'true' ORDER BY pa.rowid";
    // Visible network cameras created after the day three calendar months before today (UTC).
    static constexpr const char* SQLITE_NEW_PRODUCT =
        "SELECT ModelNO, ProductName, 'New Product' AS Category FROM Product "
        "WHERE QuellonStatus = 'true' AND ProductClassID IN (7, 8, 9, 10, 11) "
        "AND date(CreateDate) > date('now', '-3 months')";

    // Product rows of all visible network cameras: the new ones first (the last one the
    // new-product statement yields at the very front) under "New Product", then the others
    // under their category's name.
    Rows selectAllProduct();
    // Product rows of all visible video servers, Category "Video Server".
    Rows getAllVideoServers();
    // The visible product's name; nothing when there is none.
    std::optional<std::string> getProductNameWithModelNO(const std::string& modelNO);
    // The names two or more visible products share, where a name alone does not tell a model.
    std::set<std::string> sharedProductNames();
    // Choices {name = product name, value = model number}: type 1 the visible cameras (of the
    // category value identifier unless it is 0), type 2 the visible video servers.
    Choices getAvailableModelWithTypeAndCategory(const Value& type, const Value& category);

    // One attribute row a search step asks for: the attribute and the value it must hold.
    // A compression condition asks for a ProductCompression row of that code instead.
    struct SearchCondition {
        SearchCondition(long long attribute, const Value& required) : attributeId(attribute), value(required) {}
        static SearchCondition ofCompression(long long code) {
            SearchCondition c(code, Value());
            c.compression = true;
            return c;
        }
        long long attributeId;
        Value value;
        bool compression = false;
    };
    // The filter's search steps, chained by the product filter.
    Rows selectNetworkCameraByCompression(const FilterRecord& filter);
    // `candidates` null: every visible camera (of the filter's category).
    Rows selectNetworkCameraByTypeAndCategory(const FilterRecord& filter, const Rows* candidates);
    Rows selectNetworkCameraByOtherCondition(const FilterRecord& filter, const Rows& candidates);
    // The last step where the rows are those of the steps before it (visible products with
    // attribute rows, names read): the rows, in their order, whose model meets every other
    // condition of `type` (1 cameras, 2 video servers), as the step above would keep them.
    Rows keepMeetingOtherConditions(const FilterRecord& filter, long long type, Rows rows);
    // The compression step and the other conditions at once, for cameras: rows {ModelNO} of
    // the models with every checked compression that meet every other condition, in model
    // number order: the compression step's rows that the other-conditions step would keep of
    // the cameras they make. Nothing when no compression or condition is set.
    Rows selectNetworkCameraCandidates(const FilterRecord& filter);
    // How many conditions the other-conditions step of `type` sets.
    static size_t otherConditionCount(const FilterRecord& filter, long long type);
    Rows selectVideoServerByCompression(const FilterRecord& filter);
    Rows selectVideoServerByOtherConditions(const FilterRecord& filter, const Rows& candidates);

    // Per-model lookups of the specification sheet.
    Rows getDetailInformationOfModel(const std::string& modelNO);       // AttributeID, AttributeName, Value
    Rows getNoOfChannelsOfModel(const std::string& modelNO);            // AttributeName (none or one row)
    Row getMaxFpsOfModel(const std::string& modelNO);                   // value, name (null without rows)
    Row getMaxResolutionOfModel(const std::string& modelNO);            // name, value (null without rows)
    Rows getProductSpecInformationOfModel(const std::string& modelNO);  // LabelID, Contents
    // The sheet also reads getLensInformationWithModel and getProductPowerDataWithModel (below).

    // --- Calculator lookups ----------------------------------------------------------------
    // The model's codecs; its resolutions for a codec; its frame rates for codec and resolution.
    // Attribute Choices in database order; nothing when there are no rows.
    std::optional<Choices> getAvailableCompressionWithModel(const Value& modelNo);
    std::optional<Choices> getAvailableResolutionWithModel(const Value& modelNo, const Value& codec);
    std::optional<Choices> getAvailableFrameRateWithModel(const Value& modelNo, const Value& codec, const Value& resolution);
    // The lookups a calculation makes take `rc` (when given): the read's result code, so that a
    // failed read (another program holds product.db past the wait) is not taken for missing data.
    // ResolutionWidth and ResolutionHeight of a resolution attribute; an empty row when none.
    Row getDataOfResolution(const Value& resolutionId, int* rc = nullptr);
    // DC, AC, PoE and MaxW of the model's ProductPower rows.
    Rows getProductPowerDataWithModel(const Value& modelNo, int* rc = nullptr);
    // The visible lens accessories of a camera: rows {value = model number, name = product name}.
    Rows getAvailableLensWithModel(const Value& modelNo);
    // FocalLengthMin, FocalLengthMax and SensorSize of the model's ProductLens rows.
    Rows getLensInformationWithModel(const Value& modelNo);
    Rows getSensorSizeOfLensWithModel(const Value& modelNo, int* rc = nullptr);
    // One row: width and height of the camera's largest resolution (over all codecs) and its
    // sensor size; a field is missing when the camera has no such data. `rc`: the result code of
    // the reads; after a failing one (another program holds product.db past the wait) nothing
    // more is read, and the row is empty.
    Row getDataOfLensCalculationWithModel(const Value& modelNo, int* rc = nullptr);
    // Resolution attributes whose size occurs in the system-selector table for channel and codec.
    std::optional<Choices> getAvailableResolutionOfSystemSelector(const Value& channel, const Value& codec);
    // Distinct frame rates / bit rates of the system-selector rows of channel, codec and the
    // resolution attribute's size, ascending.
    std::vector<Value> getAvailableFrameRateOfSystemSelector(const Value& channel, const Value& codec, const Value& resolution);
    std::vector<Value> getAvailableBitRateOfSystemSelector(const Value& channel, const Value& codec, const Value& resolution);
    // Width x height of an attribute; nothing when no attribute has that identifier or size.
    std::optional<double> getResolutionOfAttributeID(const Value& attributeId);
    // Live-view and matrix rows that match every setting of the record (after a failed read of
    // the picture size nothing more is read).
    Rows getResultOfSystemSelector(const SystemSelectorData& record, int* rc = nullptr);
    // Recording rows of the record's total bit-rate tier (100, 200 or 300).
    Rows getResultOfRecordingMode(const SystemSelectorData& record, int* rc = nullptr);

    // --- Saved results ---------------------------------------------------------------------
    // Each save keeps at most ten records of its calculator, dropping the oldest, and runs as
    // one transaction: it returns 0 when saved, or the failing statement's result code with the
    // history left exactly as it was.
    int saveRecordOfBandwidthAndStorage(const ResultRecord& result);
    int saveRecordOfPower(const ResultRecord& result);
    int saveRecordOfLens(const ResultRecord& result);
    // The parent row and its LiveView, MatrixView and Recording rows, tied by _id = result_id.
    int saveRecordOfSystemSelector(const SystemSelectorResult& result);
    // All saved rows, all columns, newest first. `rc`: the result code of the read (no rows when
    // it failed, e.g. while another program holds history.db past the wait).
    Rows getHistoryDataOfBandwidthAndStorage(int* rc = nullptr);
    Rows getHistoryDataOfPower(int* rc = nullptr);
    Rows getHistoryDataOfLens(int* rc = nullptr);
    Rows getHistoryDataOfSystemSelector(int* rc = nullptr);
    // The rows of a part of a saved system-selector result.
    Rows getHistoryDataOfLiveView(const Value& resultId, int* rc = nullptr);
    Rows getHistoryDataOfMatrixView(const Value& resultId, int* rc = nullptr);
    Rows getHistoryDataOfRecording(const Value& resultId, int* rc = nullptr);
    // What the user is told when a read of the saved results failed with `rc` (the start's
    // wording: "history.db is in use by another program (...); nothing was changed").
    std::string historyReadProblem(int rc) const;
    // The same for a read of the catalogue ("product.db is in use by another program ...").
    std::string catalogueReadProblem(int rc) const;
    // Says a failed read's problem on the console and in a "System" alert with one OK, so that
    // what could not be read is never shown as missing.
    void tellReadProblem(const std::string& problem);
    void tellCatalogueReadProblem(int rc) { tellReadProblem(catalogueReadProblem(rc)); }

private:
    void callLoadingHook(const std::string& step);
    // Keeps `reason` as the start's failure reason (the first one counts), prints it (or the
    // longer `consoleLine`) and returns false.
    bool failInit(const std::string& reason, const std::string& consoleLine = "");
    // Deletes a file of the documents folder and prints the deletion line.
    bool removeWithLine(const std::string& name);
    int runWithIndicator(Database& db, const std::string& sql, const std::vector<Value>& params);
    Rows queryReporting(Database& db, const std::string& sql, const std::vector<Value>& params, int* rc = nullptr);
    // Opens the documents file `name` into `db` and reads it whole; closed again unless Usable.
    // `rc`: the failing result code.
    Database::Health openExisting(Database& db, const std::string& name, Database::OpenMode mode, int* rc = nullptr);
    // The start's reason for a database that is busy or cannot be read.
    std::string notReadReason(const std::string& name, Database::Health health, int rc) const;
    // Usable when the documents file `name` opens, passes SQLite's quick check and holds every
    // catalogue table; Damaged when it is not a whole catalogue; Busy or Unreadable when that
    // cannot be told now. `why` says what is wrong.
    Database::Health checkCatalogue(const std::string& name, std::string* why);
    // Opens the product handle on product.db, or read-only on the backup when only that is usable.
    void openUsableCatalogue();
    // Runs one product.db statement kept prepared for reuse; every row, or none on failure.
    Rows queryPrepared(const std::string& sql, const std::vector<Value>& params);
    // The candidates, in their order, that are visible products with attribute rows and hold a
    // row for every condition: rows {ModelNO, Category, ProductName}, the Category the
    // candidate's own or `fixedCategory`.
    Rows candidatesMeeting(const std::vector<SearchCondition>& conditions, const Rows& candidates,
                           const Value* fixedCategory);
    // Prints the failing statement's result code and message.
    void reportSqlError(int rc, const std::string& sql);

    Clock& clock_;
    Console& console_;
    const FileSystem& files_;
    NativeServices& native_;
    Options options_;
    Database product_;
    Database history_;
    LoadingHook loadingHook_;
    int indicatorTimer_ = 0;
    std::string initFailure_;
    bool secureDelete_ = false;  // the connection's secure delete while an update replaces tables
    long long cacheSize_ = -2000;  // the connection's page cache setting, likewise
    std::string importProblem_;
};

}  // namespace quellon
