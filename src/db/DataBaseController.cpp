#include "db/DataBaseController.h"

#include <chrono>
#include <filesystem>

#include "platform/Clock.h"
#include "platform/Console.h"
#include "platform/NativeServices.h"

namespace quellon {

namespace {

using TableDefinition = DataBaseController::TableDefinition;

// The catalogue tables, in the order they are created.
const TableDefinition kProductTables[] = {
    {"AppInformation",
     R"(CREATE TABLE "AppInformation" ("appVersion" TEXT, "databaseVersion" TEXT, "releaseDate" TEXT))"},
    {"Attribute",
     R"(CREATE TABLE "Attribute" ("AttributeID" INTEGER NOT NULL, "AttributeName" TEXT(256) NOT NULL,
 "AttributeType" TEXT(50) NOT NULL, "UpLevel" INTEGER NOT NULL, "Sort" INTEGER NOT NULL,
 "ProductClassID" INTEGER NOT NULL, "GroupName" TEXT(256), "ResolutionWidth" INTEGER,
 "ResolutionHeight" INTEGER, PRIMARY KEY ("AttributeID")))"},
    {"Label",
     R"(CREATE TABLE "Label" ("LabelID" INTEGER NOT NULL, "LabelName" TEXT(256) NOT NULL,
 "UpLevel" INTEGER NOT NULL, "LabelType" TEXT(50) NOT NULL, "ProductClassID" INTEGER,
 "IsCompare" INTEGER NOT NULL, "LabelGroup" TEXT(20), "Sort" INTEGER NOT NULL,
 "ListSort" INTEGER NOT NULL, PRIMARY KEY ("LabelID"));
CREATE UNIQUE INDEX "Label_1" ON "Label" ("LabelID"))"},
    {"Product",
     R"(CREATE TABLE "Product" ("ModelNO" TEXT(20) NOT NULL, "CreateDate" TEXT NOT NULL,
 "ModifyDate" TEXT NOT NULL, "ProductClassID" INTEGER NOT NULL, "ProductName" TEXT(256) NOT NULL,
 "PartNumber" TEXT(50), "Thumbnail" TEXT(256), "Pic" TEXT(256), "Status" INTEGER NOT NULL,
 "Memo" TEXT(500), "Sort" INTEGER NOT NULL, "SpecType" INTEGER NOT NULL,
 "RowNumber" INTEGER NOT NULL, "QuellonStatus" TEXT(20), "MountingType" TEXT(256),
 PRIMARY KEY ("ModelNO" ASC)))"},
    {"ProductAndAccessory",
     R"(CREATE TABLE "ProductAndAccessory" ("ProductModelNO" TEXT NOT NULL, "AccessoryModelNO" TEXT NOT NULL))"},
    {"ProductAttribute",
     R"(CREATE TABLE "ProductAttribute" ("ModelNO" TEXT(20) NOT NULL, "AttributeID" INTEGER NOT NULL,
 "Value" TEXT(20) NOT NULL, "XMLValue" TEXT(256), "Status" INTEGER NOT NULL,
 PRIMARY KEY ("ModelNO", "AttributeID")))"},
    {"ProductClass",
     R"(CREATE TABLE "ProductClass" ("ProductClassID" INTEGER NOT NULL, "ClassName" TEXT(256) NOT NULL,
 "UpperLayerID" INTEGER, "ClassType" TEXT(10), "LanguageID" TEXT(10) NOT NULL, "Description" TEXT,
 "Advantages" TEXT, "LabelName" TEXT(256), "Pic" TEXT(256), "Sort" INTEGER NOT NULL))"},
    {"ProductCompression",
     R"(CREATE TABLE "ProductCompression" ("ModelNO" TEXT(20) NOT NULL, "Compression" INTEGER NOT NULL,
 PRIMARY KEY ("ModelNO", "Compression")))"},
    {"ProductDescription",
     R"(CREATE TABLE "ProductDescription" ("ModelNO" TEXT(20) NOT NULL, "CreateDate" TEXT NOT NULL,
 "ModifyDate" TEXT NOT NULL, "LanguageID" TEXT(10) NOT NULL, "Topic" TEXT(500), "Contents" TEXT,
 PRIMARY KEY ("ModelNO" ASC, "LanguageID" ASC)))"},
    {"ProductFPS",
     R"(CREATE TABLE "ProductFPS" ("ModelNO" TEXT(20) NOT NULL, "Compression" INTEGER NOT NULL,
 "Resolution" INTEGER NOT NULL, "FPS" INTEGER NOT NULL,
 PRIMARY KEY ("ModelNO", "Compression", "Resolution", "FPS")))"},
    {"ProductLens",
     R"(CREATE TABLE "ProductLens" ("ModelNO" TEXT(20) NOT NULL, "FocalLengthMin" REAL(53) NOT NULL,
 "FocalLengthMax" REAL(53) NOT NULL, "SensorSize" REAL(53) NOT NULL, PRIMARY KEY ("ModelNO")))"},
    {"ProductPower",
     R"(CREATE TABLE "ProductPower" ("ModelNO" TEXT(20) NOT NULL, "DC" REAL(53) NOT NULL,
 "AC" REAL(53) NOT NULL, "PoE" INTEGER NOT NULL, "MaxW" REAL(53) NOT NULL, "XMLDC" TEXT(50),
 "XMLAC" TEXT(50), "XMLPoE" TEXT(50), "XMLMaxW" TEXT(50), PRIMARY KEY ("ModelNO" ASC)))"},
    {"ProductRecommend",
     R"(CREATE TABLE "ProductRecommend" ("ModelNO" TEXT(20) NOT NULL, "Sort" INTEGER NOT NULL,
 PRIMARY KEY ("ModelNO")))"},
    {"ProductResolution",
     R"(CREATE TABLE "ProductResolution" ("ModelNO" TEXT(20) NOT NULL, "Compression" INTEGER NOT NULL,
 "Resolution" INTEGER NOT NULL, PRIMARY KEY ("ModelNO", "Compression", "Resolution")))"},
    {"ProductSpec",
     R"(CREATE TABLE "ProductSpec" ("ModelNO" TEXT(20) NOT NULL, "LabelID" INTEGER NOT NULL,
 "LanguageID" TEXT(10) NOT NULL, "Contents" TEXT,
 PRIMARY KEY ("ModelNO" ASC, "LabelID" ASC, "LanguageID" ASC)))"},
    {"RecordingMode",
     R"(CREATE TABLE "RecordingMode" ("RecordingID" INTEGER NOT NULL, "MaxBitRate" INTEGER,
 "Operating" TEXT(256), "Processor" TEXT(256), "RAM" TEXT(256), "HardDrive" TEXT(256),
 "Storage" TEXT(256), "NIC" TEXT(256), PRIMARY KEY ("RecordingID")))"},
    {"SystemSelector",
     R"(CREATE TABLE "SystemSelector" ("SystemID" INTEGER NOT NULL, "SystemMode" TEXT(50) NOT NULL,
 "Codec" TEXT(256) NOT NULL, "ResolutionW" INTEGER NOT NULL, "ResolutionH" INTEGER NOT NULL,
 "FrameRate" INTEGER NOT NULL, "BitRate" INTEGER NOT NULL, "Channel" INTEGER NOT NULL,
 "Operating" TEXT(256), "Processor" TEXT(256), "RAM" TEXT(256), "GraphicsCard" TEXT(256),
 "HardDrive" TEXT(256), "Storage" TEXT(256), "NIC" TEXT(256), "Quantity" INTEGER NOT NULL,
 PRIMARY KEY ("SystemID")))"},
};

