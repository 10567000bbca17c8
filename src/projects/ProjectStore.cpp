/*
 * Keeps projects, their groups and the groups' settings in an SQLite file, and numbers each
 * project's quote. open() recognises the file, creates the tables and migrates them before
 * anything else may use it. Edits check their input first and then write, the ones with several
 * statements inside a transaction that takes effect only at commit, so an early return leaves the
 * file as it was. createProject(), updateProject(), insertGroup(), writeSettings() and touch() are
 * the shared steps that copying, importing and group edits combine inside one transaction.
 * Outcomes carry a message when refused and the row's id when stored.
 */
#include "projects/ProjectStore.h"

#include <ctime>
#include <iterator>
#include <map>
#include <optional>

namespace quellon {

namespace {

// Numbers the quote of a project: the next number of the year its date falls in.
constexpr const char* kNumberQuote =
    "INSERT INTO ProjectQuote (ProjectId, Year, Number, Date) "
    "SELECT ?1, ?2, coalesce(max(Number), 0) + 1, ?3 FROM ProjectQuote WHERE Year = ?2";

// The local date of a time, as the quote shows it ("2027-01-04"), and its year.
std::string localDate(long long seconds, int* year) {
    // The local time zone decides the day and the year: 23:30 UTC on 31 December 2026 is already
    // 2027-01-01 one hour further east, and the quote is then numbered in 2027.
    std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&time, &local);
    // The date takes 10 characters and the closing zero, so 16 is enough.
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    *year = local.tm_year + 1900;
    return text;
}

// Tables as the first version had them. IF NOT EXISTS lets this run at every writable open, but it
// also means that an existing table gains nothing from an edit here: new columns belong in
// kMigrations. NOCASE makes "Depot" and "DEPOT" the same name for the UNIQUE rule (ASCII letters
// only). GroupSetting.Value has no declared type, so numbers and texts are kept as they are given.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS Project ("
    " _id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " Name TEXT NOT NULL UNIQUE COLLATE NOCASE,"
    " Customer TEXT NOT NULL DEFAULT '', Site TEXT NOT NULL DEFAULT '', PreparedBy TEXT NOT NULL DEFAULT '',"
    " Notes TEXT NOT NULL DEFAULT '',"
    " Created INTEGER NOT NULL, Changed INTEGER NOT NULL,"
    " RetentionDays INTEGER NOT NULL DEFAULT 30,"
    " Raid INTEGER NOT NULL DEFAULT 0, DiskTB REAL NOT NULL DEFAULT 4, HotSpares INTEGER NOT NULL DEFAULT 0,"
    " SwitchPorts INTEGER NOT NULL DEFAULT 8, SwitchBudgetW REAL NOT NULL DEFAULT 120);"
    "CREATE TABLE IF NOT EXISTS ProjectGroup ("
    " _id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " ProjectId INTEGER NOT NULL REFERENCES Project(_id) ON DELETE CASCADE,"
    " ModelNO TEXT NOT NULL, ProductName TEXT NOT NULL, ProductClass TEXT NOT NULL DEFAULT '',"
    " Quantity INTEGER NOT NULL CHECK (Quantity > 0),"
    " BitRate REAL, MegabytesPerDay REAL, MaxW REAL, PoE INTEGER NOT NULL DEFAULT 0,"
    " InCatalogue INTEGER NOT NULL DEFAULT 1);"
    "CREATE INDEX IF NOT EXISTS ProjectGroupByProject ON ProjectGroup (ProjectId);"
    "CREATE TABLE IF NOT EXISTS GroupSetting ("
    " GroupId INTEGER NOT NULL REFERENCES ProjectGroup(_id) ON DELETE CASCADE,"
    " Item INTEGER NOT NULL, Name TEXT NOT NULL, Value,"
    " PRIMARY KEY (GroupId, Item));";

// The steps that bring a file from one schema version (PRAGMA user_version) to the next: step i
// turns version i into i + 1. A file is brought up to the last version in one transaction, so it
// is either migrated whole or left as it was. Add a step at the end; never change one.
constexpr const char* kMigrations[] = {
    // 1: the disks' fill limit, the switch's uplink ports and PoE standard, and whether a group's
    // recording settings were ever set (the groups made so far keep what they show).
    "ALTER TABLE Project ADD COLUMN FillPercent REAL NOT NULL DEFAULT 90;"
    "ALTER TABLE Project ADD COLUMN UplinkPorts INTEGER NOT NULL DEFAULT 1;"
    "ALTER TABLE Project ADD COLUMN SwitchStandard INTEGER NOT NULL DEFAULT 2;"
    "ALTER TABLE ProjectGroup ADD COLUMN RecordingSet INTEGER NOT NULL DEFAULT 1;",
    // 2: the site plans (siteplan/PlanStore). A plan's points are in its units: a picture's
    // pixels, or centimetres on a grid; MetresPerUnit is empty until a picture is scaled. A
    // camera (a group's number N) stands on one plan at most, so the camera is the key of its
    // placement. A shape is a wall (Kind 0, a polyline) or an area to cover (1, a polygon).
    "CREATE TABLE Plan ("
    " _id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " ProjectId INTEGER NOT NULL REFERENCES Project(_id),"
    " Name TEXT NOT NULL,"
    " Picture TEXT,"
    " Width REAL NOT NULL CHECK (Width > 0), Height REAL NOT NULL CHECK (Height > 0),"
    " MetresPerUnit REAL CHECK (MetresPerUnit > 0),"
    " ScaleAX REAL, ScaleAY REAL, ScaleBX REAL, ScaleBY REAL, ScaleMetres REAL,"
    " Created INTEGER NOT NULL, Changed INTEGER NOT NULL);"
    "CREATE INDEX PlanByProject ON Plan (ProjectId);"
    "CREATE TABLE PlanCamera ("
    " GroupId INTEGER NOT NULL REFERENCES ProjectGroup(_id),"
    " Number INTEGER NOT NULL CHECK (Number > 0),"
    " PlanId INTEGER NOT NULL REFERENCES Plan(_id),"
    " X REAL NOT NULL, Y REAL NOT NULL, Heading REAL NOT NULL,"
    " MountingHeight REAL NOT NULL, TargetHeight REAL NOT NULL, Tilt REAL NOT NULL, AimDistance REAL,"
    " PRIMARY KEY (GroupId, Number));"
    "CREATE INDEX PlanCameraByPlan ON PlanCamera (PlanId);"
    "CREATE TABLE PlanShape ("
    " _id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " PlanId INTEGER NOT NULL REFERENCES Plan(_id),"
    " Kind INTEGER NOT NULL CHECK (Kind IN (0, 1)),"
    " Name TEXT NOT NULL DEFAULT '');"
    "CREATE INDEX PlanShapeByPlan ON PlanShape (PlanId);"
    "CREATE TABLE PlanShapePoint ("
    " ShapeId INTEGER NOT NULL REFERENCES PlanShape(_id),"
    " Seq INTEGER NOT NULL, X REAL NOT NULL, Y REAL NOT NULL,"
    " PRIMARY KEY (ShapeId, Seq));",
    // 3: each project's quote — its number (running per year through the documents folder),
    // date, validity, currency, margin, discount, tax and free lines — and single lines' own
    // margins. The projects made so far are numbered in the order they were made.
    "CREATE TABLE ProjectQuote ("
    " ProjectId INTEGER PRIMARY KEY REFERENCES Project(_id) ON DELETE CASCADE,"
    " Year INTEGER NOT NULL, Number INTEGER NOT NULL, Date TEXT NOT NULL,"
    " ValidityDays INTEGER NOT NULL DEFAULT 30, Currency TEXT NOT NULL DEFAULT '',"
    " Margin INTEGER NOT NULL DEFAULT 0, Discount INTEGER NOT NULL DEFAULT 0, Tax INTEGER NOT NULL DEFAULT 0,"
    " MountsPerCamera INTEGER NOT NULL DEFAULT 0, LicencesPerCamera INTEGER NOT NULL DEFAULT 0,"
    " CableMetresMilli INTEGER NOT NULL DEFAULT 0, CableSlack INTEGER NOT NULL DEFAULT 1000,"
    " LabourHoursMilli INTEGER NOT NULL DEFAULT 0,"
    " UNIQUE (Year, Number));"
    "CREATE TABLE QuoteLineMargin ("
    " ProjectId INTEGER NOT NULL REFERENCES Project(_id) ON DELETE CASCADE,"
    " LineKey TEXT NOT NULL, Margin INTEGER NOT NULL,"
    " PRIMARY KEY (ProjectId, LineKey));"
    "INSERT INTO ProjectQuote (ProjectId, Year, Number, Date)"
    " SELECT _id, CAST(strftime('%Y', Created, 'unixepoch', 'localtime') AS INTEGER),"
    " row_number() OVER (PARTITION BY strftime('%Y', Created, 'unixepoch', 'localtime') ORDER BY Created, _id),"
    " date(Created, 'unixepoch', 'localtime') FROM Project;",
};
// Follows the number of steps, now 3, so adding a step raises the version by itself.
constexpr int kSchemaVersion = static_cast<int>(std::size(kMigrations));

// Every column, so that a file read-only at an older version (the export) still reads: a
// column it lacks reads as its default.
constexpr const char* kProjectColumns = "SELECT * FROM Project ";
constexpr const char* kGroupColumns = "SELECT * FROM ProjectGroup ";

// The fallback covers a stored NULL and a column that the file's version does not have.
long long integerOr(const Row& row, const char* field, long long fallback) {
    const Value& v = row.get(field);
    return v.isNull() ? fallback : v.toInteger();
}

double realOr(const Row& row, const char* field, double fallback) {
    const Value& v = row.get(field);
    return v.isNull() ? fallback : v.toReal();
}

// Serves full rows as well as the shorter ones projects() reads, so columns that may be absent go
// through realOr() and integerOr().
Project projectFrom(const Row& row) {
    Project p;
    p.id = row.get("_id").toInteger();
    p.name = row.text("Name");
    p.customer = row.text("Customer");
    p.site = row.text("Site");
    p.preparedBy = row.text("PreparedBy");
    p.notes = row.text("Notes");
    p.created = row.get("Created").toInteger();
    p.changed = row.get("Changed").toInteger();
    p.retentionDays = row.get("RetentionDays").toInteger();
    // An unknown level reads as no redundancy instead of making the project unreadable.
    p.raid = raidLevelOf(row.get("Raid").toInteger()).value_or(RaidLevel::None);
    p.diskTB = row.get("DiskTB").toReal();
    p.hotSpares = row.get("HotSpares").toInteger();
    p.switchPorts = row.get("SwitchPorts").toInteger();
    p.switchBudgetW = row.get("SwitchBudgetW").toReal();
    // A fresh Project supplies the fallbacks, so the defaults stay in one place, the struct.
    const Project defaults;
    p.fillPercent = realOr(row, "FillPercent", defaults.fillPercent);
    p.uplinkPorts = integerOr(row, "UplinkPorts", defaults.uplinkPorts);
    // 0 is no PoE standard, so a missing column and an unknown number both end at the default.
    p.switchStandard = poeStandardOf(integerOr(row, "SwitchStandard", 0)).value_or(defaults.switchStandard);
    return p;
}

// Fills everything but the settings, which live in GroupSetting: the caller adds them with
// decodeSettings().
ProjectGroup groupFrom(const Row& row) {
    ProjectGroup g;
    g.id = row.get("_id").toInteger();
    g.projectId = row.get("ProjectId").toInteger();
    g.modelNo = row.text("ModelNO");
    g.productName = row.text("ProductName");
    g.productClass = row.text("ProductClass");
    g.quantity = row.get("Quantity").toInteger();
    // Figures stay optional: NULL means not known and must not turn into 0.
    g.figures.bitRate = row.get("BitRate").number();
    g.figures.megabytesPerDay = row.get("MegabytesPerDay").number();
    g.figures.maxW = row.get("MaxW").number();
    const long long poe = row.get("PoE").toInteger();
    // Numbers other than 1 and 2 read as unknown.
    g.figures.poe = poe == 1 ? PoeSupport::Yes : poe == 2 ? PoeSupport::No : PoeSupport::Unknown;
    g.inCatalogue = row.get("InCatalogue").toInteger() != 0;
    // Groups from before this column existed count as set, as the migration's default has it.
    g.recordingSet = integerOr(row, "RecordingSet", 1) != 0;
    return g;
}

Value optionalValue(const std::optional<double>& number) { return number ? Value(*number) : Value(); }

// The order is that of the columns BitRate, MegabytesPerDay, MaxW, PoE, InCatalogue, RecordingSet
// in both insertGroup() and updateGroup(). A new figure has to be added at the same place in all
// three.
std::vector<Value> figureValues(const ProjectGroup& g) {
    return {optionalValue(g.figures.bitRate), optionalValue(g.figures.megabytesPerDay), optionalValue(g.figures.maxW),
            static_cast<int>(g.figures.poe), g.inCatalogue ? 1 : 0, g.recordingSet ? 1 : 0};
}

// Reads the database's last error, so it has to be called right after the failing statement,
// before another one replaces the message.
StoreOutcome failure(Database& db, const char* what) { return {std::string(what) + ": " + db.errorMessage()}; }

}  // namespace

