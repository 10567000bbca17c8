// Projects on the running app: groups added from the three result screens to a new and to an
// existing project, a quantity edited, a group removed, the project renamed, the totals on the
// project screen following each change, and all of it found again after a restart.

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "DatabaseLockHolder.h"
#include "ShellSupport.h"
#include "calculators/CalculatorScreenSupport.h"
#include "export/ProjectExport.h"
#include "projects/AddToProject.h"
#include "projects/ProjectDataController.h"
#include "projects/ProjectFile.h"
#include "projects/ProjectFileOpener.h"
#include "projects/ProjectListViewController.h"
#include "projects/ProjectTables.h"
#include "projects/ProjectViewController.h"
#include "platform/FallbackFont.h"
#include "ui/Toast.h"

namespace quellon {
namespace {

class ProjectScreens : public test::CalculatorScreenTest {
protected:
    // On a result screen: "Add to project", the project picked on the wheel (a new one named
    // `newName`), and the toast that says where the group went.
    std::string addResultTo(const std::string& project, const std::string& newName = "") {
        EXPECT_TRUE(tapRow(AddToProject::kLabel));
        test::settle(*app);
        EXPECT_EQ(app->sceneManager.currentScene(), "PickWheelViewController");
        EXPECT_TRUE(pickOnWheel(project));
        EXPECT_EQ(app->sceneManager.currentScene(), "SubmitViewController");
        if (!newName.empty()) EXPECT_TRUE(typeAndOK(newName));
        driver().advance(Toast::kFadeMs + 100);
        std::string shown = toastText();
        waitOutToast();
        return shown;
    }
    // "Add to project" into `project`, which has the result's model: the question is answered
    // with `answer`; the toast.
    std::string addAnswering(const std::string& project, const std::string& answer) {
        EXPECT_TRUE(tapRow(AddToProject::kLabel));
        test::settle(*app);
        EXPECT_TRUE(pickOnWheel(project));
        if (!test::waitForAlert(*app)) return "no question";
        lastQuestion = app->native.currentAlert()->message;
        EXPECT_TRUE(driver().answerAlert(answer));
        driver().advance(Toast::kFadeMs + 100);
        std::string shown = toastText();
        waitOutToast();
        return shown;
    }
    std::string lastQuestion;
    // Submits the calculator in front and adds its result.
    std::string submitAndAdd(const std::string& project, const std::string& newName = "") {
        EXPECT_TRUE(submit());
        return addResultTo(project, newName);
    }
    // Scrolls the list from its start until a text that begins with `start` shows whole, and
    // taps it (a long product name shows shortened).
    bool tapText(const std::string& start) {
        scrollToTop();
        for (int page = 0; page < 30; ++page) {
            for (const ShownText& shown : driver().textsInReadingOrder()) {
                if (shown.text.rfind(start.substr(0, 24), 0) != 0) continue;
                if (shown.bounds.yMax > 795 || shown.bounds.yMin < app->screen.navigationBarHeight + 40) continue;
                driver().tap((shown.bounds.xMin + shown.bounds.xMax) / 2, (shown.bounds.yMin + shown.bounds.yMax) / 2);
                return true;
            }
            // A drag that begins on a section header does not move the list: begin elsewhere.
            const float from = page % 2 ? 700.f : 600.f;
            slowDrag(from, from - 300);
        }
        return false;
    }
    // True when the text shows somewhere on the list, scrolled through from its start.
    bool seenScrolling(const std::string& text) {
        scrollToTop();
        for (int page = 0; page < 30; ++page) {
            for (const ShownText& shown : driver().textsInReadingOrder())
                if (shown.text == text) return true;
            const double before = listY();
            slowDrag(700, 400);
            if (listY() == before) return false;
        }
        return false;
    }
    bool openProject(const std::string& name) {
        if (!chooseFromMenu("Projects")) return false;
        if (!tapRow(name)) return false;
        test::settle(*app);
        return app->sceneManager.currentScene() == "ProjectViewController" && title() == name;
    }
    bool back() {
        if (!tapBarButton("back")) return false;
        test::settle(*app);
        return true;
    }
    // The project as stored, with its totals.
    ProjectView stored(const std::string& name) {
        ProjectDataController& projects = *app->ProjectDataController;
        projects.ensureOpen();
        return *projects.view(projects.projectNamed(name)->id);
    }
    // The totals the project screen shows are the stored project's.
    void expectShownTotals(const std::string& name) {
        const ProjectView view = stored(name);
        for (const LabelledValue& total : totalsRows(view.project, view.totals)) {
            if (total.value.empty()) continue;  // a note, wrapped in its row
            SCOPED_TRACE(total.label);
            ASSERT_TRUE(scrollToRow(total.label));
            // Beside the label, or under it when both are too long for one line.
            bool shown = rowValue(total.label) == total.value;
            for (const ShownText& text : driver().textsInReadingOrder()) shown = shown || text.text == total.value;
            EXPECT_TRUE(shown) << total.value;
        }
    }
};

TEST_F(ProjectScreens, GroupsFromEveryResultScreenEditedRemovedRenamedAndFoundAgain) {
    // Bandwidth & Storage: eight cameras into a new project.
    ASSERT_TRUE(chooseFromMenu("Bandwidth & Storage"));
    ASSERT_TRUE(enterNumber("Quantity", "8"));
    EXPECT_EQ(submitAndAdd(AddToProject::kNewProject, "Harbour depot"), "Added to Harbour depot");
    EXPECT_TRUE(scrollToRow(AddToProject::kLabel));
    saveScreenshot("projects/project-result-added.png");
    // The same result again raises the group's quantity.
    ASSERT_TRUE(back());
    EXPECT_EQ(submitAndAdd("Harbour depot"), "Added to Harbour depot: 16 in the group");

    // Power and Lens on the same model: into the existing project as more cameras.
    ASSERT_TRUE(back());
    ASSERT_TRUE(chooseFromMenu("Power"));
    ASSERT_TRUE(enterNumber("Quantity", "3"));
    ASSERT_TRUE(submit());
    EXPECT_EQ(addAnswering("Harbour depot", "Add 3 cameras").rfind("Added to Harbour depot", 0), 0u);
    ASSERT_TRUE(back());
    ASSERT_TRUE(chooseFromMenu("Lens"));
    ASSERT_TRUE(submit());
    EXPECT_EQ(addAnswering("Harbour depot", "Add 1 camera").rfind("Added to Harbour depot", 0), 0u);

    ProjectView view = stored("Harbour depot");
    EXPECT_EQ(view.totals.cameras, 16 + 3 + 1);
    ASSERT_GE(view.groups.size(), 2u);
    EXPECT_TRUE(view.groups.back().settings.lens);  // the lens result's group keeps its lens

    // The project screen shows the stored totals.
    ASSERT_TRUE(back());
    ASSERT_TRUE(openProject("Harbour depot"));
    expectShownTotals("Harbour depot");
    saveScreenshot("projects/project-screen.png");
    ASSERT_TRUE(scrollToRow("Cameras"));
    slowDrag(700, 400);
    saveScreenshot("projects/project-totals.png");

    // Edit the first group's quantity: the totals follow.
    const std::string firstGroup = view.groups.front().productName;
    ASSERT_TRUE(tapText(firstGroup));
    test::settle(*app);
    ASSERT_EQ(app->sceneManager.currentScene(), "ProjectGroupViewController");
    // The project's retention counts the days; the group's figures show under its settings.
    const std::vector<std::string> labels = rowLabels();
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "Days"), 0);
    EXPECT_EQ(rowValue("Bit rate"), groupedFigure(*groupBitRate(view.groups.front())) + " Mbps");
    saveScreenshot("projects/project-group.png");
    ASSERT_TRUE(enterNumber("Quantity", "0"));  // refused by the pop-up with its bounds
    EXPECT_EQ(toastText(), "Value should be between 1 and 99999");
    tapCentre(*popUp()->cancelButton);
    driver().advance(100);
    ASSERT_TRUE(enterNumber("Quantity", "2"));
    EXPECT_EQ(rowValue("Quantity"), "2");
    EXPECT_EQ(rowValue("Power"), groupedFigure(2 * *view.groups.front().figures.maxW) + " W") << "figures follow";
    ASSERT_TRUE(back());
    EXPECT_EQ(stored("Harbour depot").groups.front().quantity, 2);
    expectShownTotals("Harbour depot");