// Indexes of the catalogue for the product lists and the filter's search: the attribute rows by
// attribute and value, holding everything the searches read of them; the products' names and
// visibility by model number; the compressions by code. A search so reads only the rows it asks
// for and never a whole table row. A first build creates them after the tables are filled
// (quicker than growing them row by row); a catalogue built without them gets them when it is
// next opened for writing.
const char* const kProductIndexes[] = {
    R"(CREATE INDEX IF NOT EXISTS "ProductAttribute_Search" ON "ProductAttribute" ("AttributeID", "Value", "ModelNO", "XMLValue"))",
    R"(CREATE INDEX IF NOT EXISTS "Product_Shown" ON "Product" ("ModelNO", "QuellonStatus", "ProductName"))",
    R"(CREATE INDEX IF NOT EXISTS "ProductCompression_Search" ON "ProductCompression" ("Compression", "ModelNO"))",
};

// The history tables, in the order they are created. Foreign keys are declared but not
// enforced on the connection; the history store deletes dependent rows itself.
const TableDefinition kHistoryTables[] = {
    {"BSHistory",
     R"(CREATE TABLE "BSHistory" ("_id" INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "Model" TEXT NOT NULL,
 "ProductName" TEXT NOT NULL, "Quantity" TEXT NOT NULL, "RecordMode" TEXT, "Codec" TEXT,
 "Resolution" TEXT, "FPS" TEXT, "VideoQuality" TEXT, "Hours" TEXT, "Bandwidth" TEXT, "Storage" TEXT))"},
    {"LensHistory",
     R"(CREATE TABLE "LensHistory" ("_id" INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "Model" TEXT NOT NULL,
 "ProductName" TEXT NOT NULL, "PNNo" TEXT, "ObjectRealDistance" TEXT, "ObjectRealHeight" TEXT,
 "ObjectRealWidth" TEXT, "FocalLength" TEXT, "ViewAngleH" TEXT, "ViewAngleV" TEXT,
 "ObjectWidthInVideo" TEXT, "ObjectHeightInVideo" TEXT, "PPF" TEXT, "MountingHeight" TEXT,
 "TargetHeight" TEXT, "Tilt" TEXT))"},
    {"LiveView",
     R"(CREATE TABLE "LiveView" ("_id" INTEGER NOT NULL, "Operating" TEXT, "Processor" TEXT, "RAM" TEXT,
 "GraphicCard" TEXT, "NIC" TEXT, "Quantity" TEXT,
 CONSTRAINT "LiveViewHistory_id_SystemSelectorHistory" FOREIGN KEY ("_id")
 REFERENCES "SystemSelectorHistory" ("result_id") ON DELETE CASCADE ON UPDATE CASCADE))"},
    {"MatrixView",
     R"(CREATE TABLE "MatrixView" ("_id" INTEGER NOT NULL, "Operating" TEXT, "Processor" TEXT, "RAM" TEXT,
 "GraphicCard" TEXT, "NIC" TEXT, "Quantity" TEXT,
 CONSTRAINT "MatrixView_id_SystemSelectorHistory" FOREIGN KEY ("_id")
 REFERENCES "SystemSelectorHistory" ("result_id") ON DELETE CASCADE ON UPDATE CASCADE))"},
    {"PowerHistory",
     R"(CREATE TABLE "PowerHistory" ("_id" INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "ModelNO" TEXT NOT NULL,
 "ProductName" TEXT NOT NULL, "DC" REAL, "AC" REAL, "PoE" TEXT, "MAX" REAL, "Quantity" INTEGER,
 "Sum" REAL))"},
    {"Recording",
     R"(CREATE TABLE "Recording" ("_id" INTEGER NOT NULL, "Operating" TEXT, "Processor" TEXT, "RAM" TEXT,
 "HardDrive" TEXT, "Storage" TEXT, "NIC" TEXT, "Quantity" TEXT,
 CONSTRAINT "Recording_id_SystemSelectorHistory" FOREIGN KEY ("_id")
 REFERENCES "SystemSelectorHistory" ("result_id") ON DELETE CASCADE ON UPDATE CASCADE))"},
    {"SystemSelectorHistory",
     R"(CREATE TABLE "SystemSelectorHistory" ("result_id" INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,
 "ModelNO" TEXT NOT NULL, "ProductName" TEXT NOT NULL);
