// The plan screen driven as a person drives it: a small shop built by taps and drags (its walls,
// six cameras of three groups placed and aimed, an area "Entrance"), every change stored at once
// and undone step by step, pinch and wheel zoom about their points, and screenshots of the site
// at three zoom levels (build/screenshots/site-plan/).

#include <gtest/gtest.h>

#include <cmath>

#include "export/ExportSources.h"
#include "PdfFixture.h"
#include "ShellSupport.h"
#include "TestSupport.h"
#include "app/App.h"
#include "catalogue/ProductDataController.h"
#include "db/DataBaseController.h"
#include "export/CsvExport.h"
#include "export/PdfExport.h"
#include "export/ProjectExport.h"
#include "platform/Files.h"
#include "platform/NativeServices.h"
#include "records/AppSettings.h"
#include "projects/ProjectDataController.h"
#include "siteplan/PlanLens.h"
#include "projects/PlanStore.h"
#include "siteplan/SitePlanViewController.h"

namespace quellon {
namespace {

// A grid plan's unit is a centimetre.
PlanPoint units(double xMetres, double yMetres) { return {xMetres / kGridMetresPerUnit, yMetres / kGridMetresPerUnit}; }

// Within a millimetre: a point a finger put there through the screen's zoom.
testing::AssertionResult near(PlanPoint got, PlanPoint want) {
    if (std::hypot(got.x - want.x, got.y - want.y) < 0.1) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << got.x << ", " << got.y << ") is not (" << want.x << ", " << want.y << ")";
}

class SitePlanScreen : public test::ShellTest {
protected:
    long long projectId = 0;

    // A project of three groups (3, 2 and 1 cameras) of catalogue cameras with lens figures.
    void SetUp() override {
        test::ShellTest::SetUp();
        ProjectDataController& projects = *app->ProjectDataController;
        ASSERT_TRUE(projects.ensureOpen());
        projectId = projects.createProject("Corner shop").id;
        const long long quantities[] = {3, 2, 1};
        size_t made = 0;
        for (const Row& product : app->DataController->getProductListData()) {
            if (made == 3) break;
            if (product.text("ProductName").find("Network Camera") == std::string::npos) continue;
            ProjectGroup group;
            group.modelNo = product.text("ModelNO");
            group.productName = product.text("ProductName");
            group.productClass = "Network Camera";
            group.quantity = quantities[made];
            group.settings.bandwidth.Model = Choice{group.productName, group.modelNo};
            if (!lensOfGroup(*app->DBController, group)) continue;
            ASSERT_TRUE(projects.addGroup(projectId, group).ok());
            ++made;
        }
        ASSERT_EQ(made, 3u) << "the shipped catalogue has three cameras with lens figures";
        projects.showProject(projectId);
        scenes().changeScene({SitePlanViewController::kScenePath, "Site plans"}, {});
        test::settle(*app);
    }