// Checks whose file it is before writing to it. A file with none of the three tables passes as
// new, and one that has some of them must also have the first version's columns.
int ProjectStore::open(const std::string& path, Database::OpenMode mode) {
    int rc = db_.open(path, mode);
    if (rc != Database::kOk) return rc;
    // A file with a table of ours that lacks our columns is another program's: it is never
    // migrated or added to, and reads as damaged (SQLite's "not a database").
    int found = Database::kOk;
    const Rows ours = db_.query("SELECT count(*) AS n FROM sqlite_master WHERE type = 'table' AND name IN "
                                "('Project', 'ProjectGroup', 'GroupSetting')",
                                {}, &found);
    if (found != Database::kOk) return found;
    // Only a missing column marks the file as another program's. Other errors are returned as they
    // came, so that they are not reported as a foreign file.
    if (!ours.empty() && ours.front().get("n").toInteger() > 0 && !hasFirstVersionColumns(&found))
        return found == kNoSuchColumn ? kNotOurFile : found;
    // A read-only file is left at its version, and the readers fill in defaults for the columns it
    // lacks.
    if (mode != Database::OpenMode::ReadOnly) rc = createTables();
    return rc;
}

// The tables have to exist first, because the migration steps alter them. A new file starts at
// version 0 and runs through the same steps as an old one.
int ProjectStore::createTables() {
    if (int rc = db_.exec(kSchema); rc != Database::kOk) return rc;
    return migrate();
}