CREATE UNIQUE INDEX "SystemSelectorHistory_1" ON "SystemSelectorHistory" ("result_id" ASC))"},
};

// Columns the history tables gained after files were already saved with them: a file that lacks
// one gets it, empty in every saved row (a lens record without a mounting reads as mounted at
// the target height with no tilt, which is what it showed when it was saved).
struct AddedColumn {
    const char* table;
    const char* column;
    const char* type;
};
const AddedColumn kHistoryAddedColumns[] = {
    {"LensHistory", "MountingHeight", "TEXT"},
    {"LensHistory", "TargetHeight", "TEXT"},
    {"LensHistory", "Tilt", "TEXT"},
};

}  // namespace

DataBaseController::DataBaseController(Clock& clock, Console& console, const FileSystem& files,
                                       NativeServices& native, Options options)
    : clock_(clock), console_(console), files_(files), native_(native), options_(options) {
    product_.setBusyTimeout(options_.busyTimeoutMs);
    history_.setBusyTimeout(options_.busyTimeoutMs);
}

DataBaseController::~DataBaseController() {
    if (indicatorTimer_) clock_.cancelTimer(indicatorTimer_);
}

void DataBaseController::callLoadingHook(const std::string& step) {
    if (loadingHook_) loadingHook_(step);
}