    SitePlanViewController& screen() {
        auto* shown = dynamic_cast<SitePlanViewController*>(app->sceneManager.currentGroup());
        EXPECT_NE(shown, nullptr);
        return *shown;
    }
    void tapPlan(double x, double y) {
        const PlanPoint at = screen().contentPoint(units(x, y));
        driver().tap(static_cast<float>(at.x), static_cast<float>(at.y));
        driver().advance(400);  // past a double tap
    }
    void tapButton(const std::string& label) {
        ASSERT_TRUE(driver().tapText(label)) << label << "\n" << driver().dump();
        test::settle(*app);
    }
    void typeAndConfirm(const std::string& text) {
        driver().advance(400);
        driver().type(text);
        driver().key("enter");
        test::settle(*app);
    }
    // Clears the pop-up's offered text, then types and confirms.
    void replaceAndConfirm(const std::string& text) {
        driver().advance(400);
        for (int i = 0; i < 40; ++i) driver().key("deleteBack");
        typeAndConfirm(text);
    }
    void dragPlan(double x1, double y1, double x2, double y2) {
        const PlanPoint from = screen().contentPoint(units(x1, y1)), to = screen().contentPoint(units(x2, y2));
        driver().drag(static_cast<float>(from.x), static_cast<float>(from.y), static_cast<float>(to.x),
                      static_cast<float>(to.y), 300);
        test::settle(*app);
    }
    // A grid plan of 30 x 20 m made by the screen, and the store's view of it.
    long long newPlan(const std::string& name, const std::string& size = "30 x 20") {
        tapButton(screen().content() ? "Plans…" : "New plan…");
        if (screen().content()) {
            EXPECT_TRUE(driver().answerAlert("New plan"));
            test::settle(*app);
        }
        replaceAndConfirm(name);
        replaceAndConfirm(size);
        return screen().content() ? screen().content()->plan.id : 0;
    }
    PlanContent stored(long long planId) { return *PlanStore(app->ProjectDataController->database()).content(planId); }
    void drawWall(const std::vector<std::pair<double, double>>& corners) {
        tapButton("Wall");
        for (auto [x, y] : corners) tapPlan(x, y);
        tapButton("Done");
    }
    // Chooses the unplaced camera "g.n", taps where it stands, then drags its handle towards
    // the point it looks at.
    void placeCamera(const std::string& number, double x, double y, double lookX, double lookY) {
        tapButton("Move");
        tapButton(number);
        tapPlan(x, y);
        const std::vector<PlacedCamera>& cameras = screen().content()->cameras;
        const PlacedCamera* placed = nullptr;
        for (const PlacedCamera& c : cameras)
            if (!placed || std::hypot(c.at.x - units(x, y).x, c.at.y - units(x, y).y) <
                               std::hypot(placed->at.x - units(x, y).x, placed->at.y - units(x, y).y))
                placed = &c;
        ASSERT_NE(placed, nullptr) << number;
        const PlanPoint at = screen().contentPoint(placed->at);
        const PlanPoint ahead = headingDirection(placed->headingDeg);
        const PlanPoint handle{at.x + ahead.x * 34, at.y + ahead.y * 34};
        const PlanPoint look = screen().contentPoint(units(lookX, lookY));
        driver().drag(static_cast<float>(handle.x), static_cast<float>(handle.y), static_cast<float>(look.x),
                      static_cast<float>(look.y), 300);
        test::settle(*app);
    }
    size_t storedCameras() {
        return PlanStore(app->ProjectDataController->database()).placedCameras(projectId).size();
    }
};

TEST_F(SitePlanScreen, ASmallShopIsBuiltByTapsAndDragsStoredAtOnceAndUndone) {
    EXPECT_TRUE(screenHas("This project has no plan yet."));
    tapButton("New plan…");
    typeAndConfirm("");  // the offered name, "Ground floor"
    typeAndConfirm("");  // the offered grid, 40 x 30 m
    ASSERT_TRUE(screen().content());
    EXPECT_EQ(screen().content()->plan.name, "Ground floor");

    // An L-shaped shop of 30 x 20 m: 30 x 10 along the top, 18 x 10 below its left part; inside,
    // a storeroom's two walls (with a door between them), a shelf and a counter.
    drawWall({{0, 0}, {30, 0}, {30, 10}, {18, 10}, {18, 20}, {0, 20}, {0, 0}});
    drawWall({{0, 14}, {6, 14}});
    drawWall({{8, 14}, {8, 20}});
    drawWall({{11, 4}, {21, 4}});
    drawWall({{24, 2}, {24, 6.5}});
    // A wall of one point is dropped.
    drawWall({{5, 5}});
    EXPECT_TRUE(screenHas("A wall of one point was dropped")) << screenText();

    placeCamera("1.1", 0.3, 0.3, 10, 8);
    placeCamera("1.2", 29.7, 0.3, 20, 8);
    placeCamera("1.3", 0.3, 13.7, 6, 4);
    placeCamera("2.1", 17.7, 19.7, 10, 12);
    placeCamera("2.2", 9, 19.5, 13, 12);
    placeCamera("3.1", 24.3, 9.7, 28, 4);
    EXPECT_EQ(storedCameras(), 6u);
    tapButton("Move");
    EXPECT_TRUE(screenHas("Every camera of the project is on a plan.")) << screenText();

    tapButton("Area");
    for (auto [x, y] : std::vector<std::pair<double, double>>{{26, 1}, {29.5, 1}, {29.5, 9}, {26, 9}}) tapPlan(x, y);
    tapButton("Done");
    typeAndConfirm("Entrance");
    const std::vector<std::string> shares = screen().shareLines();
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0].rfind("Entrance (28.0 m²): ", 0), 0u) << shares[0];
    EXPECT_EQ(shares[0].find("not covered"), std::string::npos) << shares[0];
    EXPECT_TRUE(screenHas("Entrance (28.0 m²):")) << screenText();