    // Remove the lens group.
    const size_t groupsBefore = stored("Harbour depot").groups.size();
    ASSERT_TRUE(tapText(stored("Harbour depot").groups.back().productName));
    test::settle(*app);
    ASSERT_TRUE(tapText("Remove group"));
    ASSERT_TRUE(test::waitForAlert(*app));
    ASSERT_TRUE(driver().answerAlert("YES"));
    test::settle(*app);
    EXPECT_EQ(app->sceneManager.currentScene(), "ProjectViewController");
    EXPECT_EQ(stored("Harbour depot").groups.size(), groupsBefore - 1);
    expectShownTotals("Harbour depot");

    // Rename: an empty name is refused, a new one is the title.
    ASSERT_TRUE(tapRow("Name"));
    ASSERT_TRUE(popUp());
    popUp()->field->setText("");
    ASSERT_TRUE(typeAndOK("  "));
    EXPECT_EQ(toastText(), "Please enter a project name");
    popUp()->field->setText("");
    ASSERT_TRUE(typeAndOK("Harbour depot east"));
    test::settle(*app);
    EXPECT_EQ(title(), "Harbour depot east");
    EXPECT_EQ(rowValue("Name"), "Harbour depot east");
    const ProjectView before = stored("Harbour depot east");

    // A restart finds it all again.
    app.reset();
    app = std::make_unique<App>(test::offlineOptions(root));
    ASSERT_TRUE(test::startToSelector(*app));
    ASSERT_TRUE(openProject("Harbour depot east"));
    const ProjectView after = stored("Harbour depot east");
    EXPECT_EQ(after.groups.size(), before.groups.size());
    EXPECT_EQ(after.totals.cameras, before.totals.cameras);
    expectShownTotals("Harbour depot east");
}