bool DataBaseController::initDB() {
    initFailure_.clear();
    bool productReady = openProductDB();
    bool historyReady = openHistoryDB();
    return productReady && historyReady;
}

bool DataBaseController::failInit(const std::string& reason, const std::string& consoleLine) {
    if (initFailure_.empty()) initFailure_ = reason;
    console_.print(consoleLine.empty() ? reason : consoleLine);
    return false;
}

void DataBaseController::closeDB() {
    product_.close();
    history_.close();
}

std::string DataBaseController::missingTable(Database& db, std::span<const TableDefinition> tables) {
    for (const auto& table : tables)
        if (db.query("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", {Value(table.name)}).empty())
            return table.name;
    return "";
}

std::string DataBaseController::notReadReason(const std::string& name, Database::Health health, int rc) const {
    const std::string cause = " (" + Database::describe(rc) + ")";
    if (health == Database::Health::Busy)
        return name + " is in use by another program" + cause + "; nothing was changed";
    return name + " cannot be read" + cause + "; nothing was changed";
}

std::string DataBaseController::catalogueReadProblem(int rc) const {
    return notReadReason(kProductDB, Database::healthOf(rc), rc);
}

void DataBaseController::tellReadProblem(const std::string& problem) {
    console_.print(problem);
    native_.showAlert("System", problem, {"OK"});
}

Database::Health DataBaseController::openExisting(Database& db, const std::string& name, Database::OpenMode mode,
                                                  int* rc) {
    int code = db.open(files_.path(name, BaseDir::Documents).string(), mode);
    Database::Health health = code == Database::kOk ? db.health(&code) : Database::healthOf(code);
    if (health != Database::Health::Usable) db.close();
    if (rc) *rc = code;
    return health;
}

bool DataBaseController::openProductDB() {
    const std::string path = files_.path(kProductDB, BaseDir::Documents).string();
    if (files_.exists(kProductDB, BaseDir::Documents)) {
        int rc = Database::kOk;
        Database::Health health = openExisting(product_, kProductDB, Database::OpenMode::ReadWrite, &rc);
        // A lock held elsewhere, or a file that cannot be read at all, says nothing about the
        // catalogue: it is left as it is.
        if (health == Database::Health::Busy || health == Database::Health::Unreadable)
            return failInit(notReadReason(kProductDB, health, rc));
        if (health == Database::Health::Usable && missingTable(product_, kProductTables).empty()) {
            createProductIndexes();
            return true;
        }
        // The catalogue is only a cache of the table files, so a torn, foreign or empty file is
        // rebuilt.
        product_.close();
        console_.print(std::string(kProductDB) + " is not a readable database; building it again");
        removeWithLine(kProductDB);
    }
    int rc = product_.open(path);
    if (rc != Database::kOk) return failInit(std::string("cannot create ") + kProductDB + ": " + Database::describe(rc));
    callLoadingHook("start");
    // A build cut off by a crash is never trusted (no marker, or a file that fails the check
    // at open), so the build skips the per-commit disk syncs and restores them afterwards.
    product_.exec("PRAGMA synchronous = OFF; PRAGMA journal_mode = MEMORY");
    createProductTables();
    std::string failedFile, failure;
    bool loaded = loadShippedTables(&failedFile, &failure);
    createProductIndexes();
    product_.exec("PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL");
    if (loaded) return createInitFile();
    // Without the marker the next start deletes this partial catalogue and builds it again; a
    // marker left from an earlier build would vouch for it, so it goes.
    if (files_.exists(kInitFile, BaseDir::Documents)) removeWithLine(kInitFile);
    return failInit(failedFile + " " + failure,
                    "the catalogue was not built: the shipped file " +
                        files_.path(std::string(kShippedFolder) + failedFile, BaseDir::Resource).string() + " " +
                        failure + "; it is built again at the next start");
}