    // Everything was stored as it was made: a new App over the same folders finds it.
    const PlanContent made = *screen().content();
    EXPECT_EQ(made.shapes.size(), 6u);  // five walls and the area
    for (const PlacedCamera& c : made.cameras) EXPECT_NE(c.headingDeg, 0) << c.groupId << "." << c.number;

    saveScreenshot("site-plan/site-plan-taps-whole.png");
    const PlanPoint entrance = screen().contentPoint(units(27.5, 5));
    const double before = screen().viewport().zoom;
    app->display.wheel(static_cast<float>(entrance.x), static_cast<float>(entrance.y), 6);  // about the pointer
    test::settle(*app);
    EXPECT_NEAR(screen().viewport().zoom, before * std::pow(1.15, 6), 1e-6);
    const PlanPoint still = screen().contentPoint(units(27.5, 5));
    EXPECT_NEAR(still.x, entrance.x, 1e-3);
    EXPECT_NEAR(still.y, entrance.y, 1e-3);
    saveScreenshot("site-plan/site-plan-taps-zoomed.png");

    // Two fingers spread apart zoom about their midpoint.
    const double spreadBefore = screen().viewport().zoom;
    const PlanPoint middle = screen().contentPoint(units(27.5, 5));
    app->display.touch("began", 1, static_cast<float>(middle.x - 20), static_cast<float>(middle.y));
    app->display.touch("began", 2, static_cast<float>(middle.x + 20), static_cast<float>(middle.y));
    app->display.touch("moved", 1, static_cast<float>(middle.x - 40), static_cast<float>(middle.y));
    app->display.touch("moved", 2, static_cast<float>(middle.x + 40), static_cast<float>(middle.y));
    app->display.touch("ended", 1, static_cast<float>(middle.x - 40), static_cast<float>(middle.y));
    app->display.touch("ended", 2, static_cast<float>(middle.x + 40), static_cast<float>(middle.y));
    test::settle(*app);
    EXPECT_GT(screen().viewport().zoom, spreadBefore * 1.5);
    const PlanPoint held = screen().contentPoint(units(27.5, 5));
    EXPECT_NEAR(held.x, middle.x, 2);
    EXPECT_NEAR(held.y, middle.y, 2);
    saveScreenshot("site-plan/site-plan-taps-close.png");
    EXPECT_EQ(storedCameras(), 6u);  // looking changes nothing

    // The report: a page for the plan (its drawing, legend and scale bar under the cameras' and
    // the area's table), and the same lines in the CSV.
    ExportBuild report = projectDocument(app->exportSources(), "Corner shop", exportStamp(app->exportSources(), exportTimeNow()));
    ASSERT_TRUE(report.document) << report.error;
    const std::string csv = documentCsv(*report.document, CsvCells::Safe);
    for (const char* expected : {"Site plan: Ground floor", "Camera 1.1", "Camera 3.1", "heading", "tilt",
                                 "Area to cover: Entrance (28.0 m²)", "Characterise"})
        EXPECT_NE(csv.find(expected), std::string::npos) << expected << "\n" << csv;
    std::string problem;
    const std::optional<PdfFile> pdf = documentPdf(app->exportSources(), *report.document, &problem);
    ASSERT_TRUE(pdf) << problem;
    const std::filesystem::path file = root.path() / "report.pdf";
    ASSERT_TRUE(writeFile(file, pdf->bytes));
    const std::filesystem::path page = test::binaryDir() / "screenshots" / "site-plan" / "site-plan-taps-report-page";
    EXPECT_EQ(test::runProgram({"/usr/bin/pdftoppm", "-png", "-r", "70", "-f", std::to_string(pdf->pages), "-l",
                                std::to_string(pdf->pages), "-singlefile", file.string(), page.string()},
                               root.path() / "pdftoppm.log"),
              0);

    // Undo takes the changes back one at a time, in the file too: the area, then the last
    // camera's aim and its placing.
    const size_t steps = screen().undoDepth();
    EXPECT_EQ(steps, 18u);  // five walls, six cameras placed and aimed, the area
    tapButton("Undo");
    EXPECT_EQ(screen().content()->shapes.size(), 5u);
    tapButton("Undo");
    tapButton("Undo");
    EXPECT_EQ(storedCameras(), 5u);
    EXPECT_EQ(screen().undoDepth(), steps - 3);
    PlanStore store(app->ProjectDataController->database());
    EXPECT_EQ(store.content(made.plan.id)->shapes.size(), 5u);
}