int ProjectStore::schemaVersion() {
    Rows rows = db_.query("PRAGMA user_version");
    return rows.empty() ? 0 : static_cast<int>(rows.front().fields().front().second.toInteger());
}

int ProjectStore::migrate() {
    // Takes the write lock before the version is read. If two programs open an old file together,
    // the second reads the version only after the first has finished, and does not run the same
    // ALTER TABLE again.
    Transaction transaction(db_, Transaction::Kind::Immediate);
    if (transaction.beginResult() != Database::kOk) return transaction.beginResult();
    const int version = schemaVersion();
    if (version >= kSchemaVersion) return Database::kOk;  // current, or a newer app's: left alone
    // A file at version 1 runs kMigrations[1] and then kMigrations[2]. A failing step returns
    // without a commit, so earlier steps do not stay behind either.
    for (int step = version; step < kSchemaVersion; ++step)
        if (int rc = db_.exec(kMigrations[step]); rc != Database::kOk) return rc;
    // The version is a constant of this code, not a value from outside.
    if (int rc = db_.exec("PRAGMA user_version = " + std::to_string(kSchemaVersion)); rc != Database::kOk) return rc;
    // The version number is part of the same transaction, so it cannot be ahead of the tables or
    // behind them.
    return transaction.commit();
}

// The number is found and stored by one statement. With 1, 2 and 5 used in a year the next is 6;
// in a year without quotes max() is NULL and coalesce makes the number 1. The table's UNIQUE
// (Year, Number) rule refuses a second use.
int ProjectStore::numberQuote(long long projectId, long long now) {
    int year = 0;
    const std::string date = localDate(now, &year);
    return db_.exec(kNumberQuote, {projectId, year, date});
}