// Power and Lens after Bandwidth & Storage on the same cameras describe those cameras: used for
// the group, they leave its quantity and recording settings. A power result on a model the
// project lacks makes a group whose recording is not set, and the screen says so.
TEST_F(ProjectScreens, PowerAndLensAfterBandwidthOnTheSameCamerasLeaveTheQuantity) {
    ASSERT_TRUE(chooseFromMenu("Bandwidth & Storage"));
    ASSERT_TRUE(enterNumber("Quantity", "4"));
    EXPECT_EQ(submitAndAdd(AddToProject::kNewProject, "Depot"), "Added to Depot");
    const std::string model = stored("Depot").groups.front().productName;

    ASSERT_TRUE(back());
    ASSERT_TRUE(chooseFromMenu("Power"));
    ASSERT_TRUE(enterNumber("Quantity", "4"));
    ASSERT_TRUE(submit());
    EXPECT_EQ(addAnswering("Depot", "Use for the 4 cameras already in the group"),
              "Power figures used for the 4 in Depot");
    EXPECT_EQ(lastQuestion, "The project has 4 × " + model + " already.");
    ASSERT_TRUE(back());
    ASSERT_TRUE(chooseFromMenu("Lens"));
    ASSERT_TRUE(submit());
    EXPECT_EQ(addAnswering("Depot", "Use for the 4 cameras already in the group"),
              "Lens settings used for the 4 in Depot");
    ProjectView view = stored("Depot");
    ASSERT_EQ(view.groups.size(), 1u);
    EXPECT_EQ(view.groups[0].quantity, 4);
    EXPECT_TRUE(view.groups[0].settings.lens);
    EXPECT_TRUE(view.groups[0].recordingSet);
    EXPECT_EQ(view.totals.groupsWithDefaultRecording, 0);

    // Cancel adds nothing; a project without the model takes the power result's cameras with
    // the recording not set.
    ASSERT_TRUE(back());
    ASSERT_TRUE(chooseFromMenu("Power"));
    ASSERT_TRUE(submit());
    ASSERT_TRUE(tapRow(AddToProject::kLabel));
    test::settle(*app);
    ASSERT_TRUE(pickOnWheel("Depot"));
    ASSERT_TRUE(test::waitForAlert(*app));
    ASSERT_TRUE(driver().answerAlert("Cancel"));
    EXPECT_EQ(stored("Depot").totals.cameras, 4);
    EXPECT_EQ(addResultTo(AddToProject::kNewProject, "Gate"), "Added to Gate");
    view = stored("Gate");
    ASSERT_EQ(view.groups.size(), 1u);
    EXPECT_FALSE(view.groups[0].recordingSet);
    EXPECT_EQ(view.totals.groupsWithDefaultRecording, 1);
    ASSERT_TRUE(back());
    ASSERT_TRUE(openProject("Gate"));
    EXPECT_EQ(rowValue("Recording not set (groups)"), "1");
    EXPECT_TRUE(seenScrolling(kRecordingNotSet));
}

