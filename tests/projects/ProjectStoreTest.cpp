// projects.db: groups merge by model and settings, refused values lose nothing, a removed model
// keeps its figures, a damaged file is kept aside, and everything survives a restart.

#include <sys/stat.h>

#include "DatabaseLockHolder.h"
#include "projects/ProjectFixture.h"

namespace quellon {
namespace {

namespace fs = std::filesystem;

// Tests work through the controller `projects` and then look past it at the file itself, by its
// mode, its bytes or a second connection, so that a result held only in memory does not pass.
class ProjectStoreTest : public test::ProjectFixture {
protected:
    // The folder may not exist yet: nothing makes it until the first project call, so tests that
    // plant a file here first create the directory themselves.
    fs::path docs() const { return root / "documents"; }
};

TEST_F(ProjectStoreTest, TheFileIsMadeOnFirstUseForItsOwnerOnly) {
    // Must come before any call on `projects`, since the first createProject makes the file.
    EXPECT_FALSE(fs::exists(docs() / "projects.db"));
    ASSERT_TRUE(projects.createProject("Harbour depot").ok());
    struct stat info {};
    ASSERT_EQ(::stat((docs() / "projects.db").c_str(), &info), 0);
    // The mask drops the file type bits of st_mode. What is left must be read and write for the
    // owner and nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(ProjectStoreTest, NamesAreRefusedWithAMessage) {
    ASSERT_TRUE(projects.createProject("Harbour depot").ok());
    // Names are trimmed before they are checked and compared without regard to letter case, while
    // the message quotes the trimmed name as typed: " harbour DEPOT " is reported as "harbour
    // DEPOT".
    struct Case {
        std::string name;
        const char* message;
    } cases[] = {
        {"", "Please enter a project name"},
        {"   ", "Please enter a project name"},
        {"Harbour depot", "A project named \"Harbour depot\" already exists"},
        {" harbour DEPOT ", "A project named \"harbour DEPOT\" already exists"},
        {std::string(101, 'x'), "A project name has at most 100 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(projects.createProject(c.name).problem, c.message);
    }
    // A hundred characters are allowed, counted as characters, not bytes.
    std::string hundred;
    // Each of these characters takes three bytes in UTF-8, so the name is 300 bytes long. A limit
    // counted in bytes would refuse it after the 33rd character.
    for (int i = 0; i < 100; ++i) hundred += "港";
    EXPECT_TRUE(projects.createProject(hundred).ok());
    // The first project and the hundred-character one; the five refused names have added nothing.
    EXPECT_EQ(projects.projects().size(), 2u);

    // Renaming onto another project's name is refused and keeps both.
    Project second = *projects.projectNamed(hundred);
    // Differs from the first project's name only in one capital letter, so the rename is refused
    // only if the comparison ignores case. `second` is a copy, and changing it does not touch the
    // stored project.
    second.name = "Harbour Depot";
    EXPECT_EQ(projects.updateProject(second).problem, "A project named \"Harbour Depot\" already exists");
    EXPECT_TRUE(projects.projectNamed(hundred));
}

TEST_F(ProjectStoreTest, QuantitiesAreRefusedWithAMessage) {
    // An empty message means the text is accepted. "2.5" is a number but not a whole one and gets
    // its own message, apart from "many" and the empty text.
    struct Case {
        const char* typed;
        const char* message;
    } cases[] = {
        {"0", "The quantity must be at least 1"},
        {"-3", "The quantity must be at least 1"},
        {"many", "The quantity must be a number"},
        {"", "The quantity must be a number"},
        {"2.5", "The quantity must be a whole number"},
        {"12", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(quantityProblem(c.typed), c.message) << c.typed;

    const long long id = makeProject("Harbour depot", {sampleGroups()[0]});
    ProjectGroup g = projects.view(id)->groups.front();
    // Goes around the check of typed text: updateGroup has to refuse the number by itself, with
    // the same message, and leave the stored 8 as it was.
    g.quantity = 0;
    EXPECT_EQ(projects.updateGroup(g).problem, "The quantity must be at least 1");
    EXPECT_EQ(projects.view(id)->groups.front().quantity, 8);
}

TEST_F(ProjectStoreTest, TheSameModelAndSettingsRaiseTheQuantity) {
    std::vector<ProjectGroup> sample = sampleGroups();
    const long long id = makeProject("Harbour depot", sample);
    // The same model with the same settings adds no group: its 8 cameras go onto the 8 already
    // there, which gives the 16 expected below.
    StoreOutcome again = projects.addGroup(id, sample[0]);
    EXPECT_TRUE(again.merged);
    ProjectGroup otherRate = sample[0];
    // One differing setting is enough to keep the groups apart, so this becomes a fourth group at
    // the end of the list.
    otherRate.settings.bandwidth.CBR = {"6M", 6};
    EXPECT_FALSE(projects.addGroup(id, otherRate).merged);

    ProjectView view = *projects.view(id);
    ASSERT_EQ(view.groups.size(), 4u);
    EXPECT_EQ(view.groups[0].quantity, 16);
    EXPECT_EQ(view.groups[3].quantity, 8);
    // 8 cameras at the new 6 Mbps. The rate follows the changed setting, not the 4 Mbps of the
    // group it was copied from.
    EXPECT_DOUBLE_EQ(*groupBitRate(view.groups[3]), 48);
    // 16 + 4 + 1 + 8 cameras.
    EXPECT_EQ(view.totals.cameras, 29);
}

TEST_F(ProjectStoreTest, EditingAndRemovingGroupsChangeTheTotals) {
    const long long id = makeProject("Harbour depot", sampleGroups());
    ProjectView view = *projects.view(id);
    ProjectGroup domes = view.groups[0];
    domes.quantity = 2;
    domes.settings.bandwidth.CBR = {"2M", 2};
    ASSERT_TRUE(projects.updateGroup(domes).ok());
    // Group 2 is the single PTZ, so 2 domes and 4 bullets remain: 6 cameras, 2 x 2 + 33 = 37 Mbps
    // and 2 x 6.5 + 51.8 = 64.8 W.
    ASSERT_TRUE(projects.removeGroup(view.groups[2].id).ok());

    ProjectView after = *projects.view(id);
    ASSERT_EQ(after.groups.size(), 2u);
    EXPECT_EQ(after.totals.cameras, 6);
    EXPECT_DOUBLE_EQ(after.totals.bitRate, 2 * 2 + 33);
    EXPECT_DOUBLE_EQ(after.totals.powerW, 2 * 6.5 + 51.8);
    // Not strictly greater: both times may fall on the same tick of the clock when the edits
    // follow each other quickly.
    EXPECT_GE(after.project.changed, view.project.changed);
}

TEST_F(ProjectStoreTest, AModelTheCatalogueLostKeepsItsFiguresAndIsMarked) {
    const long long id = makeProject("Harbour depot", sampleGroups());
    // The power row goes as well as the status, so the 51.8 W expected below can only come from
    // the figures kept with the group, not from a fresh look at the catalogue.
    sql("UPDATE Product SET QuellonStatus = 'false' WHERE ModelNO = 'B-200'; "
        "DELETE FROM ProductPower WHERE ModelNO = 'B-200'");
    // Has to run before the reader below opens the file: it is the only call on `projects` after
    // the catalogue changed, so the mark must be stored by the time it returns.
    ProjectView view = *projects.view(id);
    const ProjectGroup& bullets = view.groups[1];
    EXPECT_FALSE(bullets.inCatalogue);
    EXPECT_TRUE(view.groups[0].inCatalogue);
    EXPECT_DOUBLE_EQ(*groupBitRate(bullets), 33);
    EXPECT_DOUBLE_EQ(*groupWatts(bullets), 51.8);
    // 32 + 33 + 6 Mbps: a group that is no longer in the catalogue still counts in the totals.
    EXPECT_DOUBLE_EQ(view.totals.bitRate, 71);

    // The mark is stored: a reader without the catalogue sees it too.
    ProjectStore reader;
    ASSERT_EQ(reader.open((docs() / "projects.db").string(), Database::OpenMode::ReadOnly), 0);
    EXPECT_FALSE(reader.groups(id)[1].inCatalogue);
}

TEST_F(ProjectStoreTest, ADamagedFileIsKeptAsideWithAnAlert) {
    fs::create_directories(docs());
    writeFile(docs() / "projects.db", "somebody's notes, not a database");
    // The first use of the file, and so the moment the damage is found. The call still succeeds,
    // because the project goes into a new file.
    ASSERT_TRUE(projects.createProject("Harbour depot").ok());
    const Alert* alert = app->native.currentAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title, "System");
    EXPECT_NE(alert->message.find("could not be read"), std::string::npos) << alert->message;
    int aside = 0;
    for (const auto& entry : fs::directory_iterator(docs())) {
        // rfind with position 0 can match only at the start of the name, which makes this a prefix
        // test; the new projects.db is skipped.
        if (entry.path().filename().string().rfind("projects-unreadable-", 0) != 0) continue;
        ++aside;
        EXPECT_EQ(readFile(entry.path()), std::optional<std::string>("somebody's notes, not a database"));
        EXPECT_NE(alert->message.find(entry.path().filename().string()), std::string::npos);
    }
    // Without this count the test would pass when no file was set aside, as the checks inside the
    // loop would never run.
    EXPECT_EQ(aside, 1);
    EXPECT_EQ(projects.projects().size(), 1u);
}

// Tables of our names with other columns are another program's file: kept aside as a damaged
// one is, with the alert, and a new file takes the project (not an empty list and a failed save).
TEST_F(ProjectStoreTest, TablesOfOurNamesWithOtherColumnsAreKeptAsideAsDamaged) {
    fs::create_directories(docs());
    {
        // The inner block destroys this connection before `projects` opens the same file.
        Database other;
        ASSERT_EQ(other.open((docs() / "projects.db").string()), 0);
        // A valid database with all three table names, so neither opening it nor looking for the
        // tables by name tells it from ours; only the columns do.
        ASSERT_EQ(other.exec("CREATE TABLE Project (Title TEXT); CREATE TABLE ProjectGroup (Title TEXT);"
                             "CREATE TABLE GroupSetting (Title TEXT); INSERT INTO Project VALUES ('theirs')"),
                  0);
    }
    ASSERT_TRUE(projects.createProject("Harbour depot").ok());
    const Alert* alert = app->native.currentAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_NE(alert->message.find("projects-unreadable-"), std::string::npos) << alert->message;
    int aside = 0;
    for (const auto& entry : fs::directory_iterator(docs())) {
        if (entry.path().filename().string().rfind("projects-unreadable-", 0) != 0) continue;
        ++aside;
        Database kept;
        ASSERT_EQ(kept.open(entry.path().string(), Database::OpenMode::ReadOnly), 0);
        // The file set aside is still a readable database and holds the other program's row.
        EXPECT_EQ(kept.query("SELECT Title FROM Project").size(), 1u);
    }
    EXPECT_EQ(aside, 1);
    EXPECT_EQ(projects.projects().size(), 1u);
}

// Another program holds projects.db locked past the wait: nothing is saved, the file is neither
// moved nor changed, and the projects open again once the lock is gone.
TEST_F(ProjectStoreTest, AFileLockedElsewhereIsNeverSetAside) {
    ASSERT_TRUE(projects.createProject("Harbour depot").ok());
    // Closed so that this store has no connection of its own to the file while its bytes are read
    // and the holder takes the lock.
    projects.close();
    const auto before = readFile(docs() / "projects.db");
    AppOptions options = app->options();
    // Both attempts below have to run out of this wait while the holder still has the file, so it
    // is kept short.
    options.busyTimeoutMs = 300;
    App impatient(options);
    test::DatabaseLockHolder holder(docs() / "projects.db", 2000);
    // If the lock was not taken, the refusals below would prove nothing.
    ASSERT_TRUE(holder.held());
    EXPECT_FALSE(impatient.ProjectDataController->createProject("Car park").ok());
    // Busy is said as busy to the export, never as damaged.
    const std::string busy = (docs() / "projects.db").string() + " is in use by another program (database is locked)";
    {
        // A separate App, so that the export meets the lock on its own first opening and not
        // through the state the failed save left in `impatient`.
        App reader(options);
        std::string problem;
        EXPECT_FALSE(reader.ProjectDataController->openForReading(&problem));
        EXPECT_NE(problem.find(busy), std::string::npos) << problem;
    }
    ASSERT_TRUE(holder.release());
    // Compared byte for byte and only after the release, when the other program no longer holds
    // the file.
    EXPECT_EQ(readFile(docs() / "projects.db"), before);
    for (const auto& entry : fs::directory_iterator(docs()))
        EXPECT_EQ(entry.path().filename().string().find("-unreadable-"), std::string::npos) << entry.path();
    // Goes through the whole history, since an alert about a file set aside need not be the
    // current one any more.
    for (const Alert& alert : impatient.native.alertHistory())
        EXPECT_EQ(alert.message.find("unreadable"), std::string::npos) << alert.message;
    // The same App that was refused now succeeds, so a busy file must not be remembered as a
    // lasting failure. The count of 2 shows the earlier project is still there.
    ASSERT_TRUE(impatient.ProjectDataController->createProject("Car park").ok());
    EXPECT_EQ(impatient.ProjectDataController->projects().size(), 2u);
}

TEST_F(ProjectStoreTest, EverythingIsFoundAgainAfterARestart) {
    std::vector<ProjectGroup> sample = sampleGroups();
    // Only this group gets lens data, so that both a present and an absent lens have to survive
    // the restart.
    sample[1].settings.lens = LensData{};
    sample[1].settings.lens->Distance = {"12", 12};
    const long long id = makeProject("Harbour depot", sample);
    Project p = *projects.projectNamed("Harbour depot");
    p.customer = "Port authority";
    // The values set here differ from the defaults (30 days, 90 %, one uplink, 802.3at), so a
    // field that was not saved cannot pass by reading its default.
    p.retentionDays = 14;
    p.fillPercent = 80;
    p.uplinkPorts = 2;
    p.switchStandard = PoeStandard::Bt3;
    ASSERT_TRUE(projects.updateProject(p).ok());
    // A copy, which stays valid when the app is destroyed on the next line.
    const ProjectView before = *projects.view(id);
    app.reset();

    app = test::makeApp(root, root / "resources");
    ASSERT_TRUE(app->DBController->initDB());
    // Taken from the new app; everything after the restart goes through this reference and no
    // longer through `projects`.
    ProjectDataController& again = *app->ProjectDataController;
    ASSERT_TRUE(again.ensureOpen());
    ProjectView after = *again.view(id);
    EXPECT_EQ(after.project.customer, "Port authority");
    EXPECT_EQ(after.project.retentionDays, 14);
    EXPECT_EQ(after.project.raid, RaidLevel::Raid5);
    EXPECT_DOUBLE_EQ(after.project.fillPercent, 80);
    EXPECT_EQ(after.project.uplinkPorts, 2);
    EXPECT_EQ(after.project.switchStandard, PoeStandard::Bt3);
    ASSERT_EQ(after.groups.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(sameSettings(after.groups[i].settings, before.groups[i].settings));
    ASSERT_TRUE(after.groups[1].settings.lens);
    EXPECT_EQ(after.groups[1].settings.lens->Distance.name, "12");
    EXPECT_FALSE(after.groups[0].settings.lens);
    EXPECT_DOUBLE_EQ(after.totals.bitRate, before.totals.bitRate);
    EXPECT_EQ(after.totals.disks, before.totals.disks);
}

// A deleted project leaves no group, setting or plan behind; a copy has its own groups and
// settings, and the name check of a new project.
TEST_F(ProjectStoreTest, ADeletedProjectLeavesNoGroupsAndACopyHasItsOwn) {
    std::vector<ProjectGroup> sample = sampleGroups();
    sample[1].settings.lens = LensData{};
    const long long id = makeProject("Harbour depot", sample);
    const StoreOutcome copied = projects.duplicateProject(id, "Harbour depot (copy)");
    ASSERT_TRUE(copied.ok()) << copied.problem;
    // Duplicating checks the new name as creating does: trimmed, and without regard to case.
    EXPECT_EQ(projects.duplicateProject(id, " harbour DEPOT ").problem, "A project named \"harbour DEPOT\" already exists");
    ASSERT_TRUE(projects.deleteProject(id).ok());
    EXPECT_EQ(projects.deleteProject(id).problem, "The project no longer exists");

    ProjectStore reader;
    ASSERT_EQ(reader.open((docs() / "projects.db").string(), Database::OpenMode::ReadOnly), 0);
    Database& db = reader.database();
    for (const char* table : {"ProjectGroup", "Plan"}) {
        // A table name cannot be bound as a parameter, so it is joined in from the fixed list
        // above; the id is bound.
        Rows left = db.query(std::string("SELECT count(*) AS n FROM ") + table + " WHERE ProjectId = ?", {id});
        EXPECT_EQ(left.front().get("n").toInteger(), 0) << table;
    }
    // Settings carry a group id but no project id, and the copy's settings rightly remain, so
    // leftovers are found as rows whose group is gone.
    Rows settings = db.query("SELECT count(*) AS n FROM GroupSetting WHERE GroupId NOT IN (SELECT _id FROM ProjectGroup)");
    EXPECT_EQ(settings.front().get("n").toInteger(), 0);
    // Read after the original was deleted, so groups or settings shared between the two would be
    // missing here.
    const ProjectView copy = *projects.view(copied.id);
    ASSERT_EQ(copy.groups.size(), 3u);
    EXPECT_TRUE(copy.groups[1].settings.lens);
    EXPECT_EQ(copy.project.raid, RaidLevel::Raid5);
    // About 11.6 TB at 3.6 TB a disk takes 4 data disks; RAID 5 adds one and the hot spare
    // another.
    EXPECT_EQ(copy.totals.disks, 6);
}

// A file of the first layout (no schema version) is brought to the current one when opened:
// its projects and groups stay, the new fields read their defaults. A step that fails leaves
// the file as it was.
TEST_F(ProjectStoreTest, AnOlderFileIsMigratedWholeOrNotAtAll) {
    // A failed ASSERT inside the lambda returns from the lambda only; the test itself goes on.
    auto firstLayout = [&](const fs::path& path, const char* extra) {
        Database old;
        ASSERT_EQ(old.open(path.string()), 0);
        // Has no version and none of the newer columns, such as FillPercent or RecordingSet. RAID
        // 5 is stored explicitly, so it can be told from that column's default of 0.
        ASSERT_EQ(old.exec("CREATE TABLE Project (_id INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT NOT NULL UNIQUE "
                           "COLLATE NOCASE, Customer TEXT NOT NULL DEFAULT '', Site TEXT NOT NULL DEFAULT '', "
                           "PreparedBy TEXT NOT NULL DEFAULT '', Notes TEXT NOT NULL DEFAULT '', Created INTEGER NOT "
                           "NULL, Changed INTEGER NOT NULL, RetentionDays INTEGER NOT NULL DEFAULT 30, Raid INTEGER "
                           "NOT NULL DEFAULT 0, DiskTB REAL NOT NULL DEFAULT 4, HotSpares INTEGER NOT NULL DEFAULT 0, "
                           "SwitchPorts INTEGER NOT NULL DEFAULT 8, SwitchBudgetW REAL NOT NULL DEFAULT 120);"
                           "CREATE TABLE ProjectGroup (_id INTEGER PRIMARY KEY AUTOINCREMENT, ProjectId INTEGER NOT "
                           "NULL, ModelNO TEXT NOT NULL, ProductName TEXT NOT NULL, ProductClass TEXT NOT NULL DEFAULT "
                           "'', Quantity INTEGER NOT NULL, BitRate REAL, MegabytesPerDay REAL, MaxW REAL, PoE INTEGER "
                           "NOT NULL DEFAULT 0, InCatalogue INTEGER NOT NULL DEFAULT 1);"
                           "CREATE TABLE GroupSetting (GroupId INTEGER NOT NULL, Item INTEGER NOT NULL, Name TEXT NOT "
                           "NULL, Value, PRIMARY KEY (GroupId, Item));"
                           "INSERT INTO Project (Name, Created, Changed, Raid) VALUES ('Harbour depot', 1, 1, 5);"
                           "INSERT INTO ProjectGroup (ProjectId, ModelNO, ProductName, Quantity) "
                           "VALUES (1, 'D-100', 'Car park dome', 8);"),
                  0);
        if (*extra) ASSERT_EQ(old.exec(extra), 0);
    };
    fs::create_directories(docs());
    firstLayout(docs() / "projects.db", "");
    ASSERT_TRUE(projects.ensureOpen());
    const Project p = *projects.projectNamed("Harbour depot");
    EXPECT_EQ(p.raid, RaidLevel::Raid5);
    EXPECT_DOUBLE_EQ(p.fillPercent, 90);
    EXPECT_EQ(p.uplinkPorts, 1);
    EXPECT_EQ(p.switchStandard, PoeStandard::At);
    const std::vector<ProjectGroup> groups = projects.view(p.id)->groups;
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].quantity, 8);
    EXPECT_TRUE(groups[0].recordingSet);
    // Saving shows that the migrated table also takes writes to the new fields, not only reads.
    EXPECT_TRUE(projects.updateProject(p).ok());

    // The last step cannot run on this file: the first ones are undone with it.
    const fs::path odd = root / "odd.db";
    // The column the migration wants to add is already there, and SQLite refuses a second one of
    // the same name.
    firstLayout(odd, "ALTER TABLE ProjectGroup ADD COLUMN RecordingSet INTEGER");
    // Opened through the store directly, so that the test sees the return code of open and the
    // version left behind.
    ProjectStore store;
    EXPECT_NE(store.open(odd.string()), 0);
    EXPECT_EQ(store.schemaVersion(), 0);
    int rc = 0;
    // FillPercent belongs to an earlier step. The query must fail, because that step was rolled
    // back together with the failing one and the column does not exist.
    store.database().query("SELECT FillPercent FROM Project", {}, &rc);
    EXPECT_NE(rc, 0);
}

}  // namespace
}  // namespace quellon