// Checks the columns too, so a database that answers but holds different tables does not count as
// usable.
bool ProjectStore::isUsable() {
    if (!db_.isUsable()) return false;
    int rc = 0;
    return hasFirstVersionColumns(&rc);
}

// WHERE 0 returns no rows, yet SQLite has to resolve each named column to prepare the statement.
// That makes it a test of the tables that reads none of their data. The result code goes to rc, so
// the caller can tell a missing column from another error.
bool ProjectStore::hasFirstVersionColumns(int* rc) {
    // Every column of the first version, which any version has: tables of these names with other
    // columns are another program's file, not an older one of ours.
    db_.query("SELECT p._id, p.Name, p.Customer, p.Site, p.PreparedBy, p.Notes, p.Created, p.Changed, p.RetentionDays,"
              " p.Raid, p.DiskTB, p.HotSpares, p.SwitchPorts, p.SwitchBudgetW,"
              " g._id, g.ProjectId, g.ModelNO, g.ProductName, g.ProductClass, g.Quantity, g.BitRate,"
              " g.MegabytesPerDay, g.MaxW, g.PoE, g.InCatalogue, s.GroupId, s.Item, s.Name, s.Value"
              " FROM Project p, ProjectGroup g, GroupSetting s WHERE 0",
              {}, rc);
    return *rc == Database::kOk;
}

// The projects returned here are for showing only. Their notes are not read and the later columns
// hold defaults, so handing one to updateProject() would overwrite the stored values: read it with
// project() first.
std::vector<Project> ProjectStore::projects() {
    // The first version's columns but the notes, which may be long and which no list shows; the
    // later ones take their defaults, so an older file read without migrating still lists.
    constexpr const char* kListedColumns =
        "SELECT _id, Name, Customer, Site, PreparedBy, Created, Changed, RetentionDays, Raid, DiskTB, HotSpares,"
        " SwitchPorts, SwitchBudgetW FROM Project ";
    std::vector<Project> list;
    // Times are whole seconds, so the id decides between projects changed in the same second, the
    // newer one first.
    for (const Row& row : db_.query(std::string(kListedColumns) + "ORDER BY Changed DESC, _id DESC"))
        list.push_back(projectFrom(row));
    return list;
}

std::optional<Project> ProjectStore::project(long long id) {
    Rows rows = db_.query(std::string(kProjectColumns) + "WHERE _id = ?", {id});
    if (rows.empty()) return std::nullopt;
    return projectFrom(rows.front());
}

// Finds the name as the UNIQUE rule sees it: the column's NOCASE collation applies here as well,
// so " depot " finds "Depot".
std::optional<Project> ProjectStore::projectNamed(const std::string& name) {
    Rows rows = db_.query(std::string(kProjectColumns) + "WHERE Name = ?", {trimmedName(name)});
    if (rows.empty()) return std::nullopt;
    return projectFrom(rows.front());
}