// Eight projects and "New project…" are nine rows, a little taller than the list's area: a drag
// brings the last one into view and it stays there. A project is duplicated under the name the
// pop-up offers and deleted after a question that NO leaves unanswered.
TEST_F(ProjectScreens, TheListOfNineRowsScrollsToItsEndAndProjectsAreDuplicatedAndDeleted) {
    ProjectDataController& projects = *app->ProjectDataController;
    for (int i = 1; i <= 8; ++i) ASSERT_TRUE(projects.createProject("Site " + std::to_string(i)).ok());
    Project first = *projects.projectNamed("Site 1");
    first.customer = "Port authority";
    ASSERT_TRUE(projects.updateProject(first).ok());
    ProjectGroup domes;
    domes.modelNo = "X-1";  // not in the catalogue: the group is copied as it is
    domes.productName = "Dome";
    domes.quantity = 3;
    ASSERT_TRUE(projects.addGroup(first.id, domes).ok());
    const std::string last = projects.projects().back().name;
    ASSERT_TRUE(chooseFromMenu("Projects"));
    EXPECT_FALSE(labelInView(last));
    slowDrag(700, 200);
    driver().advance(1000);
    EXPECT_TRUE(labelInView(last)) << "the list came back to its start";
    saveScreenshot("projects/project-list-end.png");

    ASSERT_TRUE(openProject("Site 1"));
    ASSERT_TRUE(tapText("Duplicate project"));
    ASSERT_TRUE(popUp());
    EXPECT_EQ(popUp()->field->text(), "Site 1 (copy)");
    ASSERT_TRUE(typeAndOK(""));
    driver().advance(Toast::kFadeMs + 100);
    EXPECT_EQ(toastText(), "Copied to Site 1 (copy)");
    waitOutToast();
    EXPECT_EQ(title(), "Site 1");
    const ProjectView copy = stored("Site 1 (copy)");
    EXPECT_EQ(copy.project.customer, "Port authority");
    ASSERT_EQ(copy.groups.size(), 1u);
    EXPECT_EQ(copy.groups[0].quantity, 3);
    EXPECT_EQ(stored("Site 1").groups.size(), 1u) << "the original keeps its group";

    ASSERT_TRUE(back());
    ASSERT_TRUE(openProject("Site 1 (copy)"));
    for (const char* answer : {"NO", "YES"}) {
        ASSERT_TRUE(tapText("Delete project"));
        ASSERT_TRUE(test::waitForAlert(*app));
        EXPECT_EQ(app->native.currentAlert()->message, "Delete Site 1 (copy) and its 1 group? This cannot be undone.");
        ASSERT_TRUE(driver().answerAlert(answer));
        test::settle(*app);
    }
    EXPECT_EQ(app->sceneManager.currentScene(), "ProjectListViewController");
    EXPECT_FALSE(projects.projectNamed("Site 1 (copy)"));
    EXPECT_TRUE(projects.projectNamed("Site 1"));
    EXPECT_FALSE(rowShown("Site 1 (copy)"));
}