bool DataBaseController::openHistoryDB() {
    bool created = false;
    if (!openSavedWork(history_, kHistoryDB, kHistoryTables, &created)) return false;
    addHistoryColumns();
    // The marker also vouches for the catalogue: not while its build failed.
    return !created || !initFailure_.empty() || createInitFile();
}

bool DataBaseController::openSavedWork(Database& db, const std::string& name, std::span<const TableDefinition> tables,
                                       bool* created) {
    if (created) *created = false;
    if (files_.exists(name, BaseDir::Documents)) {
        int rc = Database::kOk;
        Database::Health health = openExisting(db, name, Database::OpenMode::ReadWrite, &rc);
        if (health == Database::Health::Usable) {
            // An empty file (0 bytes) is a database without tables: it gets them.
            if (missingTable(db, tables).empty()) return true;
            int rc = createTables(db, tables);
            return rc == Database::kOk || failInit("cannot create the tables of " + name + ": " + Database::describe(rc));
        }
        // Saved work is set aside only when SQLite says the file is damaged; a lock held
        // elsewhere or a read error leaves it exactly as it is.
        if (health != Database::Health::Damaged) return failInit(notReadReason(name, health, rc));
        if (!keepDamagedAside(name)) return false;
    }
    int rc = db.open(files_.path(name, BaseDir::Documents).string());
    if (rc != Database::kOk) return failInit("cannot create " + name + ": " + Database::describe(rc));
    db.exec("PRAGMA synchronous = OFF");  // an empty new file: the same reasoning as for the catalogue
    rc = createTables(db, tables);
    db.exec("PRAGMA synchronous = FULL");
    if (rc != Database::kOk) {
        // A new file with only some of its tables (the disk filled up) would open at the next
        // start as a store that cannot save; it holds nothing yet, so it goes.
        db.close();
        removeWithLine(name);
        return failInit("cannot create the tables of " + name + ": " + Database::describe(rc));
    }
    if (created) *created = true;
    return true;
}

bool DataBaseController::openCatalogueForReading(std::string* problem) {
    auto openReadOnly = [this](const char* name) {
        if (!files_.isReadable(name, BaseDir::Documents)) return false;
        if (openExisting(product_, name, Database::OpenMode::ReadOnly) != Database::Health::Usable) return false;
        if (missingTable(product_, kProductTables).empty()) return true;
        product_.close();
        return false;
    };
    if (openReadOnly(kBackupDB)) return true;
    if (files_.exists(kInitFile, BaseDir::Documents) && openReadOnly(kProductDB)) return true;
    const std::string path = files_.path(kProductDB, BaseDir::Documents).string();
    // Another process holds the folder: its catalogue may be half built or being replaced, and
    // is not this reader's to mend.
    if (!options_.mendFolder) {
        if (problem)
            *problem = "there is no finished catalogue to read in " + path +
                       " while the app runs on that folder; try again when it has finished";
        return false;
    }
    // No finished catalogue: it is a cache of the shipped table files, built as the start does.
    verifyInitFile();
    if (openProductDB() && product_.isOpen()) return true;
    if (problem) *problem = initFailure_.empty() ? "cannot open or build " + path : initFailure_;
    return false;
}

bool DataBaseController::openHistoryForReading(std::string* problem) {
    if (!files_.exists(kHistoryDB, BaseDir::Documents)) return true;
    int rc = Database::kOk;
    Database::Health health = openExisting(history_, kHistoryDB, Database::OpenMode::ReadOnly, &rc);
    if (health == Database::Health::Usable) return true;
    if (problem) {
        const std::string path = files_.path(kHistoryDB, BaseDir::Documents).string();
        *problem = health == Database::Health::Busy
                       ? path + " is in use by another program (" + Database::describe(rc) + "); nothing was read"
                       : path + " is not a readable database (" + Database::describe(rc) + ")";
    }
    return false;
}