// A grid is made of the size typed, and a size that is not two numbers in bounds is refused with
// the reason, the pop-up staying open for another try.
TEST_F(SitePlanScreen, AGridPlanIsMadeOfTheSizeTypedWithinItsBounds) {
    tapButton("New plan…");
    replaceAndConfirm("Shop");
    struct Case {
        const char* typed;
        const char* refusal;
    };
    for (const Case& c : {Case{"0 x 20", "A grid is 1 m to 2000 m a side"}, Case{"30 x 2001", "A grid is 1 m to 2000 m a side"},
                          Case{"30", "Type the width and the height in metres"},
                          Case{"thirty by twenty", "Type the width and the height in metres"},
                          Case{"30 x 20 x 5", "Type the width and the height in metres"}}) {
        replaceAndConfirm(c.typed);
        EXPECT_TRUE(screenHas(c.refusal)) << c.typed << "\n" << screenText();
        EXPECT_FALSE(screen().content()) << c.typed;
    }
    replaceAndConfirm("30.5×20");
    ASSERT_TRUE(screen().content());
    EXPECT_DOUBLE_EQ(screen().content()->plan.width * kGridMetresPerUnit, 30.5);
    EXPECT_DOUBLE_EQ(screen().content()->plan.height * kGridMetresPerUnit, 20);
    EXPECT_EQ(screen().content()->plan.name, "Shop");
}

// Walls and areas are chosen by a tap, moved by a drag and deleted, each change stored at once
// and undone one at a time; an area's size shows in the units of the settings.
TEST_F(SitePlanScreen, WallsAndAreasAreChosenMovedAndDeletedEachStepUndoable) {
    const long long planId = newPlan("Shop");
    ASSERT_GT(planId, 0);
    drawWall({{5, 5}, {15, 5}});
    tapButton("Area");
    for (auto [x, y] : std::vector<std::pair<double, double>>{{20, 2}, {28, 2}, {28, 8}, {20, 8}}) tapPlan(x, y);
    tapButton("Done");
    typeAndConfirm("Entrance");
    tapButton("Move");
    ASSERT_EQ(stored(planId).shapes.size(), 2u);
    const size_t steps = screen().undoDepth();

    // A drag on a wall not chosen pans; once chosen, it moves the wall.
    const double zoom = screen().viewport().zoom, originY = screen().viewport().originY;
    dragPlan(10, 5, 10, 6);
    EXPECT_TRUE(near(stored(planId).shapes[0].points.front(), units(5, 5)));
    EXPECT_NE(screen().viewport().originY, originY);
    tapPlan(10, 5.1);
    EXPECT_EQ(screen().selectedShape(), std::optional<size_t>(0));
    EXPECT_TRUE(screenHas("Wall, 10.0 m long")) << screenText();
    dragPlan(10, 5, 10, 8);
    ASSERT_EQ(stored(planId).shapes[0].points.size(), 2u);
    EXPECT_TRUE(near(stored(planId).shapes[0].points[0], units(5, 8)));
    EXPECT_TRUE(near(stored(planId).shapes[0].points[1], units(15, 8)));
    EXPECT_EQ(screen().undoDepth(), steps + 1);
    EXPECT_EQ(screen().viewport().zoom, zoom);

    tapPlan(24, 5);  // inside the area
    EXPECT_EQ(screen().selectedShape(), std::optional<size_t>(1));
    EXPECT_TRUE(screenHas("Area Entrance: 48.0 m²")) << screenText();
    saveScreenshot("site-plan/site-plan-area-chosen.png");
    dragPlan(24, 5, 22, 6);
    EXPECT_TRUE(near(stored(planId).shapes[1].points.front(), units(18, 3)));
    tapButton("Delete");
    EXPECT_EQ(stored(planId).shapes.size(), 1u);
    EXPECT_FALSE(screen().selectedShape());
    tapPlan(10, 12);  // nothing there: nothing chosen
    EXPECT_FALSE(screen().selectedShape());

    tapButton("Undo");
    ASSERT_EQ(stored(planId).shapes.size(), 2u);
    EXPECT_TRUE(near(stored(planId).shapes[1].points.front(), units(18, 3)));
    tapButton("Undo");
    EXPECT_TRUE(near(stored(planId).shapes[1].points.front(), units(20, 2)));
    tapButton("Undo");
    EXPECT_TRUE(near(stored(planId).shapes[0].points.front(), units(5, 5)));
    EXPECT_EQ(screen().undoDepth(), steps);

    // A second finger on the way turns the drag of a chosen wall into a pinch: the wall goes back,
    // nothing is stored and no step is left to undo.
    tapPlan(10, 5);
    ASSERT_EQ(screen().selectedShape(), std::optional<size_t>(0));
    const PlanPoint grab = screen().contentPoint(units(10, 5));
    const auto fx = static_cast<float>(grab.x), fy = static_cast<float>(grab.y);
    app->display.touch("began", 1, fx, fy);
    app->display.touch("moved", 1, fx, fy + 40);
    app->display.touch("began", 2, fx + 60, fy + 40);
    app->display.touch("moved", 2, fx + 100, fy + 40);
    app->display.touch("ended", 2, fx + 100, fy + 40);
    app->display.touch("ended", 1, fx, fy + 40);
    test::settle(*app);
    EXPECT_TRUE(near(screen().content()->shapes[0].points.front(), units(5, 5)));
    EXPECT_TRUE(near(stored(planId).shapes[0].points.front(), units(5, 5)));
    EXPECT_EQ(screen().undoDepth(), steps);

    // In imperial units the panel gives the area in square feet.
    ASSERT_TRUE(app->settings->setUnits(Units::Imperial));
    scenes().changeScene({SitePlanViewController::kScenePath, "Site plans"}, SceneParams{{"planId", planId}});
    test::settle(*app);
    const std::vector<std::string> shares = screen().shareLines();
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0].rfind("Entrance (516.7 ft²):", 0), 0u) << shares[0];
}

