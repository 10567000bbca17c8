// The project file: a project saved as a .quellon file and imported again gives the same report;
// an import keeps a model the catalogue lacks as "no longer in the catalogue", computes every
// figure afresh and gives a taken name a number; and the hostile files are refused, each with a
// message naming what is wrong, projects.db byte for byte as it was.

#include <fstream>
#include <regex>
#include <sstream>

#include "calculators/GroundFootprint.h"
#include "app/ExportCommand.h"
#include "export/ExportRun.h"
#include "app/ImportCommand.h"
#include "platform/JsonSchema.h"
#include "projects/ProjectFile.h"
#include "projects/ProjectFixture.h"
#include "projects/ProjectTables.h"
#include "projects/PlanPictures.h"
#include "projects/PlanStore.h"

namespace quellon {
namespace {

namespace fs = std::filesystem;

using test::slurp;

void spill(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

class ProjectFileTest : public test::ProjectFixture {
protected:
    void SetUp() override {
        ProjectFixture::SetUp();
        camera("C-500", "港口全景網路攝影機", 74);
        video("C-500", 23, 204, 300);
        sql("INSERT INTO ProductPower (ModelNO, DC, AC, PoE, MaxW) VALUES ('C-500', 12, 0, 'true', 4)");
        std::vector<ProjectGroup> groups = sampleGroups();
        ProjectGroup panorama = group("C-500", "港口全景網路攝影機", 2);
        panorama.settings.bandwidth.Resolution = {"1280x1024", 204};
        panorama.settings.bandwidth.FrameRate = {"30", 300};
        panorama.settings.lens = LensData{};
        panorama.settings.lens->Distance = {"12.5", 12.5};
        panorama.settings.lens->FocalLength = {"4", 4};
        groups[1].recordingSet = false;  // still the calculator's starting recording settings
        groups.push_back(panorama);
        projectId = makeProject("Harbour depot", groups);
        Project p = *projects.projectNamed("Harbour depot");
        p.customer = "Port authority";
        p.notes = "Gate \"north\", quay 4\nSecond line";
        p.retentionDays = 45;
        p.switchBudgetW = 130.5;
        p.fillPercent = 80;
        p.uplinkPorts = 2;
        p.switchStandard = PoeStandard::Bt3;
        ASSERT_TRUE(projects.updateProject(p).ok());
        addPlans();
    }

    // A photo plan with two cameras, a wall and an area, and a grid plan with one camera.
    void addPlans() {
        const std::vector<ProjectGroup> groups = projects.view(projectId)->groups;
        PlanStore plans(projects.database());
        const PlanPictures::Taken photo =
            PlanPictures(app->files).importBytes(slurp(test::sourceDir() / "tests/siteplan/pictures/photo.jpg"));
        ASSERT_TRUE(photo.ok()) << photo.problem;
        PlanRecord ground;
        ground.projectId = projectId;
        ground.name = "Ground floor";
        ground.picture = photo.name;
        ground.width = photo.width;
        ground.height = photo.height;
        ground.scaleLine = ScaleLine{{10, 20}, {110, 20}, 5};
        ground.metresPerUnit = 0.05;
        const StoreOutcome made = plans.createPlan(ground, 1000);
        ASSERT_TRUE(made.ok()) << made.problem;
        PlanRecord yard;
        yard.projectId = projectId;
        yard.name = "Yard";
        yard.width = 4000;
        yard.height = 2500;
        yard.metresPerUnit = kGridMetresPerUnit;
        const StoreOutcome grid = plans.createPlan(yard, 1001);
        ASSERT_TRUE(grid.ok()) << grid.problem;
        for (const PlacedCamera& camera :
             {PlacedCamera{groups[0].id, 3, made.id, {25.5, 30.25}, 135, CameraMounting{4.5, 1.6, 25}, 12.5},
              PlacedCamera{groups[1].id, 1, made.id, {10, 20}, 270, CameraMounting{3, 1.5, 10}, std::nullopt},
              PlacedCamera{groups[3].id, 2, grid.id, {2000, 1000}, 90, CameraMounting{6, 1.6, 15}, std::nullopt}})
            ASSERT_TRUE(plans.placeCamera(camera, 1002).ok());
        ASSERT_TRUE(plans.saveShape(PlanShape{0, made.id, ShapeKind::Wall, "", {{0, 0}, {50, 0}, {50, 40}}}, 1003).ok());
        ASSERT_TRUE(
            plans.saveShape(PlanShape{0, made.id, ShapeKind::Area, "Entrance", {{1, 1}, {9, 1}, {9, 6}, {1, 6}}}, 1004).ok());
    }
    // The pictures in the documents folder's plans/.
    size_t planPictures() {
        size_t count = 0;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(root / "documents" / PlanPictures::kFolder, ec))
            count += PlanPictures::isPictureName(entry.path().filename().string());
        return count;
    }

    Directories dirs() { return test::testDirectories(root.path(), root / "resources"); }

    // `quellon export project NAME --out FILE` (the format from FILE's ending); the exit status.
    int exportTo(const fs::path& out, const std::string& name) {
        ExportRequest request;
        request.subject = ExportRequest::Subject::Project;
        request.project = name;
        return test::exportInto(std::move(request), out, root.path(), lastError);
    }
    int importFrom(const fs::path& file) {
        ImportRequest request{file.string(), dirs()};
        std::ostringstream said, complained;
        const int status = runImport(request, said, complained);
        lastSaid = said.str();
        lastError = complained.str();
        return status;
    }
    // The report's text, without its dates and with the project's name as the first project's.
    std::string reportText(const std::string& name) {
        const fs::path pdf = root / (name + ".pdf");
        EXPECT_EQ(exportTo(pdf, name), 0) << lastError;
        const fs::path log = root / "pdftotext.log";
        EXPECT_EQ(test::runProgram({"/usr/bin/pdftotext", "-enc", "UTF-8", pdf.string(), "-"}, log), 0);
        std::string text = slurp(log);
        text = std::regex_replace(text, std::regex(R"(\d{4}-\d{2}-\d{2}( \d{2}:\d{2})?)"), "DATE");
        for (size_t at; (at = text.find(name)) != std::string::npos;) text.replace(at, name.size(), "NAME");
        return text;
    }
    ProjectFileContent content() { return *projects.fileContent(projectId); }

    long long projectId = 0;
    std::string lastSaid, lastError;
};

// Desktop → file → desktop: the imported project's report reads as the original's, and the file
// the export wrote matches the schema.
TEST_F(ProjectFileTest, AProjectSavedAndImportedGivesTheSameReport) {
    const fs::path file = root / "Harbour depot.quellon";
    ASSERT_EQ(exportTo(file, "Harbour depot"), 0) << lastError;
    ProjectFileRead read = readProjectFile(slurp(file));
    ASSERT_TRUE(read.content) << read.problem;

    ASSERT_EQ(importFrom(file), 0) << lastError;
    EXPECT_EQ(lastSaid, "quellon import: added the project \"Harbour depot (2)\" with 4 groups\n");
    const std::string original = reportText("Harbour depot");
    EXPECT_NE(original.find("港口全景網路攝影機"), std::string::npos);
    EXPECT_NE(original.find("Lens: "), std::string::npos);
    EXPECT_EQ(reportText("Harbour depot (2)"), original);

    // Every field and setting came across, not only what the report shows: the imported project
    // writes the same file, its new name and changed time aside.
    ProjectFileContent after = *projects.fileContent(projects.projectNamed("Harbour depot (2)")->id);
    const ProjectFileContent before = content();
    EXPECT_EQ(after.project.created, before.project.created);
    after.project.name = before.project.name;
    after.project.changed = before.project.changed;
    EXPECT_EQ(projectJson(after), projectJson(before));
    ASSERT_EQ(after.plans.size(), 2u);
    EXPECT_FALSE(after.plans[0].picture.empty());  // re-encoded when it was taken in; its size is in the JSON
    EXPECT_EQ(planPictures(), 2u);
}

// A duplicate takes the plans along — walls, areas, the cameras on the copy's own groups — each
// picture as a file of its own: deleting the original, and clearing the pictures no plan names
// as the plan screen does, leaves the copy whole.
TEST_F(ProjectFileTest, ADuplicateHasThePlansWithPicturesOfItsOwnAndOutlivesTheOriginal) {
    const ProjectFileContent before = content();
    const std::string originalPicture = PlanStore(projects.database()).plans(projectId).front().picture;
    const StoreOutcome copied = projects.duplicateProject(projectId, "Harbour depot (copy)");
    ASSERT_TRUE(copied.ok()) << copied.problem;
    EXPECT_EQ(planPictures(), 2u);
    ASSERT_TRUE(projects.deleteProject(projectId).ok());
    PlanStore plans(projects.database());
    PlanPictures(app->files).removeUnused(*plans.pictureNames());

    const std::vector<PlanRecord> copies = plans.plans(copied.id);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_NE(copies.front().picture, originalPicture);
    EXPECT_EQ(planPictures(), 1u);
    std::optional<ProjectFileContent> after = projects.fileContent(copied.id);
    ASSERT_TRUE(after) << "a plan of the copy lost its picture";
    after->project.name = before.project.name;
    after->project.created = before.project.created;
    after->project.changed = before.project.changed;
    EXPECT_EQ(projectJson(*after), projectJson(before));
}

// A plan whose picture is gone cannot be copied: the duplicate is refused with the plan's name,
// and neither a project nor a picture is left of it.
TEST_F(ProjectFileTest, ADuplicateOfAPlanWithoutItsPictureIsRefusedAndLeavesNothing) {
    const PlanRecord ground = PlanStore(projects.database()).plans(projectId).front();
    ASSERT_TRUE(PlanPictures(app->files).remove(ground.picture));
    const StoreOutcome copied = projects.duplicateProject(projectId, "Harbour depot (copy)");
    EXPECT_EQ(copied.problem.rfind("The picture of the plan \"Ground floor\" could not be copied: ", 0), 0u)
        << copied.problem;
    EXPECT_FALSE(projects.projectNamed("Harbour depot (copy)"));
    EXPECT_EQ(planPictures(), 0u);
}

// A lens group's mounting goes into the file and comes back; a file written before the mounting
// was kept (its lens without the three settings) is still taken, its camera at the target height
// with no tilt, the picture it had.
TEST_F(ProjectFileTest, ALensGroupsMountingComesBackAndAnOlderFileReadsUnmounted) {
    ProjectFileContent file = content();
    file.plans.clear();
    ASSERT_TRUE(file.groups.back().settings.lens);
    LensData& lens = *file.groups.back().settings.lens;
    lens.MountingHeight = {"5", 5};
    lens.TargetHeight = {"1.7", 1.7};
    lens.Tilt = {"12.5", 12.5};
    const std::string written = projectJson(file);
    ProjectFileRead read = readProjectJson(written);
    ASSERT_TRUE(read.content) << read.problem;
    const LensData& back = *read.content->groups.back().settings.lens;
    EXPECT_EQ(back.MountingHeight.value.toReal(), 5);
    EXPECT_EQ(back.TargetHeight.value.toReal(), 1.7);
    EXPECT_EQ(back.Tilt.value.toReal(), 12.5);

    std::string older = written;
    for (const char* key : {"mountingHeight", "targetHeight", "tilt"}) {
        const std::regex setting(std::string(",?\\s*\"") + key + "\":\\s*\\{[^}]*\\}");
        older = std::regex_replace(older, setting, "");
    }
    ASSERT_EQ(older.find("mountingHeight"), std::string::npos);
    read = readProjectJson(older);
    ASSERT_TRUE(read.content) << read.problem;
    const LensData& unmounted = *read.content->groups.back().settings.lens;
    EXPECT_EQ(unmounted.TargetHeight.value.toReal(), kDefaultTargetHeight);
    EXPECT_EQ(unmounted.MountingHeight.value.toReal(), kDefaultTargetHeight);
    EXPECT_EQ(unmounted.Tilt.value.toReal(), 0);
    EXPECT_EQ(unmounted.Distance.value.toReal(), 12.5);
}

TEST_F(ProjectFileTest, AnImportComputesEveryFigureAndKeepsAModelTheCatalogueLacks) {
    ProjectFileContent file = content();
    const GroupFigures computed = projects.view(projectId)->groups[0].figures;
    file.groups.resize(2);
    file.plans.clear();
    file.groups[0].figures = GroupFigures{999.0, 999.0, 999.0, PoeSupport::No};  // not what the settings give
    file.groups[1].modelNo = "Z-999";
    file.groups[1].productName = "Discontinued bullet";
    ProjectFileRead read = readProjectJson(projectJson(file));
    ASSERT_TRUE(read.content) << read.problem;
    StoreOutcome added = projects.importProject(*read.content);
    ASSERT_TRUE(added.ok()) << added.problem;

    const ProjectView view = *projects.view(added.id);
    ASSERT_EQ(view.groups.size(), 2u);
    EXPECT_EQ(view.groups[0].figures.bitRate, computed.bitRate);
    EXPECT_EQ(view.groups[0].figures.maxW, computed.maxW);
    EXPECT_FALSE(view.groups[1].inCatalogue);
    EXPECT_EQ(groupProductText(view.groups[1]), "Discontinued bullet (no longer in the catalogue)");
    EXPECT_FALSE(view.groups[1].figures.bitRate.has_value());
}

TEST_F(ProjectFileTest, ATakenNameGetsTheNextFreeNumberWithinTheNameLimit) {
    ProjectFileContent withoutPlans = content();
    withoutPlans.plans.clear();
    const std::string json = projectJson(withoutPlans);
    for (const char* expected : {"Harbour depot (2)", "Harbour depot (3)"}) {
        StoreOutcome added = projects.importProject(*readProjectJson(json).content);
        ASSERT_TRUE(added.ok()) << added.problem;
        EXPECT_EQ(projects.project(added.id)->name, expected);
    }
    // A name of 100 characters (the last one two bytes long) gives up its end for the number.
    ProjectFileContent longName = withoutPlans;
    longName.project.name = std::string(99, 'a') + "é";
    ASSERT_TRUE(projects.createProject(longName.project.name).ok());
    StoreOutcome added = projects.importProject(*readProjectJson(projectJson(longName)).content);
    ASSERT_TRUE(added.ok()) << added.problem;
    EXPECT_EQ(projects.project(added.id)->name, std::string(96, 'a') + " (2)");
}

// What a double-clicked file does: the desktop starts the app with it, and once the selector
// shows the app asks before it adds the project.
TEST_F(ProjectFileTest, TheAppStartedWithAFileAsksAndAddsItsProject) {
    const fs::path file = root / "Harbour depot.quellon";
    ASSERT_EQ(exportTo(file, "Harbour depot"), 0) << lastError;
    const fs::path script = root / "open.script";
    std::ofstream(script) << "wait idle\n"
                             "expect-alert \"Add the project \\\"Harbour depot\\\" with 4 groups from Harbour depot.quellon\"\n"
                             "answer \"Add\"\n"
                             "wait idle\n"
                             "expect \"Harbour depot (2)\"\n"
                             "expect \"Cameras\"\n";
    const Directories folders = dirs();
    const fs::path log = root / "app.log";
    app.reset();  // the started app is the folder's only one
    EXPECT_EQ(test::runProgram({(test::binaryDir() / "quellon").string(), "--headless", "--documents",
                                folders.documents.string(), "--resources", folders.resource.string(), "--temp",
                                folders.temporary.string(), "--script", script.string(), file.string()},
                               log),
              0)
        << slurp(log);
}

// Each hostile file is refused with what is wrong with it, and projects.db is not touched.
TEST_F(ProjectFileTest, HostileFilesAreRefusedAndLeaveProjectsDbAsItWas) {
    const fs::path folder = root / "hostile";
    fs::create_directories(folder);
    spill(root / "valid.json", projectJson(content()));
    ASSERT_EQ(test::runProgram({"/usr/bin/python3", (test::sourceDir() / "tests/projects/hostile-project-files.py").string(),
                                (root / "valid.json").string(), folder.string()},
                               root / "python.log"),
              0)
        << slurp(root / "python.log");
    struct Case {
        const char* file;
        const char* message;
    };
    const Case cases[] = {
        {"not-a-zip.quellon", "it is not a ZIP archive"},
        {"parent-entry.quellon", "the entry \"../evil.sh\" points outside the archive"},
        {"nested-parent-entry.quellon", "the entry \"plans/../../evil.sh\" points outside the archive"},
        {"absolute-entry.quellon", "the entry \"/etc/evil.conf\" has an absolute path"},
        {"link-entry.quellon", "the entry \"plans/link.png\" is a symbolic link"},
        {"duplicate-entry.quellon", "the archive holds \"project.json\" twice"},
        {"too-many-entries.quellon", "the archive has 1001 entries (at most 1000)"},
        {"declared-huge.quellon", "the archive declares 3000 MB unpacked (at most 200 MB)"},
        {"bomb.quellon", "the entry \"plans/zeros.bin\" is packed more than 100 : 1 (a ZIP bomb)"},
        {"no-project-json.quellon", "the archive holds no project.json"},
        {"not-json.quellon", "project.json is not JSON"},
        {"too-deep.quellon", "project.json is nested deeper than 64 levels"},
        {"too-large-json.quellon", "project.json is larger than 10 MB"},
        {"other-format.quellon", "project.json is not a Quellon project (its \"format\" is not \"quellon-project\")"},
        {"newer-version.quellon", "the file was written by a newer Quellon (project file version 2; this version reads 1)"},
        {"schema-quantity.quellon", "does not match the project file's schema: /groups/0/quantity: is 0, less than 1"},
        {"schema-missing.quellon", "schema: /groups/0/bandwidth: has no \"codec\""},
        {"schema-unknown-field.quellon", "schema: /groups/0: has a field \"bitRate\" that this version does not know"},
        {"plan-picture-missing.quellon", "the archive holds no plans/1.jpg"},
        {"plan-picture-not-a-picture.quellon", "The picture of the plan \"Ground floor\" cannot be used: "},
        {"plan-camera-of-no-group.quellon",
         "the plan \"Ground floor\" places camera 3 of group 9, which the file does not have"},
    };
    projects.close();  // every change on the file itself
    const fs::path db = root / "documents" / ProjectStore::kFileName;
    const std::string before = slurp(db);
    ASSERT_FALSE(before.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(importFrom(folder / c.file), 1);
        EXPECT_NE(lastError.find(std::string(c.file) + " cannot be "), std::string::npos) << lastError;
        EXPECT_NE(lastError.find(c.message), std::string::npos) << lastError;
        EXPECT_EQ(slurp(db), before);
        EXPECT_EQ(planPictures(), 1u) << "no picture of a refused file is kept";
    }
    EXPECT_EQ(importFrom(folder / "missing.quellon"), 1);
    EXPECT_NE(lastError.find("No such file or directory"), std::string::npos) << lastError;
    EXPECT_EQ(importFrom(folder), 1);
    EXPECT_NE(lastError.find("it is not a regular file"), std::string::npos) << lastError;
    EXPECT_EQ(slurp(db), before);
}

// The validator against small schemas: each keyword's refusal, and a schema using a keyword it
// does not know refused when it is read.
TEST(JsonSchemaTest, EachKeywordRefusesWhatItShould) {
    const char* schemaText = R"({
        "$defs": {"count": {"type": "integer", "minimum": 1, "maximum": 9}},
        "type": "object", "required": ["name"], "additionalProperties": false,
        "properties": {
            "name": {"type": "string", "minLength": 2, "maxLength": 3},
            "kind": {"enum": ["a", "b"]},
            "fixed": {"const": 7},
            "count": {"$ref": "#/$defs/count"},
            "ratio": {"type": "number", "exclusiveMinimum": 0},
            "value": {"type": ["number", "string", "null"]},
            "list": {"type": "array", "maxItems": 2, "items": {"type": "boolean"}}
        }})";
    std::string problem;
    std::optional<JsonSchema> schema = JsonSchema::parse(schemaText, &problem);
    ASSERT_TRUE(schema) << problem;
    struct Case {
        const char* document;
        const char* expected;  // empty: it matches
    };
    const Case cases[] = {
        {R"({"name": "ab", "count": 3, "ratio": 0.5, "value": null, "list": [true]})", ""},
        {R"({"name": "漢字"})", ""},  // two characters, six bytes
        {R"({"name": "ab", "count": 2.0})", ""},
        {R"({"name": "a"})", "/name: has fewer than 2 characters"},
        {R"({"name": "abcd"})", "/name: has more than 3 characters"},
        {R"({"count": 1})", "the top level: has no \"name\""},
        {R"({"name": "ab", "other": 1})", "the top level: has a field \"other\" that this version does not know"},
        {R"({"name": "ab", "kind": "c"})", "/kind: \"c\" is not one of [\"a\",\"b\"]"},
        {R"({"name": "ab", "fixed": 8})", "/fixed: is 8, not 7"},
        {R"({"name": "ab", "count": 0})", "/count: is 0, less than 1"},
        {R"({"name": "ab", "count": 10})", "/count: is 10, more than 9"},
        {R"({"name": "ab", "count": 1.5})", "/count: is a number, not integer"},
        {R"({"name": "ab", "ratio": 0})", "/ratio: is 0, not more than 0"},
        {R"({"name": "ab", "value": true})", "/value: is true or false, not number or string or null"},
        {R"({"name": "ab", "list": [true, 1]})", "/list/1: is an integer, not boolean"},
        {R"({"name": "ab", "list": [true, true, false]})", "/list: has more than 2 items"},
        {R"([1])", "the top level: is an array, not object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        EXPECT_EQ(schema->check(nlohmann::json::parse(c.document)), c.expected);
    }
    EXPECT_FALSE(JsonSchema::parse(R"({"properties": {"a": {"pattern": "x"}}})", &problem));
    EXPECT_EQ(problem, "the schema uses \"pattern\" at #/properties/a, which is not supported");
    // The project file's own schema is one it reads.
    EXPECT_TRUE(JsonSchema::parse(projectFileSchema(), &problem)) << problem;
}

}  // namespace
}  // namespace quellon
