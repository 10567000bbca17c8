// The screen sweep: every screen of the app's screen table is shown in the running app with
// typical parameters, drawn and saved as a screenshot (build/screenshots/sweep/), and a screen
// that is registered but has no case here fails the sweep. A new screen adds its case below.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ShellSupport.h"
#include "TestSupport.h"
#include "calculators/CalculatorDataController.h"
#include "catalogue/ProductDataController.h"
#include "history/SystemSelectorResultViewController.h"
#include "projects/ProjectDataController.h"
#include "records/AppConstant.h"
#include "app/ScreenTable.h"

namespace quellon {
namespace {

struct SweepCase {
    const char* scenePath;
    const char* title;
    bool firstLevel;  // reached from the slide menu; otherwise one level deeper, and back
    std::function<SceneParams(App&)> params;
};

SceneParams none(App&) { return {}; }

// The result screen with a bandwidth result of the current product's settings.
SceneParams bandwidthResult(App& app) {
    CalculatorDataController& calculators = *app.CalculatorDataController;
    calculators.compareCalculatedDataWithCachData(CALCULATE_BANDWIDTH_AND_STORAGE);
    calculators.calculateUserData(HISTORY_BANDWIDTH_AND_STORAGE);
    SceneParams params{{"submitType", HISTORY_BANDWIDTH_AND_STORAGE}};
    params.set("submitData", calculators.getCalculatedResult(HISTORY_BANDWIDTH_AND_STORAGE));
    return params;
}

// The history list of two saved power results of one product.
SceneParams savedPowerHistory(App& app) {
    CalculatorDataController& calculators = *app.CalculatorDataController;
    calculators.compareCalculatedDataWithCachData(CALCULATE_POWER);
    calculators.calculateUserData(HISTORY_POWER);
    for (int i = 0; i < 2; ++i) calculators.saveCurrentRecord(HISTORY_POWER);
    return {{"historyType", HISTORY_POWER}};
}

// The recording part of a saved system-selector result.
SceneParams savedRecordingPart(App&) {
    SelectedHistoryData selected;
    selected.model = "Camera HB-1";
    selected.historyData = {{"Operating", "Windows 10 Professional 64-bit"}, {"Processor", "Intel Core i7"},
                            {"RAM", "16 GB"},    {"Hard Drive", "2 TB"},
                            {"Storage", "12 TB"}, {"NIC", "1 Gbps"},
                            {"Quantity", "1"}};
    SceneParams params;
    params.set("selectedData", selected);
    return params;
}

// The first product of the list and the first two, as the selector would pass them.
SceneParams firstProductSheet(App& app) {
    const Row& product = app.DataController->getProductListData().front();
    SceneParams params;
    params.set("productData", app.DataController->getProductDetailDataAtProduct(product.text("ModelNO"), false));
    return params;
}
SceneParams firstTwoProductsCompared(App& app) {
    const Rows& list = app.DataController->getProductListData();
    ProductCompareNames names{list[0].text("ProductName"), list[1].text("ProductName"), list[0].text("ModelNO"),
                              list[1].text("ModelNO")};
    SceneParams params;
    params.set("productData", app.DataController->getProductCompareData(names.value1, names.value2, false, false));
    params.set("productName", names);
    return params;
}

// A project of one group from a bandwidth result, shown on the project screen; and that group
// on the group screen.
long long aProjectShown(App& app) {
    ProjectDataController& projects = *app.ProjectDataController;
    const SceneParams result = bandwidthResult(app);
    projects.ensureOpen();
    std::optional<Project> project = projects.projectNamed("Harbour depot");
    const long long id = project ? project->id : projects.createProject("Harbour depot").id;
    const auto* record = result.find<std::shared_ptr<const CalculatedResult>>("submitData");
    projects.addGroup(id, *projects.groupFromResult(HISTORY_BANDWIDTH_AND_STORAGE, std::get<ResultRecord>(**record)));
    projects.showProject(id);
    return id;
}
SceneParams aProject(App& app) {
    aProjectShown(app);
    return {};
}
SceneParams aGroup(App& app) {
    ProjectDataController& projects = *app.ProjectDataController;
    projects.editGroup(projects.view(aProjectShown(app))->groups.front().id);
    return {};
}

const std::vector<SweepCase>& sweepCases() {
    static const std::vector<SweepCase> kCases = {
        {"SelectorViewController", "Selector", true, none},
        {"FilterViewController", "Filter", true, none},
        {"BandwidthAndStorageViewController", "Bandwidth & Storage", true, none},
        {"PowerViewController", "Power", true, none},
        {"LensViewController", "Lens", true, none},
        {"SystemSelectorViewController", "System Selector", true, none},
        {"ViewingHistoryViewController", "Viewing History", true, none},
        {"ProjectListViewController", "Projects", true, none},
        {"ProjectViewController", "Harbour depot", false, aProject},
        {"PricesViewController", "Prices", false, aProject},
        {"ProjectGroupViewController", "Full HD 1080p Day/Night IR Cube Network Camera", false, aGroup},
        {"SitePlanViewController", "Site plans", false, aProject},
        {"AboutViewController", "About", true, none},
        {"ContactViewController", "Contact", false, none},
        {"HistoryViewController", "Power", false, savedPowerHistory},
        {"SystemSelectorResultViewController", "Recording", false, savedRecordingPart},
        {"PickWheelViewController", "Codec", false,
         [](App&) {
             return SceneParams{{"items", Choices{{"H.264", 1}, {"MPEG4", 2}, {"MJPEG", 3}}},
                                {"itemType", 5},
                                {"itemPosition", 2}};
         }},
        {"SubmitViewController", "Result", false, bandwidthResult},
        {"ProductDetailViewController", "Product", false, firstProductSheet},
        {"ProductCompareViewController", "Compare", false, firstTwoProductsCompared},
        // The start screen is shown directly by the start and the update; see LogoViewController below.
        {"LogoViewController", "", true, none},
    };
    return kCases;
}

class ScreenSweep : public test::ShellTest {
protected:
    void shoot(const std::string& name) { saveScreenshot("sweep/" + name + ".png"); }
    // No screen may complain about its parameters when given typical ones.
    void expectNoParameterComplaint(const std::string& scenePath) {
        for (const std::string& line : app->console.lines())
            EXPECT_EQ(line.find(scenePath + ": parameter"), std::string::npos) << line;
    }
};

TEST_F(ScreenSweep, EveryRegisteredScreenHasACase) {
    std::set<std::string> covered;
    for (const SweepCase& c : sweepCases()) covered.insert(c.scenePath);
    for (const std::string& name : app->sceneManager.sceneNames())
        EXPECT_TRUE(covered.count(name)) << name << " is registered but not in the screen sweep";
    for (const ScreenEntry& entry : screenTable()) EXPECT_TRUE(app->sceneManager.hasScene(entry.scenePath));
}

TEST_F(ScreenSweep, EveryScreenIsBuiltDrawnAndSaved) {
    for (const SweepCase& c : sweepCases()) {
        SCOPED_TRACE(c.scenePath);
        const std::string path = c.scenePath;
        if (path == "LogoViewController") continue;  // its own case below
        if (c.firstLevel) {
            // Reached as a person reaches it: the menu, then its entry.
            if (path != app->sceneManager.currentScene()) ASSERT_TRUE(chooseFromMenu(c.title));
            test::settle(*app);
            EXPECT_EQ(app->sceneManager.currentScene(), path);
            EXPECT_EQ(title(), c.title);
            shoot(path);
        } else {
            scenes().changeScene({path, c.title}, c.params(*app));
            test::settle(*app);
            EXPECT_EQ(app->sceneManager.currentScene(), path);
            shoot(path);
            EXPECT_TRUE(driver().pressBack());
            test::settle(*app);
            EXPECT_EQ(scenes().sceneStackDepth(), 0u);
        }
        expectNoParameterComplaint(path);
    }
}

TEST_F(ScreenSweep, TheStartScreenInItsUpdateModeIsDrawnMidLoad) {
    ASSERT_TRUE(chooseFromMenu("About"));
    app->sceneManager.gotoScene("LogoViewController", {{"loadingMode", 1}, {"nextScene", "AboutViewController"}});
    driver().advance(200);
    EXPECT_TRUE(driver().hasText("Download File"));
    shoot("LogoViewController");
    ASSERT_TRUE(test::runUntil(*app, [&] { return test::showsScreen(*app, "AboutViewController"); }, 30000))
        << driver().dump();
    expectNoParameterComplaint("LogoViewController");
}

}  // namespace
}  // namespace quellon