// Plans are renamed (undoably) and deleted after a question; a deleted plan's cameras become
// unplaced and the screen shows the plan left.
TEST_F(SitePlanScreen, PlansAreRenamedAndDeletedAfterAQuestion) {
    const long long first = newPlan("Ground floor");
    tapButton("Plans…");
    ASSERT_TRUE(driver().answerAlert("Rename"));
    test::settle(*app);
    replaceAndConfirm("Shop floor");
    EXPECT_EQ(stored(first).plan.name, "Shop floor");
    EXPECT_TRUE(screenHas("Shop floor")) << screenText();
    tapButton("Undo");
    EXPECT_EQ(stored(first).plan.name, "Ground floor");
    EXPECT_TRUE(screenHas("Ground floor")) << screenText();

    const long long second = newPlan("Upstairs", "10 x 10");
    ASSERT_NE(second, first);
    placeCamera("1.1", 5, 5, 5, 9);
    EXPECT_EQ(storedCameras(), 1u);
    for (const char* answer : {"Cancel", "Delete"}) {
        tapButton("Plans…");
        ASSERT_TRUE(driver().answerAlert("Delete"));
        test::settle(*app);
        ASSERT_TRUE(driver().alert()) << "deleting asks first";
        EXPECT_NE(driver().alert()->title.find("Upstairs"), std::string::npos) << driver().alert()->title;
        ASSERT_TRUE(driver().answerAlert(answer));
        test::settle(*app);
        EXPECT_EQ(PlanStore(app->ProjectDataController->database()).content(second).has_value(),
                  std::string(answer) == "Cancel")
            << answer;
    }
    EXPECT_FALSE(PlanStore(app->ProjectDataController->database()).content(second));
    EXPECT_EQ(storedCameras(), 0u);
    ASSERT_TRUE(screen().content());
    EXPECT_EQ(screen().content()->plan.id, first);
    EXPECT_EQ(screen().plans().size(), 1u);
}