bool DataBaseController::keepDamagedAside(const std::string& name) {
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch()).count();
    const std::string stem = std::filesystem::path(name).stem().string();
    const std::string base = stem + "-unreadable-" + std::to_string(seconds);
    std::string aside = base + ".db";
    for (int n = 1; files_.exists(aside, BaseDir::Documents); ++n) aside = base + "-" + std::to_string(n) + ".db";
    std::string reason;
    if (!files_.move(name, BaseDir::Documents, aside, BaseDir::Documents, &reason))
        return failInit(name + " is damaged and could not be moved aside: " + reason);
    console_.print(name + " is damaged; it was moved to " + files_.path(aside, BaseDir::Documents).string() +
                       " and a new one is created");
    native_.showAlert("System",
                          name + " could not be read. It was kept as " + aside +
                              " in the documents folder, and a new " + name + " was begun.",
                          {"OK"});
    return true;
}

int DataBaseController::createTables(Database& db, std::span<const TableDefinition> tables) {
    int first = Database::kOk;
    for (const auto& table : tables) {
        if (!db.query("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", {Value(table.name)}).empty())
            continue;
        int rc = runWithIndicator(db, table.sql, {});
        console_.print(std::string("createTalbe") + table.name + ", result = " + std::to_string(rc));
        if (first == Database::kOk) first = rc;
    }
    return first;
}

void DataBaseController::createProductIndexes() {
    for (const char* index : kProductIndexes)
        if (int rc = product_.exec(index); rc != Database::kOk) reportSqlError(rc, index);
}

void DataBaseController::createProductTables() { createTables(product_, kProductTables); }

int DataBaseController::createHistoryTables() { return createTables(history_, kHistoryTables); }

int DataBaseController::addHistoryColumns() {
    int first = Database::kOk;
    for (const AddedColumn& added : kHistoryAddedColumns) {
        int rc = Database::kOk;
        const Rows columns = history_.query("SELECT name FROM pragma_table_info(?)", {Value(added.table)}, &rc);
        bool present = false;
        for (const Row& column : columns) present = present || column.text("name") == added.column;
        // The names are this file's own constants, never outside text.
        if (rc == Database::kOk && !present)
            rc = history_.exec(std::string("ALTER TABLE \"") + added.table + "\" ADD COLUMN \"" + added.column + "\" " +
                               added.type);
        if (rc != Database::kOk) {
            console_.print(std::string("cannot add the column ") + added.column + " to " + added.table + " of " +
                               kHistoryDB + ": " + Database::describe(rc) + "; its saves fail until it can");
            if (first == Database::kOk) first = rc;
        }
    }
    return first;
}

bool DataBaseController::createInitFile() {
    std::string reason;
    if (files_.write(kInitFile, BaseDir::Documents, "", &reason)) return true;
    return failInit(std::string("cannot write ") + kInitFile + ": " + reason);
}

bool DataBaseController::removeWithLine(const std::string& name) {
    std::string reason;
    if (files_.remove(name, BaseDir::Documents, &reason)) {
        console_.print("file:" + name + " removed");
        return true;
    }
    console_.print("file:" + name + " does not exist: " + reason);
    return false;
}

bool DataBaseController::verifyInitFile() {
    if (files_.exists(kInitFile, BaseDir::Documents)) return true;
    product_.close();
    return removeWithLine(kProductDB);
}

bool DataBaseController::copyFile(const std::string& sourceName, BaseDir sourceDir, const std::string& targetName,
                                  BaseDir targetDir, bool durable) {
    auto sourcePath = files_.resolve(sourceName, sourceDir);
    auto targetPath = files_.resolve(targetName, targetDir);
    if (!sourcePath || !targetPath) {
        console_.print("read error!");
        return false;
    }
    // The source is read before the target is touched, so a source that cannot be read never
    // leaves an emptied target behind.
    auto bytes = readFile(*sourcePath);
    if (!bytes) {
        console_.print("read error!");
        return false;
    }
    // The copy takes the target's name only once it is whole: a process killed midway leaves
    // an unfinished file under a hidden name, never a torn target. It is written in pieces, a
    // frame let through between them: a large catalogue takes long to copy on a slow phone.
    const std::string_view whole = *bytes;
    ReplaceOutcome outcome = replaceFileWith(
        *targetPath,
        [this, whole](int fd) {
            for (size_t at = 0; at < whole.size(); at += kCopyPieceBytes) {
                if (at > 0) clock_.keepResponsive();
                if (!writeAll(fd, whole.substr(at, kCopyPieceBytes))) return false;
            }
            return true;
        },
        durable);
    if (!outcome.ok) {
        console_.print(outcome.notOpened ? "writeFileName open error!" : "write error!");
        console_.print(outcome.reason);
        return false;
    }
    return true;
}