// Export PDF writes the report into the documents folder's Quellon folder and hands it to the
// system's viewer; exporting again replaces that file, Export CSV writes its CSV beside it. The
// toast names the folder and a tap on its "Show in folder" opens the folder.
TEST_F(ProjectScreens, ExportWritesTheProjectsReportIntoTheDocumentsFolderReplacingItsFile) {
    const std::filesystem::path documents = root / "My Documents";
    const std::filesystem::path reports = documents / "Quellon";
    test::ScopedEnv folder("XDG_DOCUMENTS_DIR", documents.string());
    ASSERT_TRUE(chooseFromMenu("Bandwidth & Storage"));
    ASSERT_TRUE(enterNumber("Quantity", "4"));
    EXPECT_EQ(submitAndAdd(AddToProject::kNewProject, "Gate 2"), "Added to Gate 2");
    ASSERT_TRUE(back());
    ASSERT_TRUE(openProject("Gate 2"));
    struct Case {
        const char* action;
        const char* file;
        bool opened;  // handed to the viewer
    };
    const Case cases[] = {
        {ProjectViewController::kExportLabel, "Gate 2.pdf", true},
        {ProjectViewController::kExportLabel, "Gate 2.pdf", true},
        {ProjectViewController::kExportCsvLabel, "Gate 2.csv", false},
    };
    std::filesystem::file_time_type lastPdf;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " " + c.file);
        const size_t openedBefore = app->native.openedDocuments().size();
        ASSERT_TRUE(tapText(c.action));
        driver().advance(Toast::kFadeMs + 100);
        EXPECT_EQ(toastText(), std::string("Saved as ") + c.file + " in " + reports.string() +
                                   ProjectViewController::kShowFolderLabel);
        if (&c == &cases[0]) saveScreenshot("projects/project-export-toast.png");
        const std::filesystem::path written = reports / c.file;
        EXPECT_TRUE(std::filesystem::is_regular_file(written));
        EXPECT_EQ(app->native.openedDocuments().size(), openedBefore + (c.opened ? 1 : 0));
        if (c.opened) EXPECT_EQ(app->native.openedDocuments().back(), written.string());
        if (c.opened && lastPdf != std::filesystem::file_time_type{})
            EXPECT_GE(std::filesystem::last_write_time(written), lastPdf) << "written again";
        if (c.opened) lastPdf = std::filesystem::last_write_time(written);
        // The toast's action: the folder, in the file manager.
        const Bounds toast = app->Toast->inner().contentBounds();
        driver().tap((toast.xMin + toast.xMax) / 2, toast.yMax - 12);
        ASSERT_FALSE(app->native.openedDocuments().empty());
        EXPECT_EQ(app->native.openedDocuments().back(), reports.string());
        EXPECT_EQ(app->sceneManager.currentScene(), ProjectViewController::kScenePath) << "nothing beneath was tapped";
        waitOutToast();
    }
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(reports)) files.push_back(entry.path().filename());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"Gate 2.csv", "Gate 2.pdf"})) << "no numbered copies";
    // The totals and the bill of materials pages of the report, as pictures for the gallery.
    for (const auto& [page, name] : {std::pair{"2", "project-report-page"}, std::pair{"3", "project-report-bom"}}) {
        const std::filesystem::path picture = test::binaryDir() / "screenshots" / "projects" / name;
        EXPECT_EQ(test::runProgram({"/usr/bin/pdftoppm", "-png", "-r", "60", "-f", page, "-l", page, "-singlefile",
                                    (documents / "Quellon" / "Gate 2.pdf").string(), picture.string()},
                                   root / "pdftoppm.log"),
                  0);
    }
}