// A plan whose picture file went missing opens on its grid with a message; nothing else is lost.
// The plan's picture: through the platform's picker where it has one (the browser, whose filter
// offers PDFs and on a phone the camera), else by the path typed on the desktop. A PDF's first
// page becomes the picture and the scale is asked for again; a file that is no plan is refused
// with its reason and the plan keeps the picture it had.
TEST_F(SitePlanScreen, APlansPictureComesFromAPickedOrTypedFileAPdfsFirstPageToo) {
    tapButton("New plan…");
    typeAndConfirm("");  // the offered name
    typeAndConfirm("");  // the offered grid
    ASSERT_TRUE(screen().content());
    const std::filesystem::path pdf = root.path() / "shop.pdf", text = root.path() / "notes.pdf";
    ASSERT_TRUE(writeFile(pdf, test::pdfOfPages({{800, 400}})));
    ASSERT_TRUE(writeFile(text, "not a plan"));
    std::vector<FilePickRequest> asked;
    struct Case {
        const char* what;
        bool picker;
        std::filesystem::path file;
        const char* says;  // the alert; empty: the picture is taken
        int width, height;  // the plan's picture after it
    };
    const Case cases[] = {
        {"a JPEG by its path", false, test::sourceDir() / "tests/siteplan/pictures/photo.jpg", "", 320, 240},
        {"a text file through the picker", true, text, "The file is not a PNG, JPEG or PDF file.", 320, 240},
        {"a PDF through the picker", true, pdf, "", 4096, 2048},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.picker) app->native.setFilePicker([&asked](FilePickRequest request) { asked.push_back(std::move(request)); });
        else app->native.setFilePicker(nullptr);
        const size_t alertsBefore = app->native.alertHistory().size();
        tapButton("Plan");
        if (c.picker) {
            ASSERT_FALSE(asked.empty());
            EXPECT_EQ(asked.back().accept, "image/*,application/pdf,.pdf");
            asked.back().onPicked(PickedFile{c.file, c.file.filename().string(), 0});
        } else {
            typeAndConfirm(c.file.string());
        }
        test::settle(*app);
        if (*c.says) {
            ASSERT_EQ(app->native.alertHistory().size(), alertsBefore + 1);
            EXPECT_EQ(app->native.alertHistory().back().message, c.says);
            ASSERT_TRUE(app->native.pressAlertButton("OK"));
        } else {
            EXPECT_EQ(app->native.alertHistory().size(), alertsBefore) << app->native.alertHistory().back().message;
            EXPECT_TRUE(screenHas("Now set the scale")) << screenText();
        }
        const PlanRecord& plan = screen().content()->plan;
        EXPECT_EQ(plan.width, c.width);
        EXPECT_EQ(plan.height, c.height);
        EXPECT_FALSE(plan.metresPerUnit);
        const std::optional<PlanRecord> stored = PlanStore(app->ProjectDataController->database()).plan(plan.id);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->picture, plan.picture);
    }
    saveScreenshot("site-plan/picture-from-file.png");
}

TEST_F(SitePlanScreen, APlanWhosePictureIsMissingOpensOnItsGrid) {
    PlanStore store(app->ProjectDataController->database());
    PlanRecord plan;
    plan.projectId = projectId;
    plan.name = "Basement";
    plan.picture = "plan-0000000000000abc.png";
    plan.width = 2000;
    plan.height = 1000;
    plan.metresPerUnit = 0.02;
    const long long id = store.createPlan(plan, 1).id;
    ASSERT_TRUE(store.saveShape({0, id, ShapeKind::Wall, "", {{0, 0}, {100, 0}}}, 2).ok());
    scenes().changeScene({SitePlanViewController::kScenePath, "Site plans"}, SceneParams{{"planId", id}});
    test::settle(*app);
    EXPECT_TRUE(screenHas("The plan's picture is missing; the plan is shown on its grid.")) << screenText();
    ASSERT_TRUE(screen().content());
    EXPECT_EQ(screen().content()->shapes.size(), 1u);
}

// A group whose quantity was lowered under a placed camera's number: the camera leaves the plan
// and the report (it stays stored, and comes back when the quantity is raised again).
TEST_F(SitePlanScreen, ACameraItsGroupNoLongerCountsLeavesThePlan) {
    PlanStore store(app->ProjectDataController->database());
    PlanRecord plan;
    plan.projectId = projectId;
    plan.name = "Yard";
    plan.width = 2000;
    plan.height = 2000;
    plan.metresPerUnit = kGridMetresPerUnit;
    const long long id = store.createPlan(plan, 1).id;
    ProjectGroup group = app->ProjectDataController->view(projectId)->groups.front();  // 3 cameras
    ASSERT_TRUE(store.placeCamera({group.id, 3, id, {1000, 100}, 180, {}, std::nullopt}, 2).ok());
    group.quantity = 2;
    ASSERT_TRUE(app->ProjectDataController->updateGroup(group).ok());
    scenes().changeScene({SitePlanViewController::kScenePath, "Site plans"}, SceneParams{{"planId", id}});
    test::settle(*app);
    ASSERT_EQ(screen().coverages().size(), 1u);
    EXPECT_FALSE(screen().coverages().front().footprint);
    EXPECT_FALSE(screenHas("1.3"));
    ExportBuild report = projectDocument(app->exportSources(), "Corner shop", exportStamp(app->exportSources(), exportTimeNow()));
    ASSERT_TRUE(report.document);
    EXPECT_EQ(documentCsv(*report.document, CsvCells::Safe).find("Camera 1.3"), std::string::npos);
    EXPECT_EQ(store.placedCameras(projectId).size(), 1u);
}

