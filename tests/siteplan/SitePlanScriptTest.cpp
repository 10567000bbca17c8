// The site plan's script (tests/scripts/site-plan.script) run by the app as a person would run
// it: over a documents folder that holds the project "Corner shop" of three groups, the script
// builds the shop's plan by taps and drags and screenshots it at three zoom levels; then
// `quellon export project` makes the report, whose plan page is drawn through pdftoppm. The
// pictures go to build/screenshots/site-plan-script/ (scripts/update-screenshots.sh copies them
// into docs/screenshots/).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ShellSupport.h"
#include "TestSupport.h"
#include "app/App.h"
#include "catalogue/ProductDataController.h"
#include "projects/ProjectDataController.h"
#include "siteplan/PlanLens.h"
#include "projects/PlanStore.h"

namespace quellon {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The app over the test's folders, started to the selector as the program starts (the first
// start builds the catalogue).
std::unique_ptr<App> startedApp(const test::TempDir& root) {
    auto app = std::make_unique<App>(test::offlineOptions(root));
    if (!test::startToSelector(*app)) return nullptr;
    return app;
}

// The project the script finds: three groups of 3, 2 and 1 catalogue cameras with lens figures.
void makeProject(const test::TempDir& root) {
    std::unique_ptr<App> started = startedApp(root);
    ASSERT_TRUE(started);
    App& app = *started;
    ProjectDataController& projects = *app.ProjectDataController;
    ASSERT_TRUE(projects.ensureOpen());
    const long long projectId = projects.createProject("Corner shop").id;
    const long long quantities[] = {3, 2, 1};
    size_t made = 0;
    for (const Row& product : app.DataController->getProductListData()) {
        if (made == 3) break;
        if (product.text("ProductName").find("Network Camera") == std::string::npos) continue;
        ProjectGroup group;
        group.modelNo = product.text("ModelNO");
        group.productName = product.text("ProductName");
        group.productClass = "Network Camera";
        group.quantity = quantities[made];
        group.settings.bandwidth.Model = Choice{group.productName, group.modelNo};
        if (!lensOfGroup(*app.DBController, group)) continue;
        ASSERT_TRUE(projects.addGroup(projectId, group).ok());
        ++made;
    }
    ASSERT_EQ(made, 3u);
}

TEST(SitePlanScript, AShopIsBuiltByAScriptAndItsReportDrawsThePlan) {
    test::TempDir root;
    ASSERT_NO_FATAL_FAILURE(makeProject(root));
    const fs::path documents = root.path() / "documents", temp = root.path() / "tmp";
    const fs::path shots = test::binaryDir() / "screenshots" / "site-plan-script";
    fs::remove_all(shots);
    const std::string refused = test::refusedUrl("");
    const int status = test::runProgram(
        {(test::binaryDir() / "quellon").string(), "--headless", "--documents", documents.string(), "--temp",
         temp.string(), "--server", refused, "--probe", test::refusedUrl("/"), "--script",
         (test::sourceDir() / "tests" / "scripts" / "site-plan.script").string(), "--screenshots", shots.string()},
        root.path() / "script.txt");
    ASSERT_EQ(status, 0) << slurp(root.path() / "script.txt");
    for (const char* shot : {"site-plan-whole.png", "site-plan-zoomed.png", "site-plan-close.png"})
        EXPECT_TRUE(fs::exists(shots / shot)) << shot;

    // What the script built was stored as it went: six cameras, five walls and the area.
    {
        std::unique_ptr<App> app = startedApp(root);
        ASSERT_TRUE(app);
        ProjectDataController& projects = *app->ProjectDataController;
        ASSERT_TRUE(projects.ensureOpen());
        const std::optional<Project> project = projects.projectNamed("Corner shop");
        ASSERT_TRUE(project);
        PlanStore store(projects.database());
        const std::vector<PlanRecord> plans = store.plans(project->id);
        ASSERT_EQ(plans.size(), 1u);
        const PlanContent content = *store.content(plans.front().id);
        EXPECT_EQ(content.cameras.size(), 6u);
        EXPECT_EQ(content.shapes.size(), 6u);
        for (const PlacedCamera& camera : content.cameras) EXPECT_NE(camera.headingDeg, 0) << camera.number;
    }

    // The report from the command line: its last page is the plan's.
    const fs::path pdf = root.path() / "Corner shop.pdf";
    ASSERT_EQ(test::runProgram({(test::binaryDir() / "quellon").string(), "--documents", documents.string(), "--temp",
                                temp.string(), "export", "project", "Corner shop", "--format", "pdf", "--out",
                                pdf.string()},
                               root.path() / "export.txt"),
              0)
        << slurp(root.path() / "export.txt");
    ASSERT_EQ(test::runProgram({"/usr/bin/pdftotext", pdf.string(), (root.path() / "report.txt").string()},
                               root.path() / "pdftotext.txt"),
              0);
    const std::string text = slurp(root.path() / "report.txt");
    for (const char* expected : {"Site plan: Ground floor", "Camera 3.1", "Entrance"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    ASSERT_EQ(test::runProgram({"/usr/bin/pdfinfo", pdf.string()}, root.path() / "pdfinfo.txt"), 0);
    const std::string info = slurp(root.path() / "pdfinfo.txt");
    const size_t pagesAt = info.find("Pages:");
    ASSERT_NE(pagesAt, std::string::npos) << info;
    const std::string pages = std::to_string(std::stoi(info.substr(pagesAt + 6)));
    EXPECT_EQ(test::runProgram({"/usr/bin/pdftoppm", "-png", "-r", "70", "-f", pages, "-l", pages, "-singlefile",
                                pdf.string(), (shots / "site-plan-report-page").string()},
                               root.path() / "pdftoppm.txt"),
              0);
    EXPECT_TRUE(fs::exists(shots / "site-plan-report-page.png"));
}

}  // namespace
}  // namespace quellon
