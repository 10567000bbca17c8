// The result screen: what it lists for a result, and Save with its toasts and the viewing history.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CalculatorScreenSupport.h"
#include "DatabaseLockHolder.h"
#include "calculators/ResultList.h"
#include "calculators/SubmitViewController.h"
#include "db/DataBaseController.h"
#include "projects/AddToProject.h"
#include "records/AppConstant.h"

namespace quellon {
namespace {

class ResultScreen : public test::CalculatorScreenTest {
protected:
    size_t savedPowerResults() {
        std::optional<HistoryData> history = app->CalculatorDataController->getHistoryData(HISTORY_POWER);
        return history ? history->records.size() : 0;
    }
    // Presses Save and reads the toast it gives; the toast is waited out afterwards.
    std::string save() {
        EXPECT_TRUE(tapBarButton("save"));
        driver().advance(Toast::kFadeMs + 100);
        std::string shown = toastText();
        waitOutToast();
        return shown;
    }
    // Shows the result screen for a result made here.
    void showResult(const ResultRecord& result, int kind) {
        SceneParams params{{"submitType", kind}};
        params.set("submitData", std::make_shared<const CalculatedResult>(result));
        scenes().changeScene({"SubmitViewController", "Result"}, params);
        test::settle(*app);
    }
};

TEST_F(ResultScreen, SaveStoresTheResultOncePerShowingAndSaysSo) {
    ASSERT_TRUE(chooseFromMenu("Power"));
    ASSERT_TRUE(submit());
    EXPECT_TRUE(scenes().button("save")->isShown());
    EXPECT_EQ(save(), "Saved in viewing history successfully");
    EXPECT_EQ(save(), "Already saved ");
    EXPECT_EQ(savedPowerResults(), 1u);

    // The screen is built again on its way back from the project picker, by its OK with a
    // project and by its back button: the same showing, still saved, so no copy is stored (which
    // would push an older saved result out of the ten kept).
    ASSERT_TRUE(openProjectPicker());
    ASSERT_TRUE(pickOnWheel(AddToProject::kNewProject));
    ASSERT_TRUE(typeAndOK("Harbour depot"));
    driver().advance(Toast::kFadeMs + 100);
    EXPECT_EQ(toastText(), "Added to Harbour depot");
    waitOutToast();
    EXPECT_EQ(save(), "Already saved ");
    ASSERT_TRUE(openProjectPicker());
    ASSERT_TRUE(backToResult());
    EXPECT_EQ(save(), "Already saved ");
    EXPECT_EQ(savedPowerResults(), 1u);

    // A new showing of the result screen saves again.
    ASSERT_TRUE(tapBarButton("back"));
    test::settle(*app);
    ASSERT_TRUE(submit());
    EXPECT_EQ(save(), "Saved in viewing history successfully");
    EXPECT_EQ(savedPowerResults(), 2u);
}

TEST_F(ResultScreen, AFailedSaveSaysSoAndTheNextSaveCanSucceed) {
    ASSERT_TRUE(chooseFromMenu("Power"));
    ASSERT_TRUE(submit());
    Database& history = app->DBController->historyDB();
    ASSERT_EQ(history.exec("CREATE TRIGGER refuse BEFORE INSERT ON PowerHistory BEGIN SELECT RAISE(ABORT, 'refused'); END"),
              0);
    EXPECT_EQ(save(), "Saved in viewing history failed");
    EXPECT_EQ(savedPowerResults(), 0u);
    EXPECT_EQ(app->sceneManager.currentScene(), "SubmitViewController") << "the result stays on screen";

    ASSERT_EQ(history.exec("DROP TRIGGER refuse"), 0);
    EXPECT_EQ(save(), "Saved in viewing history successfully");
    EXPECT_EQ(savedPowerResults(), 1u);
}

// Another program holds the history locked past the wait: the save fails, says so and writes
// nothing; once the lock goes the same result saves.
TEST_F(ResultScreen, AHistoryLockedElsewhereFailsTheSaveAndWritesNothing) {
    ASSERT_TRUE(chooseFromMenu("Power"));
    ASSERT_TRUE(submit());
    const std::filesystem::path file = root / "documents" / "history.db";
    const auto before = readFile(file);
    app->DBController->historyDB().setBusyTimeout(200);
    test::DatabaseLockHolder holder(file, 2000);
    ASSERT_TRUE(holder.held());
    EXPECT_EQ(save(), "Saved in viewing history failed");
    ASSERT_TRUE(holder.release());
    EXPECT_EQ(readFile(file), before);
    EXPECT_EQ(savedPowerResults(), 0u);
    EXPECT_EQ(save(), "Saved in viewing history successfully");
    EXPECT_EQ(savedPowerResults(), 1u);
}

// Another program holds the catalogue locked past the wait: Submit on any calculator reads
// nothing, so it shows no figures computed without the catalogue's data (the lens would take a
// 1 x 1 picture), says why, and leaves the calculator as it was; once the lock goes Submit works.
TEST_F(ResultScreen, ACatalogueLockedElsewhereRefusesSubmitOnEveryCalculatorUntilItGoes) {
    struct Case {
        const char* menuEntry;
        int kind;
    };
    const Case cases[] = {{"Bandwidth & Storage", HISTORY_BANDWIDTH_AND_STORAGE},
                          {"Power", HISTORY_POWER},
                          {"Lens", HISTORY_LENS},
                          {"System Selector", HISTORY_SYSTEM_SELECTOR}};
    const std::string locked = "product.db is in use by another program (database is locked); nothing was changed";
    app->DBController->productDB().setBusyTimeout(200);
    const auto lockedReads = [&] { return test::lockedReads(app->console); };
    const auto savedResults = [&](int kind) {
        std::optional<HistoryData> history = app->CalculatorDataController->getHistoryData(kind);
        if (!history) return size_t{0};
        return kind == HISTORY_SYSTEM_SELECTOR ? history->resultIds.size() : history->records.size();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menuEntry);
        ASSERT_TRUE(chooseFromMenu(c.menuEntry));
        const std::string calculatorScene = app->sceneManager.currentScene();
        const std::vector<test::ShownRow> settings = readList(40);
        {
            test::DatabaseLockHolder holder(root / "documents" / "product.db", 3000);
            ASSERT_TRUE(holder.held());
            const auto readsBefore = lockedReads();
            ASSERT_TRUE(tapBarButton("submit"));
            test::settle(*app);
            EXPECT_EQ(lockedReads() - readsBefore, 1) << "one wait, not one per read";
            ASSERT_NE(app->native.currentAlert(), nullptr);
            EXPECT_EQ(app->native.currentAlert()->title, "System");
            EXPECT_EQ(app->native.currentAlert()->message, locked);
            EXPECT_TRUE(app->console.contains(locked));
            saveScreenshot("calculators/submit-catalogue-locked-" + calculatorScene + ".png");
            ASSERT_TRUE(app->native.pressAlertButton("OK"));
            test::settle(*app);
            EXPECT_EQ(app->sceneManager.currentScene(), calculatorScene);
            EXPECT_FALSE(scenes().button("save")->isShown());
            EXPECT_FALSE(app->CalculatorDataController->getCalculatedResult(c.kind)) << "nothing to save";
            EXPECT_EQ(readList(40), settings);
            ASSERT_TRUE(holder.release());
        }
        EXPECT_EQ(savedResults(c.kind), 0u);

        ASSERT_TRUE(submit());
        EXPECT_EQ(app->native.currentAlert(), nullptr);
        if (c.kind != HISTORY_SYSTEM_SELECTOR) EXPECT_EQ(resultRows(), expectedRows(currentResult(c.kind)));
        EXPECT_EQ(save(), "Saved in viewing history successfully");
        EXPECT_EQ(savedResults(c.kind), 1u);
        ASSERT_TRUE(tapBarButton("back"));
        test::settle(*app);
    }
}

TEST_F(ResultScreen, AbsentValuesShowADashAndALongValueWrapsInATallerRow) {
    const std::string processor = "Quad-core processor at 3.4 GHz or better, with integrated graphics and "
                                  "hardware video decoding";
    ResultRecord result;
    result.set("ModelNO", "ModelNO", "HM-1", 0);
    result.set("ProductName", "Device", "Test Camera", 1);
    result.set("Hours", "Hours", Value(), 2);
    result.set("Codec", "Codec", "", 3);
    result.set("Quantity", "Quantity", 0, 4);
    result.set("Processor", "Processor", processor, 5);
    showResult(result, HISTORY_BANDWIDTH_AND_STORAGE);
    EXPECT_EQ(resultRows(), (std::vector<test::ShownRow>{
                                {"Device", "Test Camera"}, {"Hours", "-"}, {"Codec", "-"}, {"Quantity", "0"},
                                {"Processor", processor}}));
    const auto& rows = app->normalTableView->currentList()->rows();
    ASSERT_EQ(rows.size(), 6u);  // the five result rows, then "Add to project"
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(rows[i]->height(), kResultRowMinHeight, 4) << i;
    EXPECT_GT(rows[4]->height(), kResultRowMinHeight + 10);
}

TEST_F(ResultScreen, WithoutAResultTheScreenIsEmptyAndSaysWhichParameterIsMissing) {
    scenes().changeScene({"SubmitViewController", "Result"}, {{"submitType", HISTORY_POWER}});
    test::settle(*app);
    EXPECT_TRUE(app->console.contains("SubmitViewController: parameter submitData is missing"));
    EXPECT_TRUE(resultRows().empty());
    EXPECT_EQ(save(), "Saved in viewing history failed");
}

TEST(ResultValueText, NumbersShowInTheirNumberTextAndAbsentValuesAsADash) {
    const std::vector<std::pair<Value, std::string>> cases = {
        {Value(), "-"}, {Value(""), "-"}, {Value(0), "0"}, {Value(2.5), "2.5"}, {Value(55.0), "55"},
        {Value("No data"), "No data"}};
    for (const auto& [value, shown] : cases) EXPECT_EQ(shownValue(value), shown) << shown;
}

}  // namespace
}  // namespace quellon