// Expects a name that is already trimmed, and returns an empty text when it is free. exceptId
// leaves out the project being edited, so it can keep its name or change only its case. Ids start
// at 1, so 0 leaves out none.
std::string ProjectStore::nameTaken(const std::string& name, long long exceptId) {
    Rows rows = db_.query("SELECT _id FROM Project WHERE Name = ? AND _id <> ?", {name, exceptId});
    if (rows.empty()) return "";
    return "A project named \"" + name + "\" already exists";
}

// Stores only the name and the times; the other columns take the defaults of the schema and the
// migrations. Callers that have more to store follow it with updateProject().
StoreOutcome ProjectStore::createProject(const std::string& typed, long long now) {
    if (std::string problem = projectNameProblem(typed); !problem.empty()) return {problem};
    const std::string name = trimmedName(typed);
    if (std::string problem = nameTaken(name, 0); !problem.empty()) return {problem};
    // One transaction of its own, or the caller's (a duplicate).
    std::optional<Transaction> transaction;
    // SQLite does not nest BEGIN. Inside a caller's transaction this one stays empty, and
    // committing is left to the caller.
    if (!db_.inTransaction()) transaction.emplace(db_, Transaction::Kind::Immediate);
    if (db_.exec("INSERT INTO Project (Name, Created, Changed) VALUES (?, ?, ?)", {name, now, now}) != Database::kOk)
        return failure(db_, "The project could not be saved");
    // Read before numberQuote(), which inserts a row of its own.
    const long long id = db_.lastInsertRowId();
    // The quote is numbered with the project, so that every project has its number at once.
    if (numberQuote(id, now) != Database::kOk || (transaction && transaction->commit() != Database::kOk))
        return failure(db_, "The project could not be saved");
    return {"", id};
}

// Writes every editable field, so p has to be a complete project and not only the changed parts.
// Created is not among them. It is a single statement, so it needs no transaction of its own and
// also works inside a caller's.
StoreOutcome ProjectStore::updateProject(const Project& p, long long now) {
    if (std::string problem = projectNameProblem(p.name); !problem.empty()) return {problem};
    const std::string name = trimmedName(p.name);
    if (std::string problem = nameTaken(name, p.id); !problem.empty()) return {problem};
    int rc = db_.exec(
        "UPDATE Project SET Name = ?, Customer = ?, Site = ?, PreparedBy = ?, Notes = ?, Changed = ?, "
        "RetentionDays = ?, Raid = ?, DiskTB = ?, HotSpares = ?, SwitchPorts = ?, SwitchBudgetW = ?, FillPercent = ?, "
        "UplinkPorts = ?, SwitchStandard = ? WHERE _id = ?",
        {name, p.customer, p.site, p.preparedBy, p.notes, now, p.retentionDays, static_cast<int>(p.raid), p.diskTB,
         p.hotSpares, p.switchPorts, p.switchBudgetW, p.fillPercent, p.uplinkPorts, static_cast<int>(p.switchStandard),
         p.id});
    if (rc != Database::kOk) return failure(db_, "The project could not be saved");
    // SQLite counts a matched row even when its values stay the same, so 0 means that the id is
    // gone, not that nothing was edited.
    if (db_.changes() == 0) return {"The project no longer exists"};
    return {"", p.id};
}

// Two reads instead of one for each group: first the groups, then all their settings, joined in
// memory by group id.
std::vector<ProjectGroup> ProjectStore::groups(long long projectId) {
    std::vector<ProjectGroup> list;
    std::map<long long, size_t> byId;
    for (const Row& row : db_.query(std::string(kGroupColumns) + "WHERE ProjectId = ? ORDER BY _id", {projectId})) {
        // The position the group is about to take in the list. An index stays right while the list
        // grows, where a pointer would not.
        byId[row.get("_id").toInteger()] = list.size();
        list.push_back(groupFrom(row));
    }
    // Every group's settings in one read.
    std::map<long long, std::vector<std::pair<int, Choice>>> settings;
    for (const Row& row : db_.query("SELECT s.GroupId, s.Item, s.Name, s.Value FROM GroupSetting s "
                                    "JOIN ProjectGroup g ON g._id = s.GroupId WHERE g.ProjectId = ? ORDER BY s.Item",
                                    {projectId}))
        settings[row.get("GroupId").toInteger()].emplace_back(static_cast<int>(row.get("Item").toInteger()),
                                                              Choice{row.text("Name"), row.get("Value")});
    // Settings whose group is not in the list are skipped. A group without setting rows is not
    // decoded and keeps the defaults.
    for (auto& [id, rows] : settings)
        if (auto found = byId.find(id); found != byId.end()) decodeSettings(rows, list[found->second].settings);
    return list;
}