// Another program holds projects.db past the wait: the Projects list says so in an alert, not
// only on the console, and lists nothing else.
TEST_F(ProjectScreens, AProjectsFileHeldElsewhereIsSaidOnTheListsScreen) {
    ASSERT_TRUE(chooseFromMenu("Projects"));  // makes the file
    ASSERT_TRUE(chooseFromMenu("About"));
    app->ProjectDataController->close();
    test::DatabaseLockHolder holder(root / "documents" / "projects.db", 15000);
    ASSERT_TRUE(holder.held());
    ASSERT_TRUE(chooseFromMenu("Projects"));
    const Alert* alert = app->native.currentAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_NE(alert->message.find("projects.db is in use by another program"), std::string::npos) << alert->message;
}

// "Save as project file" writes the project whole beside the reports; "Open project file…" on the
// project list reads it back after asking, under a new name, and refuses a file that is not one
// with its reason, adding nothing.
TEST_F(ProjectScreens, SaveAsProjectFileAndOpenItFromTheProjectList) {
    const std::filesystem::path documents = root / "My Documents";
    test::ScopedEnv folder("XDG_DOCUMENTS_DIR", documents.string());
    ASSERT_TRUE(chooseFromMenu("Bandwidth & Storage"));
    ASSERT_TRUE(enterNumber("Quantity", "4"));
    EXPECT_EQ(submitAndAdd(AddToProject::kNewProject, "Gate 2"), "Added to Gate 2");
    ASSERT_TRUE(back());
    ASSERT_TRUE(openProject("Gate 2"));
    ASSERT_TRUE(tapText(ProjectViewController::kSaveFileLabel));
    driver().advance(Toast::kFadeMs + 100);
    EXPECT_EQ(toastText(), "Saved as Gate 2.quellon in " + (documents / "Quellon").string() +
                               ProjectViewController::kShowFolderLabel);
    saveScreenshot("projects/project-file-saved.png");
    waitOutToast();
    ASSERT_TRUE(std::filesystem::is_regular_file(documents / "Quellon" / "Gate 2.quellon"));
    std::ofstream(documents / "Quellon" / "notes.quellon") << "not a project";

    struct Case {
        const char* file;
        const char* alert;
        const char* button;
        const char* added;  // the project screen then shown; empty: none
    };
    const Case cases[] = {
        {"Gate 2.quellon", "Add the project \"Gate 2\" with 1 group from Gate 2.quellon to your projects?",
         ProjectFileOpener::kCancelButton, ""},
        {"Gate 2.quellon", "Add the project \"Gate 2\" with 1 group from Gate 2.quellon to your projects?",
         ProjectFileOpener::kAddButton, "Gate 2 (2)"},
        {"notes.quellon", "notes.quellon cannot be opened: it is not a ZIP archive", "OK", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.button);
        const size_t projectsBefore = app->ProjectDataController->projects().size();
        if (app->sceneManager.currentScene() != "ProjectListViewController") ASSERT_TRUE(back());
        ASSERT_TRUE(tapRow(ProjectListViewController::kOpenFileLabel));
        ASSERT_TRUE(typeAndOK(c.file));  // after the reports folder the pop-up starts with
        test::settle(*app);
        ASSERT_NE(app->native.currentAlert(), nullptr);
        EXPECT_EQ(app->native.currentAlert()->message, c.alert);
        if (std::string(c.button) == ProjectFileOpener::kAddButton) saveScreenshot("projects/open-project-file.png");
        ASSERT_TRUE(app->native.pressAlertButton(c.button));
        test::settle(*app);
        if (*c.added) {
            EXPECT_EQ(app->sceneManager.currentScene(), "ProjectViewController");
            EXPECT_EQ(title(), c.added);
            EXPECT_EQ(stored(c.added).totals.cameras, stored("Gate 2").totals.cameras);
            expectShownTotals(c.added);
        } else {
            EXPECT_EQ(app->sceneManager.currentScene(), "ProjectListViewController");
            EXPECT_EQ(app->ProjectDataController->projects().size(), projectsBefore);
        }
    }
}