bool DataBaseController::dbCopyBeforeInsert() {
    return copyFile(kProductDB, BaseDir::Documents, kBackupDB, BaseDir::Documents, true);
}

Database::Health DataBaseController::checkCatalogue(const std::string& name, std::string* why) {
    Database candidate;
    int rc = Database::kOk;
    Database::Health health = openExisting(candidate, name, Database::OpenMode::ReadOnly, &rc);
    if (health != Database::Health::Usable) {
        *why = health == Database::Health::Damaged ? "it fails SQLite's check: " + Database::describe(rc)
                                                   : "it cannot be read now: " + Database::describe(rc);
        return health;
    }
    // An empty file opens as an empty database: only the tables tell a catalogue.
    if (std::string missing = missingTable(candidate, kProductTables); !missing.empty()) {
        *why = "it has no table " + missing;
        return Database::Health::Damaged;
    }
    return Database::Health::Usable;
}

std::optional<bool> DataBaseController::dbControlAfterInsert(bool restore) {
    if (!files_.exists(kBackupDB, BaseDir::Documents)) return std::nullopt;
    std::string why;
    const Database::Health backup = restore ? checkCatalogue(kBackupDB, &why) : Database::Health::Usable;
    if (backup == Database::Health::Busy || backup == Database::Health::Unreadable) {
        // Whether the backup is whole cannot be told now: both files stay for the next try.
        console_.print(std::string(kBackupDB) + " was not restored (" + why + "); it is kept");
        return false;
    }
    if (backup == Database::Health::Damaged) {
        // A torn or empty backup would replace a catalogue that may well be whole: it goes, and
        // the current product.db stays.
        console_.print(std::string(kBackupDB) + " is not a whole catalogue (" + why + "); it is removed and " +
                           kProductDB + " is kept as it is");
        return removeWithLine(kBackupDB);
    }
    if (restore) {
        product_.close();
        removeWithLine(kProductDB);
        // A rollback journal left by a process killed mid-import belongs to the file just
        // removed; SQLite would play it back into the restored copy.
        files_.remove(std::string(kProductDB) + "-journal", BaseDir::Documents);
        if (!copyFile(kBackupDB, BaseDir::Documents, kProductDB, BaseDir::Documents, true)) {
            // The backup is now the only good catalogue: keep it for the next start and read
            // from whichever file is usable meanwhile.
            console_.print(std::string("restoring ") + kProductDB + " from " + kBackupDB +
                               " failed; the backup is kept and restored on the next start");
            openUsableCatalogue();
            return false;
        }
        int rc = product_.open(files_.path(kProductDB, BaseDir::Documents).string(), Database::OpenMode::ReadWrite);
        if (rc != Database::kOk) console_.print(std::string("cannot open ") + kProductDB + ": " + Database::describe(rc));
    }
    return removeWithLine(kBackupDB);
}

void DataBaseController::openUsableCatalogue() {
    for (const char* name : {kProductDB, kBackupDB}) {
        if (!files_.isReadable(name, BaseDir::Documents)) continue;
        auto mode = name == kProductDB ? Database::OpenMode::ReadWrite : Database::OpenMode::ReadOnly;
        if (product_.open(files_.path(name, BaseDir::Documents).string(), mode) == Database::kOk &&
            product_.isUsable())
            return;
        product_.close();
    }
}