std::optional<ProjectGroup> ProjectStore::group(long long groupId) {
    Rows rows = db_.query(std::string(kGroupColumns) + "WHERE _id = ?", {groupId});
    if (rows.empty()) return std::nullopt;
    ProjectGroup g = groupFrom(rows.front());
    std::vector<std::pair<int, Choice>> settings;
    for (const Row& row : db_.query("SELECT Item, Name, Value FROM GroupSetting WHERE GroupId = ? ORDER BY Item", {groupId}))
        settings.emplace_back(static_cast<int>(row.get("Item").toInteger()), Choice{row.text("Name"), row.get("Value")});
    // Called even without rows, in which case the settings keep their defaults.
    decodeSettings(settings, g.settings);
    return g;
}

// Replaces the rows instead of updating them, so lens rows do not linger when the settings no
// longer have a lens. It opens no transaction: the caller needs one, or a failure halfway would
// leave the group with part of its settings.
int ProjectStore::writeSettings(long long groupId, const GroupSettings& settings) {
    int rc = db_.exec("DELETE FROM GroupSetting WHERE GroupId = ?", {groupId});
    // Prepared once and run for each row, 16 or 24 times for a group.
    Statement* insert = db_.prepare("INSERT INTO GroupSetting (GroupId, Item, Name, Value) VALUES (?, ?, ?, ?)", &rc);
    if (!insert) return rc;
    for (const auto& [item, choice] : encodeSettings(settings)) {
        insert->bind({groupId, item, choice.name, choice.value});
        if ((rc = insert->run()) != Database::kOk) return rc;
    }
    return Database::kOk;
}

// Moves the project to the top of the list, which is ordered by Changed, and also tells whether it
// still exists. Group edits call it inside their transaction, so the time and the edit are stored
// together.
StoreOutcome ProjectStore::touch(long long projectId, long long now) {
    if (db_.exec("UPDATE Project SET Changed = ? WHERE _id = ?", {now, projectId}) != Database::kOk)
        return failure(db_, "The project could not be saved");
    if (db_.changes() == 0) return {"The project no longer exists"};
    return {};
}

// Adds the quantity to a group of the same model with the same settings, or else inserts a new
// group.
StoreOutcome ProjectStore::addGroup(const ProjectGroup& g, long long now) {
    if (g.quantity < 1) return {"The quantity must be at least 1"};
    Transaction transaction(db_);
    // Done first, so a project that is gone is reported as such before a group is written for it.
    StoreOutcome outcome = touch(g.projectId, now);
    if (!outcome.ok()) return outcome;
    for (const ProjectGroup& existing : groups(g.projectId)) {
        // The settings come from groups() already decoded, so they are compared in the same form
        // as the new group's.
        if (existing.modelNo != g.modelNo || !sameSettings(existing.settings, g.settings)) continue;
        // Only the quantity changes: 3 cameras and 2 more make 5, while the group keeps its stored
        // figures and product name.
        if (db_.exec("UPDATE ProjectGroup SET Quantity = Quantity + ? WHERE _id = ?", {g.quantity, existing.id}) !=
            Database::kOk)
            return failure(db_, "The group could not be saved");
        if (transaction.commit() != Database::kOk) return failure(db_, "The group could not be saved");
        // The id is that of the existing group, and the closing true tells the caller that the new
        // one was merged into it.
        return {"", existing.id, true};
    }
    const long long id = insertGroup(g, g.projectId);
    if (id == 0 || transaction.commit() != Database::kOk) return failure(db_, "The group could not be saved");
    return {"", id};
}