// Where the platform has a file picker (the browser), "Open project file…" asks it for a project
// file instead of asking for a path: the copy it hands over is named by the file's own name, a
// cancelled pick does nothing, and a file over the limit is refused by its name unread.
TEST_F(ProjectScreens, WhereThePlatformPicksFilesOpenProjectFileGoesThroughThePicker) {
    const std::filesystem::path documents = root / "My Documents";
    test::ScopedEnv folder("XDG_DOCUMENTS_DIR", documents.string());
    ASSERT_TRUE(chooseFromMenu("Bandwidth & Storage"));
    EXPECT_EQ(submitAndAdd(AddToProject::kNewProject, "Gate 2"), "Added to Gate 2");
    ASSERT_TRUE(back());
    ASSERT_TRUE(openProject("Gate 2"));
    ASSERT_TRUE(tapText(ProjectViewController::kSaveFileLabel));
    waitOutToast();
    const std::filesystem::path copy = root / "picked" / "arrived-1";
    std::filesystem::create_directories(copy.parent_path());
    std::filesystem::copy_file(documents / "Quellon" / "Gate 2.quellon", copy);
    std::vector<FilePickRequest> asked;
    app->native.setFilePicker([&asked](FilePickRequest request) { asked.push_back(std::move(request)); });

    struct Case {
        const char* what;
        std::optional<PickedFile> picked;  // nothing: the user cancelled
        const char* alert;                 // empty: none
        const char* added;                 // the project screen then shown; empty: none
    };
    const Case cases[] = {
        {"cancelled", std::nullopt, "", ""},
        {"a project file", PickedFile{copy, "Gate 2.quellon", 0},
         "Add the project \"Gate 2\" with 1 group from Gate 2.quellon to your projects?", "Gate 2 (2)"},
        {"a file over 200 MB", PickedFile{"", "huge.quellon", 300'000'000},
         "huge.quellon cannot be opened: it is larger than 200 MB", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t projectsBefore = app->ProjectDataController->projects().size();
        if (app->sceneManager.currentScene() != "ProjectListViewController") ASSERT_TRUE(back());
        const size_t alertsBefore = app->native.alertHistory().size();
        ASSERT_TRUE(tapRow(ProjectListViewController::kOpenFileLabel));
        test::settle(*app);
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.back().accept, ".quellon,application/x-quellon-project");
        EXPECT_FALSE(screenHas("Project file")) << "no path prompt where the platform picks files";
        if (c.picked) asked.back().onPicked(*c.picked);
        test::settle(*app);
        if (!*c.alert) {
            EXPECT_EQ(app->native.alertHistory().size(), alertsBefore);
            EXPECT_EQ(app->ProjectDataController->projects().size(), projectsBefore);
            continue;
        }
        ASSERT_NE(app->native.currentAlert(), nullptr);
        EXPECT_EQ(app->native.currentAlert()->message, c.alert);
        ASSERT_TRUE(app->native.pressAlertButton(*c.added ? ProjectFileOpener::kAddButton : "OK"));
        test::settle(*app);
        if (*c.added) {
            EXPECT_EQ(title(), c.added);
            expectShownTotals(c.added);
        } else {
            EXPECT_EQ(app->ProjectDataController->projects().size(), projectsBefore);
        }
    }
}

// Where the platform shares files (the browser), Export and "Save as project file" hand the
// report and the project file to it under the project's name, and write nothing into a folder.
TEST_F(ProjectScreens, WhereThePlatformSharesFilesTheReportAndTheProjectFileAreHandedToIt) {
    const std::filesystem::path documents = root / "My Documents";
    test::ScopedEnv folder("XDG_DOCUMENTS_DIR", documents.string());
    std::map<std::string, std::string> shared;
    app->native.setFileSharer([&shared](const std::string& name, const std::string& mime, const std::string& bytes) {
        shared[name + " " + mime] = bytes;
    });
    ASSERT_TRUE(chooseFromMenu("Bandwidth & Storage"));
    EXPECT_EQ(submitAndAdd(AddToProject::kNewProject, "Gate/2"), "Added to Gate/2");
    ASSERT_TRUE(back());
    ASSERT_TRUE(openProject("Gate/2"));
    for (const char* action : {ProjectViewController::kExportLabel, ProjectViewController::kExportCsvLabel,
                               ProjectViewController::kSaveFileLabel}) {
        ASSERT_TRUE(tapText(action)) << action;
        test::settle(*app);
    }
    ASSERT_EQ(shared.size(), 3u);
    EXPECT_EQ(shared["Gate_2.pdf application/pdf"].substr(0, 5), "%PDF-");
    EXPECT_NE(shared["Gate_2.csv text/csv"].find("section,group,label"), std::string::npos);
    ProjectFileRead read = readProjectFile(shared["Gate_2.quellon application/x-quellon-project"]);
    ASSERT_TRUE(read.content) << read.problem;
    EXPECT_EQ(read.content->project.name, "Gate/2");
    EXPECT_FALSE(std::filesystem::exists(documents / "Quellon"));
    EXPECT_TRUE(app->native.openedDocuments().empty());
}