// The bands and shares follow the edition of the levels chosen in the settings.
TEST_F(SitePlanScreen, TheLevelsAreThoseOfTheEditionChosenInTheSettings) {
    ASSERT_TRUE(app->settings->setDensityStandard(DensityStandard::Iec62676_2014));
    PlanStore store(app->ProjectDataController->database());
    PlanRecord plan;
    plan.projectId = projectId;
    plan.name = "Yard";
    plan.width = 2000;
    plan.height = 2000;
    plan.metresPerUnit = kGridMetresPerUnit;
    const long long id = store.createPlan(plan, 1).id;
    const long long groupId = app->ProjectDataController->view(projectId)->groups.front().id;
    ASSERT_TRUE(store.placeCamera({groupId, 1, id, {1000, 100}, 180, {}, std::nullopt}, 2).ok());
    ASSERT_TRUE(store.saveShape({0, id, ShapeKind::Area, "Gate", {{900, 300}, {1100, 300}, {1100, 500}, {900, 500}}}, 3).ok());
    scenes().changeScene({SitePlanViewController::kScenePath, "Site plans"}, SceneParams{{"planId", id}});
    test::settle(*app);
    ASSERT_EQ(screen().coverages().size(), 1u);
    EXPECT_EQ(screen().coverages().front().levels.size(), 4u);  // Identify, Recognise, Observe, Detect
    const std::vector<std::string> shares = screen().shareLines();
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0].rfind("Gate (4.0 m²): Identify ", 0), 0u) << shares[0];
}

// A camera's height, tilt and the distance it aims at, each stored with a step to undo; a
// distance from a camera at the target's height gives no tilt: it is refused with the reason and
// leaves no empty step behind.
TEST_F(SitePlanScreen, HeightTiltAndAimDistanceAreStoredAndAnAimWithoutATiltIsRefused) {
    const long long planId = newPlan("Shop");
    placeCamera("1.1", 5, 5, 15, 5);  // aiming it chooses it
    ASSERT_TRUE(screenHas("Camera 1.1:")) << screenText();
    const auto camera = [&] { return stored(planId).cameras.at(0); };

    tapButton("Height");
    replaceAndConfirm(std::to_string(camera().mounting.targetHeight));
    const size_t steps = screen().undoDepth();
    const double tiltBefore = camera().mounting.tiltDeg;
    tapButton("Aim at");
    replaceAndConfirm("10");
    EXPECT_TRUE(screenHas("Aiming at a distance needs the camera mounted above the target's height.")) << screenText();
    EXPECT_EQ(screen().undoDepth(), steps) << "a refused aim leaves no step to undo";
    EXPECT_DOUBLE_EQ(camera().mounting.tiltDeg, tiltBefore);

    tapButton("Height");
    replaceAndConfirm("4");
    tapButton("Aim at");
    replaceAndConfirm("10");
    EXPECT_EQ(screen().undoDepth(), steps + 2);
    EXPECT_DOUBLE_EQ(camera().mounting.mountingHeight, 4);
    EXPECT_NEAR(camera().mounting.tiltDeg, std::atan2(4 - camera().mounting.targetHeight, 10) * 180 / M_PI, 1e-9);

    tapButton("Tilt");
    replaceAndConfirm("30");
    EXPECT_DOUBLE_EQ(camera().mounting.tiltDeg, 30);
    tapButton("Undo");
    EXPECT_NEAR(camera().mounting.tiltDeg, std::atan2(4 - camera().mounting.targetHeight, 10) * 180 / M_PI, 1e-9);
}

}  // namespace
}  // namespace quellon
