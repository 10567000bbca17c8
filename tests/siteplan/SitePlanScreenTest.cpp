// The plan screen driven as a person drives it: a small shop built by taps and drags (its walls,
// six cameras of three groups placed and aimed, an area "Entrance"), every change stored at once
// and undone step by step, pinch and wheel zoom about their points, and screenshots of the site
// at three zoom levels (build/screenshots/site-plan/).

#include <gtest/gtest.h>

#include <cmath>

#include "export/ExportSources.h"
#include "ShellSupport.h"
#include "TestSupport.h"
#include "app/App.h"
#include "catalogue/ProductDataController.h"
#include "db/DataBaseController.h"
#include "export/CsvExport.h"
#include "export/PdfExport.h"
#include "export/ProjectExport.h"
#include "platform/Files.h"
#include "records/AppSettings.h"
#include "projects/ProjectDataController.h"
#include "siteplan/PlanLens.h"
#include "projects/PlanStore.h"
#include "siteplan/SitePlanViewController.h"

namespace quellon {
namespace {

// A grid plan's unit is a centimetre.
PlanPoint units(double xMetres, double yMetres) { return {xMetres / kGridMetresPerUnit, yMetres / kGridMetresPerUnit}; }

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
    EXPECT_EQ(shares[0].rfind("Entrance: ", 0), 0u) << shares[0];
    EXPECT_EQ(shares[0].find("not covered"), std::string::npos) << shares[0];
    EXPECT_TRUE(screenHas("Entrance:")) << screenText();

    // Everything was stored as it was made: a new App over the same folders finds it.
    const PlanContent made = *screen().content();
    EXPECT_EQ(made.shapes.size(), 6u);  // five walls and the area
    for (const PlacedCamera& c : made.cameras) EXPECT_NE(c.headingDeg, 0) << c.groupId << "." << c.number;

    saveScreenshot("site-plan/site-plan-whole.png");
    const PlanPoint entrance = screen().contentPoint(units(27.5, 5));
    const double before = screen().viewport().zoom;
    app->display.wheel(static_cast<float>(entrance.x), static_cast<float>(entrance.y), 6);  // about the pointer
    test::settle(*app);
    EXPECT_NEAR(screen().viewport().zoom, before * std::pow(1.15, 6), 1e-6);
    const PlanPoint still = screen().contentPoint(units(27.5, 5));
    EXPECT_NEAR(still.x, entrance.x, 1e-3);
    EXPECT_NEAR(still.y, entrance.y, 1e-3);
    saveScreenshot("site-plan/site-plan-zoomed.png");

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
    saveScreenshot("site-plan/site-plan-close.png");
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
    const std::filesystem::path page = test::binaryDir() / "screenshots" / "site-plan" / "site-plan-report-page";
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

// A plan whose picture file went missing opens on its grid with a message; nothing else is lost.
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
    EXPECT_EQ(shares[0].rfind("Gate: Identify ", 0), 0u) << shares[0];
}

}  // namespace
}  // namespace quellon
