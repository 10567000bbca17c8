#pragma once
// DBController: owns the catalogue database (product.db) and the history database
// (history.db); every statement of the app runs through it. Its operations are grouped in
// several source files: files and schema (DataBaseController.cpp), table import
// (DataBaseControllerImport.cpp), product queries (DataBaseControllerProducts.cpp),
// calculator lookups (DataBaseControllerCalculators.cpp) and saved results
// (DataBaseControllerHistory.cpp).

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Database.h"
#include "platform/Files.h"
#include "platform/Value.h"

namespace quellon {

class App;
struct XmlElement;

class DataBaseController {
public:
    using LoadingHook = std::function<void(const std::string& step)>;

    static constexpr const char* kProductDB = "product.db";
    static constexpr const char* kHistoryDB = "history.db";
    static constexpr const char* kBackupDB = "copyproduct.db";
    static constexpr const char* kInitFile = "init.txt";

    explicit DataBaseController(App& app);
    ~DataBaseController();

    // --- Files, schema, backup and restore ---------------------------------------------------
    // Opens (building when needed) product.db, then history.db. False when a build could not
    // be finished (the marker could not be written) or a database could not be opened.
    bool initDB();
    void closeDB();
    void setUpdateLoadingText(LoadingHook hook) { loadingHook_ = std::move(hook); }
    bool verifyInitFile();
    bool dbCopyBeforeInsert();
    // Nothing when no backup exists; otherwise whether the backup was dealt with in full.
    std::optional<bool> dbControlAfterInsert(bool restore);
    bool verifyCopyDBProductFile();

    std::string getAttributeName(const Value& attributeId);
    long long getAttributeID(const std::string& attributeName);
    std::string getLabelName(const Value& labelId);

    Rows queryDBWithCommand(const std::string& sql, const std::vector<Value>& params = {});
    Rows queryHistoryDBWithCommand(const std::string& sql, const std::vector<Value>& params = {});
    int execOnProductDB(const std::string& sql, const std::vector<Value>& params = {});
    int execOnHistoryDB(const std::string& sql, const std::vector<Value>& params = {});
    // One Choice per field of every row (name from getAttributeName); nothing for no rows.
    std::optional<Choices> toAttributeChoices(const Rows& rows);
    bool copyFile(const std::string& sourceName, BaseDir sourceDir, const std::string& targetName, BaseDir targetDir);
    bool createInitFile();

    bool openProductDB();
    bool openHistoryDB();
    void createProductTables();
    void createHistoryTables();

    Database& productDB() { return product_; }
    Database& historyDB() { return history_; }
    bool isOpen() const { return product_.isOpen() && history_.isOpen(); }

    // --- Table import and app information --------------------------------------------------------
    int insertDataFromXML(const std::vector<XmlElement>& rows, const std::string& tableName);
    int insertAppInformationDataFromXML(const std::vector<XmlElement>& rows, const std::string& tableName);
    Rows selectAppVersion();
    Rows selectAppDBVersion();
    Rows selectAppReleaseDate();
    void loadShippedTables();

    // --- Product queries -------------------------------------------------------------------

    // --- Calculator lookups ----------------------------------------------------------------

    // --- Saved results ---------------------------------------------------------------------

private:
    void callLoadingHook(const std::string& step);
    // Deletes a file of the documents folder and prints the deletion line.
    bool removeWithLine(const std::string& name);
    int runWithIndicator(Database& db, const std::string& sql, const std::vector<Value>& params);
    Rows queryReporting(Database& db, const std::string& sql, const std::vector<Value>& params);
    bool moveAsideBrokenHistory();
    // Opens the product handle on product.db, or read-only on the backup when only that is usable.
    void openUsableCatalogue();

    App& app_;
    Database product_;
    Database history_;
    LoadingHook loadingHook_;
    int indicatorTimer_ = 0;
};

}  // namespace quellon