void DataBaseController::beginTableReplacement() {
    // The old rows are the maker's public catalogue: their pages need not be overwritten with
    // zeros (and journaled for that), as SQLite's secure delete (on in some builds) would do.
    Rows secure = product_.query("PRAGMA secure_delete");
    secureDelete_ = !secure.empty() && secure.front().get("secure_delete").toInteger() == 1;
    product_.exec("PRAGMA synchronous = OFF; PRAGMA secure_delete = OFF");
    // A large table's search index takes its rows in no order: with SQLite's small default page
    // cache every insert would reread index pages from the file, so the cache grows to 32 MiB
    // while the tables are replaced.
    Rows cache = product_.query("PRAGMA cache_size");
    cacheSize_ = cache.empty() ? -2000 : cache.front().get("cache_size").toInteger();
    product_.exec("PRAGMA cache_size = -32768");
}

bool DataBaseController::endTableReplacement() {
    product_.exec(secureDelete_ ? "PRAGMA synchronous = FULL; PRAGMA secure_delete = ON" : "PRAGMA synchronous = FULL");
    product_.exec("PRAGMA cache_size = " + std::to_string(cacheSize_));  // a number read from SQLite itself
    std::string reason;
    if (syncFile(files_.path(kProductDB, BaseDir::Documents), &reason)) return true;
    console_.print("the updated catalogue could not be put on the disk: " + reason);
    return false;
}

bool DataBaseController::verifyCopyDBProductFile() {
    if (!files_.exists(kBackupDB, BaseDir::Documents)) return false;
    native_.showAlert("System", "Last update has been canceled.", {"OK"});
    dbControlAfterInsert(true);
    return true;
}

int DataBaseController::runWithIndicator(Database& db, const std::string& sql, const std::vector<Value>& params) {
    native_.setActivityIndicator(true);
    int rc = db.exec(sql, params);
    if (rc != Database::kOk)
        console_.print("SQL error " + std::to_string(rc) + " (" + db.errorMessage() + ") in: " + sql);
    if (indicatorTimer_) clock_.cancelTimer(indicatorTimer_);
    indicatorTimer_ = clock_.performWithDelay(100, [this] {
        indicatorTimer_ = 0;
        native_.setActivityIndicator(false);
    });
    return rc;
}

int DataBaseController::execOnProductDB(const std::string& sql, const std::vector<Value>& params) {
    return runWithIndicator(product_, sql, params);
}

int DataBaseController::execOnHistoryDB(const std::string& sql, const std::vector<Value>& params) {
    return runWithIndicator(history_, sql, params);
}

Rows DataBaseController::queryReporting(Database& db, const std::string& sql, const std::vector<Value>& params,
                                        int* rc) {
    int code = Database::kOk;
    Rows rows = db.query(sql, params, &code);
    if (code != Database::kOk)
        console_.print("SQL error " + std::to_string(code) + " (" + db.errorMessage() + ") in: " + sql);
    if (rc) *rc = code;
    return rows;
}

Rows DataBaseController::queryDBWithCommand(const std::string& sql, const std::vector<Value>& params) {
    return queryReporting(product_, sql, params);
}

Rows DataBaseController::queryHistoryDBWithCommand(const std::string& sql, const std::vector<Value>& params,
                                                   int* rc) {
    return queryReporting(history_, sql, params, rc);
}

std::string DataBaseController::getAttributeName(const Value& attributeId, int* rc) {
    Rows rows = queryReporting(product_, "SELECT AttributeName FROM Attribute WHERE AttributeID = ?", {attributeId}, rc);
    if (rows.empty() || rows.front().get("AttributeName").isNull()) return "nil";
    return rows.front().text("AttributeName");
}

long long DataBaseController::getAttributeID(const std::string& attributeName) {
    Rows rows = queryDBWithCommand("SELECT AttributeID FROM Attribute WHERE AttributeName = ?", {Value(attributeName)});
    if (rows.empty()) return 0;
    return rows.front().get("AttributeID").toInteger();
}

std::string DataBaseController::getLabelName(const Value& labelId) {
    Rows rows = queryDBWithCommand("SELECT LabelName FROM Label WHERE LabelID = ?", {labelId});
    if (rows.empty() || rows.front().get("LabelName").isNull()) return "nil";
    return rows.front().text("LabelName");
}

std::optional<Choices> DataBaseController::toAttributeChoices(const Rows& rows) {
    if (rows.empty()) return std::nullopt;
    Choices choices;
    for (const Row& row : rows)
        for (const auto& [column, value] : row) choices.push_back(Choice{getAttributeName(value), value});
    return choices;
}

}  // namespace quellon
