// The site plans in projects.db: what is stored comes back after a restart, a camera stands on
// one plan at most, bad shapes and names are refused losing nothing, and an older projects.db is
// brought up to this version in one transaction.

#include <cmath>

#include "platform/Database.h"
#include "projects/ProjectFixture.h"
#include "projects/PlanStore.h"

namespace quellon {
namespace {

namespace fs = std::filesystem;

// Drives PlanStore against a real projects.db and reads back what it wrote. A test usually makes a
// project with groups, opens a store on the project database, creates a plan, and then places
// cameras and shapes on it, in that order because each refers to the one before. The projects
// object, the app and the root folder come from the base fixture and are shared by the helpers
// here. The numbers passed last to the writing calls are times, small and rising, so that a test
// can tell which change came last. The migration tests instead write an old file by hand before
// anything opens it.
class PlanStoreTest : public test::ProjectFixture {
protected:
    fs::path docs() const { return root / "documents"; }

    // The database has to be open before a PlanStore is built on it. EXPECT is used because the
    // ASSERT macros return without a value and so cannot stand in a function that returns one.
    PlanStore store() {
        EXPECT_TRUE(projects.ensureOpen());
        return PlanStore(projects.database());
    }

    // Sizes are given in metres and stored in plan units: the 40 m yard below becomes 4000 units
    // wide, as one unit is 0.01 m. The picture is left unset, which is what makes the record a
    // grid plan.
    static PlanRecord grid(long long projectId, const char* name, double widthM, double heightM) {
        PlanRecord p;
        p.projectId = projectId;
        p.name = name;
        p.width = widthM / kGridMetresPerUnit;
        p.height = heightM / kGridMetresPerUnit;
        p.metresPerUnit = kGridMetresPerUnit;
        return p;
    }
};

TEST_F(PlanStoreTest, EverythingOnAPlanIsFoundAgainAfterARestart) {
    const long long projectId = makeProject("Harbour depot", sampleGroups());
    const std::vector<ProjectGroup> groups = projects.view(projectId)->groups;
    PlanStore plans = store();

    PlanRecord picture;
    picture.projectId = projectId;
    // The blanks around the name are deliberate: the store trims them, and the name is compared
    // without them after the restart.
    picture.name = "  Ground floor ";
    picture.picture = "plan-0123456789abcdef.png";
    picture.width = 3000;
    picture.height = 2000;
    // The line is 1000 units long and stands for 10 m, which gives the 0.01 metres per unit set
    // below.
    picture.scaleLine = ScaleLine{{100, 200}, {1100, 200}, 10};
    picture.metresPerUnit = 0.01;
    const StoreOutcome made = plans.createPlan(picture, 1000);
    ASSERT_TRUE(made.ok()) << made.problem;
    ASSERT_TRUE(plans.createPlan(grid(projectId, "Yard", 40, 25), 1001).ok());

    // The two cameras differ in whether an aim distance is set, so both a value and its absence
    // have to survive storing.
    PlacedCamera dome{groups[0].id, 3, made.id, {250.5, 300.25}, 135, CameraMounting{4.5, 1.6, 25}, 12.5};
    PlacedCamera bullet{groups[1].id, 1, made.id, {10, 20}, 270, CameraMounting{3, 1.5, 10}, std::nullopt};
    ASSERT_TRUE(plans.placeCamera(dome, 1002).ok());
    ASSERT_TRUE(plans.placeCamera(bullet, 1003).ok());
    // Both shapes are saved with id 0 and both are found later, so 0 means a new shape and does
    // not overwrite an earlier one.
    PlanShape wall{0, made.id, ShapeKind::Wall, "", {{0, 0}, {500, 0}, {500, 400}}};
    PlanShape entrance{0, made.id, ShapeKind::Area, "Entrance", {{10, 10}, {90, 10}, {90, 60}, {10, 60}}};
    ASSERT_TRUE(plans.saveShape(wall, 1004).ok());
    ASSERT_TRUE(plans.saveShape(entrance, 1005).ok());
    const PlanContent before = *plans.content(made.id);
    EXPECT_EQ(projects.project(projectId)->changed, 1005);  // each change is the project's too

    // The old app is let go before another opens the same folder, so what is read below comes from
    // the file and not from memory. The store named plans was built on the earlier database, so
    // the test goes on with a new one.
    app.reset();
    app = test::makeApp(root, root / "resources");
    ASSERT_TRUE(app->DBController->initDB());
    ASSERT_TRUE(app->ProjectDataController->ensureOpen());
    PlanStore again(app->ProjectDataController->database());
    ASSERT_EQ(again.plans(projectId).size(), 2u);
    const PlanContent after = *again.content(made.id);
    EXPECT_EQ(after.plan.name, "Ground floor");
    EXPECT_EQ(after.plan.picture, "plan-0123456789abcdef.png");
    EXPECT_EQ(after.plan.width, 3000);
    ASSERT_TRUE(after.plan.scaleLine);
    EXPECT_EQ(after.plan.scaleLine->b, (PlanPoint{1100, 200}));
    EXPECT_EQ(after.plan.scaleLine->metres, 10);
    // Exact comparison is right here: SQLite keeps a REAL as the same 8-byte double, so nothing is
    // rounded on the way.
    EXPECT_EQ(after.plan.metresPerUnit, 0.01);
    ASSERT_EQ(after.cameras.size(), 2u);
    // The checks go by position, so they also hold the store to its order: the dome before the
    // bullet, the wall before the area, and the picture plan before the yard.
    const PlacedCamera& d = after.cameras[0];
    EXPECT_EQ(d.groupId, groups[0].id);
    EXPECT_EQ(d.number, 3);
    EXPECT_EQ(d.at, dome.at);
    EXPECT_EQ(d.headingDeg, 135);
    EXPECT_EQ(d.mounting.mountingHeight, 4.5);
    EXPECT_EQ(d.mounting.targetHeight, 1.6);
    EXPECT_EQ(d.mounting.tiltDeg, 25);
    EXPECT_EQ(d.aimDistance, 12.5);
    EXPECT_FALSE(after.cameras[1].aimDistance);
    ASSERT_EQ(after.shapes.size(), 2u);
    EXPECT_EQ(after.shapes[0].kind, ShapeKind::Wall);
    EXPECT_EQ(after.shapes[0].points, wall.points);
    EXPECT_EQ(after.shapes[1].kind, ShapeKind::Area);
    EXPECT_EQ(after.shapes[1].name, "Entrance");
    EXPECT_EQ(after.shapes[1].points, entrance.points);
    const PlanRecord yard = again.plans(projectId)[1];
    EXPECT_TRUE(yard.isGrid());
    EXPECT_EQ(yard.width, 4000);
    EXPECT_EQ(before.cameras.size(), after.cameras.size());
}

// A camera placed on a second plan leaves the first; a removed group's cameras leave every plan;
// a removed plan takes its cameras, walls and areas with it and names its picture.
TEST_F(PlanStoreTest, ACameraStandsOnOnePlanAtMost) {
    const long long projectId = makeProject("Harbour depot", sampleGroups());
    const std::vector<ProjectGroup> groups = projects.view(projectId)->groups;
    PlanStore plans = store();
    PlanRecord withPicture = grid(projectId, "Ground floor", 30, 20);
    const long long first = plans.createPlan(withPicture, 1).id;
    const long long second = plans.createPlan(grid(projectId, "Yard", 30, 20), 1).id;
    PlacedCamera camera{groups[0].id, 1, first, {100, 100}, 0, {}, std::nullopt};
    ASSERT_TRUE(plans.placeCamera(camera, 2).ok());
    // Group and number say which camera it is. Placing the same pair with another plan therefore
    // moves it, and one placement is left rather than two.
    camera.planId = second;
    ASSERT_TRUE(plans.placeCamera(camera, 3).ok());
    EXPECT_TRUE(plans.content(first)->cameras.empty());
    EXPECT_EQ(plans.content(second)->cameras.size(), 1u);
    ASSERT_EQ(plans.placedCameras(projectId).size(), 1u);

    // Uses another group than the camera above, so that removing the group empties the first plan
    // without touching the second.
    ASSERT_TRUE(plans.placeCamera({groups[2].id, 1, first, {5, 5}, 0, {}, std::nullopt}, 4).ok());
    ASSERT_TRUE(projects.removeGroup(groups[2].id).ok());
    EXPECT_TRUE(plans.content(first)->cameras.empty());

    // Gives the second plan a shape with two points, so its removal has rows to take along in the
    // point table as well.
    ASSERT_TRUE(plans.saveShape({0, second, ShapeKind::Wall, "", {{0, 0}, {10, 0}}}, 5).ok());
    // Starts with a text no plan has as its picture, so a removePlan that never writes to the
    // argument is noticed.
    std::string picture = "unset";
    ASSERT_TRUE(plans.removePlan(second, 6, &picture).ok());
    EXPECT_EQ(picture, "");
    EXPECT_FALSE(plans.content(second));
    EXPECT_TRUE(plans.placedCameras(projectId).empty());
    // Asks the table directly, because a removed plan can no longer be read through the store. The
    // wall's two points were the only ones in this database, so any row left over is an orphan.
    EXPECT_EQ(projects.database().query("SELECT count(*) AS n FROM PlanShapePoint").front().get("n").toInteger(), 0);

    // A group of another project cannot stand on this project's plan.
    const long long other = makeProject("Car park", sampleGroups());
    // Both the group and the plan exist, each in its own project, so the placement can only be
    // refused by comparing their projects.
    const long long otherGroup = projects.view(other)->groups[0].id;
    EXPECT_FALSE(plans.placeCamera({otherGroup, 1, first, {5, 5}, 0, {}, std::nullopt}, 7).ok());
}

TEST_F(PlanStoreTest, BadNamesShapesAndPlacementsAreRefusedWithAMessage) {
    const long long projectId = makeProject("Harbour depot", sampleGroups());
    const long long groupId = projects.view(projectId)->groups[0].id;
    PlanStore plans = store();
    const long long planId = plans.createPlan(grid(projectId, "Ground floor", 30, 20), 1).id;
    ASSERT_TRUE(plans.saveShape({0, planId, ShapeKind::Wall, "", {{0, 0}, {10, 0}}}, 2).ok());
    // Taken after one good wall is saved, as the state that all the refused calls below must leave
    // alone.
    const PlanContent kept = *plans.content(planId);

    const std::string longName(101, 'x');
    for (const PlanRecord& bad : {grid(projectId, "  ", 30, 20), grid(projectId, longName.c_str(), 30, 20)})
        EXPECT_FALSE(plans.createPlan(bad, 3).ok());
    // Only one project exists in this database, so an id 100 higher belongs to none.
    EXPECT_FALSE(plans.createPlan(grid(projectId + 100, "Nowhere", 30, 20), 3).ok());
    // The crossing area runs (0,0), (4,4), (4,0), (0,4): its first and third sides meet at (2,2).
    // The two-point area shows that a wall may have two points but an area needs more.
    struct Shape {
        const char* what;
        PlanShape shape;
    } shapes[] = {
        {"a wall of one point", {0, planId, ShapeKind::Wall, "", {{3, 3}}}},
        {"an area of two points", {0, planId, ShapeKind::Area, "Gate", {{0, 0}, {10, 0}}}},
        {"an area crossing itself", {0, planId, ShapeKind::Area, "Gate", {{0, 0}, {4, 4}, {4, 0}, {0, 4}}}},
        {"an area without a name", {0, planId, ShapeKind::Area, " ", {{0, 0}, {4, 0}, {4, 4}}}},
        {"a point that is not a number", {0, planId, ShapeKind::Wall, "", {{0, 0}, {NAN, 1}}}},
    };
    for (const Shape& s : shapes) {
        // A refusal must also carry a message, so both the outcome and its text are checked, with
        // the case named on failure.
        const StoreOutcome outcome = plans.saveShape(s.shape, 3);
        EXPECT_FALSE(outcome.ok()) << s.what;
        EXPECT_FALSE(outcome.problem.empty()) << s.what;
    }
    PlacedCamera low{groupId, 1, planId, {1, 1}, 0, CameraMounting{1, 1.6, 10}, std::nullopt};  // under the target
    // The default mounting is accepted elsewhere in these tests, so the number 0 is what gets this
    // one refused: cameras count from 1.
    PlacedCamera unnumbered{groupId, 0, planId, {1, 1}, 0, {}, std::nullopt};
    PlacedCamera tilted{groupId, 1, planId, {1, 1}, 0, CameraMounting{3, 1.6, 120}, std::nullopt};
    for (const PlacedCamera& c : {low, unnumbered, tilted}) EXPECT_FALSE(plans.placeCamera(c, 3).ok());
    const PlanContent after = *plans.content(planId);
    EXPECT_EQ(after.shapes.size(), kept.shapes.size());
    EXPECT_TRUE(after.cameras.empty());
    // The refused calls came with time 3. The plan's time must not move either, or a failed edit
    // would look like a change.
    EXPECT_EQ(after.plan.changed, kept.plan.changed);
}

// Undo puts a plan back as a snapshot holds it: the scale, cameras, walls and areas.
TEST_F(PlanStoreTest, ReplacingTheContentPutsThePlanBack) {
    const long long projectId = makeProject("Harbour depot", sampleGroups());
    const long long groupId = projects.view(projectId)->groups[0].id;
    PlanStore plans = store();
    PlanRecord picture = grid(projectId, "Ground floor", 30, 20);
    picture.picture = "plan-00000000000000aa.png";
    // grid() sets a scale. Clearing it gives a plan whose scale is not known yet, so the undo has
    // to bring back an absent value and not just another number.
    picture.metresPerUnit.reset();
    const long long planId = plans.createPlan(picture, 1).id;
    ASSERT_TRUE(plans.saveShape({0, planId, ShapeKind::Wall, "", {{0, 0}, {10, 0}}}, 2).ok());
    ASSERT_TRUE(plans.placeCamera({groupId, 2, planId, {1, 1}, 90, {}, std::nullopt}, 3).ok());
    const PlanContent snapshot = *plans.content(planId);

    // A copy of the snapshot with only the scale changed. The edits that follow touch each kind of
    // content: the scale is set, the wall removed, the camera taken off and an area added.
    PlanRecord scaled = snapshot.plan;
    scaled.metresPerUnit = 0.02;
    ASSERT_TRUE(plans.updatePlan(scaled, 4).ok());
    ASSERT_TRUE(plans.removeShape(snapshot.shapes[0].id, 5).ok());
    ASSERT_TRUE(plans.unplaceCamera(groupId, 2, 6).ok());
    ASSERT_TRUE(plans.saveShape({0, planId, ShapeKind::Area, "Entrance", {{0, 0}, {4, 0}, {4, 4}}}, 7).ok());

    // Restoring works in both directions: what was removed returns, and the area added after the
    // snapshot goes, which is why exactly one shape is expected.
    ASSERT_TRUE(plans.replaceContent(snapshot, 8).ok());
    const PlanContent back = *plans.content(planId);
    EXPECT_FALSE(back.plan.metresPerUnit);
    ASSERT_EQ(back.shapes.size(), 1u);
    // The wall comes back under its old id and not as a new shape, so an id remembered from before
    // the undo still finds it.
    EXPECT_EQ(back.shapes[0].id, snapshot.shapes[0].id);
    EXPECT_EQ(back.shapes[0].points, snapshot.shapes[0].points);
    ASSERT_EQ(back.cameras.size(), 1u);
    EXPECT_EQ(back.cameras[0].headingDeg, 90);
}

// The tables the first release wrote, with no version: what an older projects.db holds.
constexpr const char* kFirstReleaseSchema =
    "CREATE TABLE Project (_id INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT NOT NULL UNIQUE COLLATE NOCASE,"
    " Customer TEXT NOT NULL DEFAULT '', Site TEXT NOT NULL DEFAULT '', PreparedBy TEXT NOT NULL DEFAULT '',"
    " Notes TEXT NOT NULL DEFAULT '', Created INTEGER NOT NULL, Changed INTEGER NOT NULL,"
    " RetentionDays INTEGER NOT NULL DEFAULT 30, Raid INTEGER NOT NULL DEFAULT 0, DiskTB REAL NOT NULL DEFAULT 4,"
    " HotSpares INTEGER NOT NULL DEFAULT 0, SwitchPorts INTEGER NOT NULL DEFAULT 8,"
    " SwitchBudgetW REAL NOT NULL DEFAULT 120);"
    "CREATE TABLE ProjectGroup (_id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " ProjectId INTEGER NOT NULL REFERENCES Project(_id) ON DELETE CASCADE, ModelNO TEXT NOT NULL,"
    " ProductName TEXT NOT NULL, ProductClass TEXT NOT NULL DEFAULT '', Quantity INTEGER NOT NULL CHECK (Quantity > 0),"
    " BitRate REAL, MegabytesPerDay REAL, MaxW REAL, PoE INTEGER NOT NULL DEFAULT 0,"
    " InCatalogue INTEGER NOT NULL DEFAULT 1);"
    "CREATE INDEX ProjectGroupByProject ON ProjectGroup (ProjectId);"
    "CREATE TABLE GroupSetting (GroupId INTEGER NOT NULL REFERENCES ProjectGroup(_id) ON DELETE CASCADE,"
    " Item INTEGER NOT NULL, Name TEXT NOT NULL, Value, PRIMARY KEY (GroupId, Item));"
    "INSERT INTO Project (Name, Customer, Created, Changed) VALUES ('Harbour depot', 'Port authority', 10, 20);"
    "INSERT INTO ProjectGroup (ProjectId, ModelNO, ProductName, Quantity) VALUES (1, 'D-100', 'Car park dome', 8);"
    "INSERT INTO GroupSetting (GroupId, Item, Name, Value) VALUES (1, 1, 'H.264', 23);";

// Opens the file through a store of its own, read-only, so that looking at the version does not
// bring the file up to date. An open that succeeds returns 0.
int fileVersion(const fs::path& file) {
    ProjectStore store;
    EXPECT_EQ(store.open(file.string(), Database::OpenMode::ReadOnly), 0);
    return store.schemaVersion();
}

// sqlite_master is SQLite's own list of what the file contains. The name is bound as a parameter,
// not pasted into the statement.
bool hasTable(Database& db, const char* name) {
    return !db.query("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?", {name}).empty();
}

TEST_F(PlanStoreTest, AnOlderFileIsBroughtUpToThisVersionKeepingItsProjects) {
    // SQLite creates a missing database file but not the folder around it, so the folder has to
    // come first.
    fs::create_directories(docs());
    {
        // The block ends the life of this handle before the file is opened again by the code under
        // test.
        Database old;
        ASSERT_EQ(old.open((docs() / "projects.db").string()), 0);
        ASSERT_EQ(old.exec(kFirstReleaseSchema), 0);
    }
    // The old schema never sets user_version, and SQLite reports 0 for a file where it was not
    // set. This confirms the starting point before the upgrade.
    ASSERT_EQ(fileVersion(docs() / "projects.db"), 0);
    ASSERT_TRUE(projects.ensureOpen());
    // Read through a second handle, so the new version has really been committed to the file. At
    // least 2 is asked for, not exactly 2, so later schema steps do not break the test.
    EXPECT_GE(fileVersion(docs() / "projects.db"), 2);
    for (const char* table : {"Plan", "PlanCamera", "PlanShape", "PlanShapePoint"})
        EXPECT_TRUE(hasTable(projects.database(), table)) << table;
    const std::optional<Project> kept = projects.projectNamed("Harbour depot");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->customer, "Port authority");
    // at(0) throws if the group was lost in the upgrade, where plain indexing would read past the
    // end.
    EXPECT_EQ(projects.view(kept->id)->groups.at(0).quantity, 8);
    PlanStore plans(projects.database());
    EXPECT_TRUE(plans.plans(kept->id).empty());
    // Writes to the new tables as well: a plan can be attached to a project that existed before
    // they did.
    EXPECT_TRUE(plans.createPlan(grid(kept->id, "Ground floor", 30, 20), 30).ok());
}

// A step that fails (here: the file has a table of the plan's name already, of another shape)
// leaves the file exactly as it was, at its old version.
TEST_F(PlanStoreTest, AMigrationThatFailsChangesNothing) {
    fs::create_directories(docs());
    {
        Database old;
        ASSERT_EQ(old.open((docs() / "projects.db").string()), 0);
        ASSERT_EQ(old.exec(kFirstReleaseSchema), 0);
        // The file starts at version 1, not the default 0, so the check below can tell a kept
        // version from one that was never set. Creating a table named Plan must now fail.
        ASSERT_EQ(old.exec("CREATE TABLE Plan (Something TEXT); PRAGMA user_version = 1"), 0);
    }
    const std::optional<std::string> before = readFile(docs() / "projects.db");
    ProjectStore store;
    // Opened for writing, as only then is the upgrade tried; any result other than 0 is a failure.
    EXPECT_NE(store.open((docs() / "projects.db").string(), Database::OpenMode::ReadWrite), 0);
    EXPECT_EQ(store.schemaVersion(), 1);
    // The Plan table exists from the start and proves nothing, so the test asks for another table
    // of the same upgrade, which would show a step left half done.
    EXPECT_FALSE(hasTable(store.database(), "PlanCamera"));
    // The store lets go of the file before its bytes are compared, so the comparison sees the file
    // as it is left on disk.
    store.close();
    // Compares the whole file byte for byte, which also catches changes that no table or version
    // number would show.
    EXPECT_EQ(readFile(docs() / "projects.db"), before);
}

}  // namespace
}  // namespace quellon