// In the browser the fallback font is fetched only when a text needs it. A report whose text
// needs it while the page still fetches it waits for it (the activity indicator showing), and
// is offered with the font once it is in; later reports are offered at once.
TEST_F(ProjectScreens, WhereTheFallbackFontIsFetchedAReportWithChineseWaitsForItAndCarriesIt) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(Fonts::kFallbackSystemPath, ec))
        GTEST_SKIP() << "the fallback font is not installed (fonts-droid-fallback)";
    struct Fetch : FallbackFont::Source {
        int starts = 0;
        std::optional<std::filesystem::path> outcome;
        void start() override { ++starts; }
        std::optional<std::filesystem::path> poll() override { return outcome; }
    };
    Fetch* fetch = nullptr;
    app.reset();
    AppOptions options = test::offlineOptions(root);
    options.fallbackFontSource = [&fetch] {
        auto made = std::make_unique<Fetch>();
        fetch = made.get();
        return made;
    };
    app = std::make_unique<App>(options);
    ASSERT_TRUE(test::startToSelector(*app)) << app->driver.dump();
    ASSERT_NE(fetch, nullptr);
    EXPECT_EQ(fetch->starts, 0) << "the start fetched the fallback font though no text needs it";
    std::vector<std::pair<std::string, std::string>> shared;
    app->native.setFileSharer([&shared](const std::string& name, const std::string&, const std::string& bytes) {
        shared.emplace_back(name, bytes);
    });
    const std::string name = "港口 Gate";
    ASSERT_TRUE(chooseFromMenu("Bandwidth & Storage"));
    EXPECT_EQ(submitAndAdd(AddToProject::kNewProject, name), "Added to " + name);
    ASSERT_TRUE(back());
    ASSERT_TRUE(openProject(name));
    EXPECT_EQ(fetch->starts, 1);  // the screens' texts asked for it, once

    ASSERT_TRUE(tapText(ProjectViewController::kExportLabel));
    test::settle(*app);
    EXPECT_TRUE(shared.empty()) << "the report was offered before the font was in";
    EXPECT_TRUE(app->native.activityIndicatorVisible());
    fetch->outcome = std::filesystem::path(Fonts::kFallbackSystemPath);
    app->driver.advance(FallbackFont::kPollMs * 2);
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(shared[0].first, name + ".pdf");
    EXPECT_FALSE(app->native.activityIndicatorVisible());
    const std::filesystem::path pdf = root / "report.pdf";
    std::ofstream(pdf, std::ios::binary) << shared[0].second;
    const std::filesystem::path fonts = root / "fonts.txt";
    ASSERT_EQ(test::runProgram({"/usr/bin/pdffonts", pdf.string()}, fonts), 0);
    std::ifstream listed(fonts);
    const std::string fontList((std::istreambuf_iterator<char>(listed)), std::istreambuf_iterator<char>());
    EXPECT_NE(fontList.find("DroidSansFallback"), std::string::npos) << fontList;

    ASSERT_TRUE(tapText(ProjectViewController::kExportQuoteLabel));
    test::settle(*app);
    EXPECT_EQ(shared.size(), 2u) << "a report after the font is in waits";
    EXPECT_EQ(fetch->starts, 1);
}

}  // namespace
}  // namespace quellon