// projectId is a parameter because copies and imports insert groups that name another project;
// g.projectId and g.id are not used. Returns 0 on failure, which is never a row's id. The caller
// provides the transaction, as the group and its settings are written separately.
long long ProjectStore::insertGroup(const ProjectGroup& g, long long projectId) {
    std::vector<Value> values{projectId, g.modelNo, g.productName, g.productClass, g.quantity};
    for (Value& v : figureValues(g)) values.push_back(std::move(v));
    if (db_.exec("INSERT INTO ProjectGroup (ProjectId, ModelNO, ProductName, ProductClass, Quantity, BitRate, "
                 "MegabytesPerDay, MaxW, PoE, InCatalogue, RecordingSet) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 values) != Database::kOk)
        return 0;
    // Has to be read before writeSettings(), whose inserts change the last row id.
    const long long id = db_.lastInsertRowId();
    return writeSettings(id, g.settings) == Database::kOk ? id : 0;
}

// Deletes from the leaves up: shape points, shapes, placed cameras, plans, settings, groups and
// then the project. The plan tables refer to their parents without ON DELETE CASCADE, so a parent
// deleted first would be refused where foreign keys are enforced. The quote and its line margins
// are declared with the cascade and are not listed here. A new table that refers to one of these
// needs its place in this order.
StoreOutcome ProjectStore::deleteProject(long long projectId) {
    Transaction transaction(db_);
    // Its plans go with it (their pictures, no longer named by any plan, are removed when the
    // plans are next opened).
    if (db_.exec("DELETE FROM PlanShapePoint WHERE ShapeId IN (SELECT s._id FROM PlanShape s JOIN Plan p ON "
                 "p._id = s.PlanId WHERE p.ProjectId = ?);"
                 "DELETE FROM PlanShape WHERE PlanId IN (SELECT _id FROM Plan WHERE ProjectId = ?);"
                 "DELETE FROM PlanCamera WHERE PlanId IN (SELECT _id FROM Plan WHERE ProjectId = ?);"
                 "DELETE FROM Plan WHERE ProjectId = ?",
                 {projectId, projectId, projectId, projectId}) != Database::kOk ||
        db_.exec("DELETE FROM GroupSetting WHERE GroupId IN (SELECT _id FROM ProjectGroup WHERE ProjectId = ?);"
                 "DELETE FROM ProjectGroup WHERE ProjectId = ?",
                 {projectId, projectId}) != Database::kOk ||
        db_.exec("DELETE FROM Project WHERE _id = ?", {projectId}) != Database::kOk)
        return failure(db_, "The project could not be deleted");
    // Counts the rows of the last DELETE only. The project is therefore deleted last and by its
    // own call, so that 0 means there was no such project.
    if (db_.changes() == 0) return {"The project no longer exists"};
    if (transaction.commit() != Database::kOk) return failure(db_, "The project could not be deleted");
    return {"", projectId};
}

// Builds the copy from the usual steps: createProject() checks the name and numbers the quote,
// updateProject() carries over the fields, and the quote's terms and the groups follow. Site plans
// are not copied. groupIds, when given, receives old id to new id for each group. It is filled
// before the commit, so its content counts only if the outcome is ok.
StoreOutcome ProjectStore::duplicateProject(long long projectId, const std::string& typed, long long now,
                                           std::map<long long, long long>* groupIds) {
    std::optional<Project> source = project(projectId);
    if (!source) return {"The project no longer exists"};
    // Opened before createProject(), which then joins it. A failure at a later step leaves no
    // half-made copy.
    Transaction transaction(db_);
    StoreOutcome created = createProject(typed, now);
    if (!created.ok()) return created;
    // The source's creation time is in this struct too, but updateProject() does not store it, so
    // the copy keeps now.
    Project copy = *source;
    copy.id = created.id;
    copy.name = trimmedName(typed);
    StoreOutcome updated = updateProject(copy, now);
    if (!updated.ok()) return updated;
    // The copy's quote has its own number and date, and the source's terms.
    if (db_.exec("UPDATE ProjectQuote SET (ValidityDays, Currency, Margin, Discount, Tax, MountsPerCamera, "
                 "LicencesPerCamera, CableMetresMilli, CableSlack, LabourHoursMilli) = (SELECT ValidityDays, Currency, "
                 "Margin, Discount, Tax, MountsPerCamera, LicencesPerCamera, CableMetresMilli, CableSlack, "
                 "LabourHoursMilli FROM ProjectQuote WHERE ProjectId = ?) WHERE ProjectId = ? AND EXISTS "
                 "(SELECT 1 FROM ProjectQuote WHERE ProjectId = ?);"
                 "INSERT INTO QuoteLineMargin (ProjectId, LineKey, Margin) "
                 "SELECT ?, LineKey, Margin FROM QuoteLineMargin WHERE ProjectId = ?",
                 {projectId, created.id, projectId, created.id, projectId}) != Database::kOk)
        return failure(db_, "The project could not be copied");
    for (const ProjectGroup& g : groups(projectId)) {
        // Inserted directly, not through addGroup(): each source group gets exactly one new group,
        // without merging, which the id map depends on.
        const long long id = insertGroup(g, created.id);
        if (id == 0) return failure(db_, "The project could not be copied");
        if (groupIds) (*groupIds)[g.id] = id;
    }
    if (transaction.commit() != Database::kOk) return failure(db_, "The project could not be copied");
    return {"", created.id};
}

// Tries "Depot", then "Depot (2)", "Depot (3)" and so on until one is free. The answer holds only
// while no other program can write, so the caller should have the write lock. The name has to pass
// projectNameProblem() beforehand.
std::string ProjectStore::freeName(const std::string& typed) {
    const std::string name = trimmedName(typed);
    if (nameTaken(name, 0).empty()) return name;
    for (int n = 2;; ++n) {
        const std::string suffix = " (" + std::to_string(n) + ")";
        // Cut the name by whole characters so that it keeps within the limit with its number.
        std::string base = name;
        // Only as much is cut as the suffix needs: a name of 100 characters with " (2)" would have
        // 104, so it keeps 96.
        while (!base.empty() && !projectNameProblem(base + suffix).empty()) {
            while (!base.empty() && (static_cast<unsigned char>(base.back()) & 0xC0) == 0x80) base.pop_back();
            // The continuation bytes are already gone at this point, so this removes the byte that
            // starts the character. Stopping earlier would leave broken UTF-8.
            if (!base.empty()) base.pop_back();
        }
        // A cut can end on a blank, which together with the suffix's own would make two.
        const std::string candidate = trimmedName(base) + suffix;
        if (nameTaken(candidate, 0).empty()) return candidate;
    }
}

// Stores a project read from elsewhere as a new one, under a free name and with new ids. The ids
// in p and in the groups are ignored. groupIds, when given, gets the new ids in the order of
// groups, so the two can be matched by position. As it is filled before the commit, it counts only
// when the outcome is ok.
StoreOutcome ProjectStore::importProject(const Project& p, const std::vector<ProjectGroup>& groups, long long now,
                                         std::vector<long long>* groupIds) {
    // Input that would be refused anyway is turned away before the lock is taken.
    if (std::string problem = projectNameProblem(p.name); !problem.empty()) return {problem};
    for (const ProjectGroup& g : groups)
        if (g.quantity < 1) return {"The quantity must be at least 1"};
    // The write lock first, so that no other program takes the free name meanwhile.
    Transaction transaction(db_, Transaction::Kind::Immediate);
    if (transaction.beginResult() != Database::kOk) return failure(db_, "The project could not be saved");
    Project copy = p;
    copy.name = freeName(p.name);
    // Joins the open transaction. The quote is dated and numbered by now, not by the time the
    // project was first made.
    StoreOutcome created = createProject(copy.name, now);
    if (!created.ok()) return created;
    // Every field as updateProject stores it, and the time the project was first made.
    copy.id = created.id;
    StoreOutcome updated = updateProject(copy, now);
    if (!updated.ok()) return updated;
    // createProject() has set this to now and updateProject() leaves it alone, so it needs its own
    // statement.
    if (db_.exec("UPDATE Project SET Created = ? WHERE _id = ?", {p.created, created.id}) != Database::kOk)
        return failure(db_, "The project could not be saved");
    for (const ProjectGroup& g : groups) {
        const long long id = insertGroup(g, created.id);
        if (id == 0) return failure(db_, "The project could not be saved");
        if (groupIds) groupIds->push_back(id);
    }
    if (transaction.commit() != Database::kOk) return failure(db_, "The project could not be saved");
    return {"", created.id};
}

// Changes the name, quantity, figures and settings of a group. The model, class and project of the
// stored row stay as they are. Unlike addGroup() it does not merge, so two groups may end up with
// equal settings.
StoreOutcome ProjectStore::updateGroup(const ProjectGroup& g, long long now) {
    if (g.quantity < 1) return {"The quantity must be at least 1"};
    Transaction transaction(db_);
    // The values follow the statement's placeholders: name, quantity, the six from figureValues(),
    // and the id last for the WHERE.
    std::vector<Value> values{g.productName, g.quantity};
    for (Value& v : figureValues(g)) values.push_back(std::move(v));
    values.push_back(g.id);
    if (db_.exec("UPDATE ProjectGroup SET ProductName = ?, Quantity = ?, BitRate = ?, MegabytesPerDay = ?, MaxW = ?, "
                 "PoE = ?, InCatalogue = ?, RecordingSet = ? WHERE _id = ?",
                 values) != Database::kOk)
        return failure(db_, "The group could not be saved");
    // Checked before touch(), whose own UPDATE would replace the count.
    if (db_.changes() == 0) return {"The group no longer exists"};
    StoreOutcome outcome = touch(g.projectId, now);
    if (!outcome.ok()) return outcome;
    if (writeSettings(g.id, g.settings) != Database::kOk || transaction.commit() != Database::kOk)
        return failure(db_, "The group could not be saved");
    return {"", g.id};
}

// The group is read first because its project id is needed for touch() after the row has been
// deleted.
StoreOutcome ProjectStore::removeGroup(long long groupId, long long now) {
    std::optional<ProjectGroup> g = group(groupId);
    if (!g) return {"The group no longer exists"};
    Transaction transaction(db_);
    // Its cameras leave the plans with it.
    if (db_.exec("DELETE FROM GroupSetting WHERE GroupId = ?; DELETE FROM PlanCamera WHERE GroupId = ?; "
                 "DELETE FROM ProjectGroup WHERE _id = ?",
                 {groupId, groupId, groupId}) != Database::kOk)
        return failure(db_, "The group could not be removed");
    StoreOutcome outcome = touch(g->projectId, now);
    if (!outcome.ok()) return outcome;
    if (transaction.commit() != Database::kOk) return failure(db_, "The group could not be removed");
    return {"", groupId};
}

}  // namespace quellon
