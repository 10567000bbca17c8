// The lens result's picture of the field of view as an installer meets it: under the result's
// rows, under a saved record in the viewing history, and in feet once About is switched to
// imperial, the setting lasting across a restart.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "CalculatorScreenSupport.h"
#include "DatabaseLockHolder.h"
#include "calculators/FieldOfViewView.h"
#include "calculators/LensCalculation.h"
#include "calculators/ResultList.h"
#include "calculators/ShownLengths.h"
#include "db/DataBaseController.h"
#include "platform/NativeOverlay.h"
#include "records/AppConstant.h"
#include "records/AppSettings.h"

namespace quellon {
namespace {

class LensFieldOfViewScreens : public test::CalculatorScreenTest {
protected:
    // Drags the list up until its end shows (the picture is its last row).
    void scrollToEnd() {
        for (int page = 0; page < 30; ++page) {
            const double before = listY();
            slowDrag(650, 250);
            if (listY() == before) return;
        }
    }
    // The picture block on screen, or null.
    const DisplayObject* shownPicture() {
        for (const ShownText& shown : driver().textsInReadingOrder())
            for (const DisplayObject* o = shown.object; o; o = o->parent())
                if (o->name == "fieldOfView") return o;
        return nullptr;
    }
    // The result screen has a back button where the menu button stands: back first.
    bool goTo(const std::string& entry) {
        if (tapBarButton("back")) test::settle(*app);
        return chooseFromMenu(entry);
    }
    bool switchUnits() {
        if (!goTo("About") || !driver().tapText("Units")) return false;
        driver().advance(100);
        return true;
    }
    // Sets the lens screen's distance and submits: the result screen's rows.
    std::vector<test::ShownRow> resultAt(const std::string& distanceLabel, const std::string& typed) {
        EXPECT_TRUE(chooseFromMenu("Lens"));
        EXPECT_TRUE(enterNumber(distanceLabel, typed));
        EXPECT_TRUE(submit());
        return resultRows();
    }
    std::string expectedDensityLine(Units units) {
        const auto& result = std::get<ResultRecord>(*app->CalculatorDataController->getCalculatedResult(HISTORY_LENS));
        const std::optional<FieldOfViewInput> input = fieldOfViewOfResult(*app->DBController, result);
        return input ? densityLineText(*input, units) : "no picture";
    }
};

TEST_F(LensFieldOfViewScreens, TheResultAndTheSavedRecordShowThePictureWithTheDensityAtTheTarget) {
    const std::vector<test::ShownRow> rows = resultAt("Distance (M)", "12.5");
    EXPECT_EQ(rows.size(), 25u);  // the lens's eleven, the mounting's three, the ground's four, seven levels
    scrollToEnd();
    ASSERT_TRUE(shownPicture()) << driver().dump();
    const std::string line = expectedDensityLine(Units::Metric);
    EXPECT_NE(line.find(" at 12.5 m: "), std::string::npos) << line;
    EXPECT_TRUE(screenHas(line)) << screenText();
    EXPECT_TRUE(screenHas("Perceive to ")) << screenText();
    saveScreenshot("calculators/lens-result-picture.png");

    ASSERT_TRUE(tapBarButton("save"));
    driver().advance(100);
    waitOutToast();
    ASSERT_TRUE(goTo("Viewing History"));
    ASSERT_TRUE(driver().tapText("Lens"));
    test::settle(*app);
    EXPECT_EQ(app->sceneManager.currentScene(), "HistoryViewController");
    scrollToEnd();
    ASSERT_TRUE(shownPicture()) << driver().dump();
    EXPECT_TRUE(screenHas(line)) << screenText();
    saveScreenshot("history/history-lens-picture.png");
}

// Every number of the lens screen is typed on the number pad, not on letters.
TEST_F(LensFieldOfViewScreens, TheLensNumbersOpenTheNumberPad) {
    ASSERT_TRUE(chooseFromMenu("Lens"));
    for (const char* label : {"Distance (M)", "Height (M)", "Width (M)", "Focal Length"}) {
        SCOPED_TRACE(label);
        ASSERT_TRUE(tapBox(label));
        ASSERT_TRUE(popUp());
        EXPECT_EQ(app->nativeOverlay.keyboardLayout(), "number");
        driver().key("back");
        driver().advance(300);
        EXPECT_FALSE(popUp());
    }
}

// Switch to imperial, type 40 ft: the result is the metric calculation of 12.192 m (which the
// pop-up's two decimals cannot take in metres), its lengths and the picture read in feet, and so
// does the saved record in the history; after a restart the setting is still imperial.
TEST_F(LensFieldOfViewScreens, FeetAreTypedShownAndKeptAcrossARestart) {
    ASSERT_TRUE(switchUnits());
    EXPECT_TRUE(screenHas("Units Imperial")) << screenText();
    saveScreenshot("about/about-units-imperial.png");
    ASSERT_TRUE(chooseFromMenu("Lens"));
    EXPECT_EQ(rowLabels(), (std::vector<std::string>{"Type", "Category", "Device", "Lens", "Distance (ft)",
                                                     "Height (ft)", "Width (ft)", "Focal Length", "Mounting height (ft)",
                                                     "Target height (ft)", "Tilt (\u00b0)", "Aim at (ft)"}));
    EXPECT_EQ(rowValue("Width (ft)"), "3.28084");  // the default 1 m
    ASSERT_TRUE(enterNumber("Distance (ft)", "40"));
    EXPECT_EQ(rowValue("Distance (ft)"), "40");
    EXPECT_EQ(app->CalculatorDataController->LensData.Distance.value.toReal(), 12.192);
    saveScreenshot("calculators/lens-imperial.png");
    LensData metric = app->CalculatorDataController->LensData;
    metric.Distance = Choice{"12.192", 12.192};
    ASSERT_TRUE(submit());
    const std::vector<test::ShownRow> rows = resultRows();
    std::vector<test::ShownRow> inFeet = expectedRows(calculateLens(*app->DBController, metric));
    ASSERT_EQ(inFeet.size(), 25u);
    inFeet[2] = {"Object real distance (ft)", "40"};  // the calculation's own 12.192 m
    inFeet[3] = {"Object real height (ft)", "3.28"};   // 1 m
    inFeet[4] = {"Object real width (ft)", "3.28"};
    inFeet[11] = {"Mounting height (ft)", "9.84"};     // 3 m
    inFeet[12] = {"Target height (ft)", "5.25"};       // 1.6 m
    for (size_t i = 14; i < inFeet.size(); ++i) {
        if (i == 14 + 3) continue;  // the levels' edition
        inFeet[i] = test::ShownRow{lengthLabelIn(inFeet[i].first, Units::Imperial).value_or("?"),
                                   shownValue(lengthValueIn(calculateLens(*app->DBController, metric).listed()[i].value,
                                                            Units::Imperial))};
    }
    EXPECT_EQ(rows, inFeet);
    scrollToEnd();
    const std::string line = expectedDensityLine(Units::Imperial);
    EXPECT_NE(line.find(" at 40 ft: "), std::string::npos) << line;
    EXPECT_NE(line.find(" px/ft"), std::string::npos) << line;
    EXPECT_TRUE(screenHas(line)) << screenText();
    saveScreenshot("calculators/lens-result-picture-imperial.png");
    ASSERT_TRUE(tapBarButton("save"));
    driver().advance(100);
    waitOutToast();
    ASSERT_TRUE(goTo("Viewing History"));
    ASSERT_TRUE(driver().tapText("Lens"));
    test::settle(*app);
    EXPECT_TRUE(screenHas("Object real Distance (ft)")) << screenText();
    EXPECT_FALSE(screenHas("12.192")) << screenText();
    const Choices record = app->CalculatorDataController->getHistoryData(HISTORY_LENS)->records.at(0);
    const auto distance = std::find_if(record.begin(), record.end(),
                                       [](const Choice& row) { return row.name == "Object real Distance"; });
    ASSERT_NE(distance, record.end());
    EXPECT_EQ(distance->value.toReal(), 12.192) << "the record keeps metres";
    saveScreenshot("history/history-lens-imperial.png");

    app.reset();
    app = std::make_unique<App>(test::offlineOptions(root));
    ASSERT_TRUE(test::startToSelector(*app));
    EXPECT_EQ(app->settings->units(), Units::Imperial);
    ASSERT_TRUE(chooseFromMenu("Lens"));
    EXPECT_TRUE(rowShown("Distance (ft)"));
    ASSERT_TRUE(switchUnits());
    EXPECT_TRUE(screenHas("Units Metric")) << screenText();
    ASSERT_TRUE(chooseFromMenu("Lens"));
    EXPECT_TRUE(rowShown("Distance (M)"));
}

// The mounting rows as an installer types them: a target above the camera, a tilt beyond its
// bounds and an aim while the camera sits at the target height are refused with the bounds
// toast and change nothing; an aim sets the tilt that points there, shown at once. The result
// names the ground the camera sees, and its pictures (top view and side view) are drawn in both
// editions' levels and both units.
TEST_F(LensFieldOfViewScreens, MountingRowsAreBoundedAndTheAimSetsTheTilt) {
    ASSERT_TRUE(chooseFromMenu("Lens"));
    EXPECT_EQ(rowValue("Mounting height (M)"), "3");
    EXPECT_EQ(rowValue("Target height (M)"), "1.6");
    EXPECT_EQ(rowValue("Tilt (\u00b0)"), "0");
    EXPECT_EQ(rowValue("Aim at (M)"), "-");
    struct Refused {
        const char* row;
        const char* typed;
        const char* toast;
    } refusals[] = {
        {"Target height (M)", "3.5", "Value should be between 0 and 3"},
        {"Mounting height (M)", "1.5", "Value should be between 1.6 and 99999"},
        {"Tilt (\u00b0)", "-11", "Value should be between -10 and 90"},
        {"Tilt (\u00b0)", "90.5", "Value should be between -10 and 90"},
    };
    for (const Refused& r : refusals) {
        SCOPED_TRACE(std::string(r.row) + " " + r.typed);
        ASSERT_TRUE(enterNumber(r.row, r.typed));
        ASSERT_TRUE(popUp());
        EXPECT_EQ(toastText(), r.toast);
        tapCentre(*popUp()->cancelButton);
        driver().advance(100);
        waitOutToast();
    }
    EXPECT_EQ(app->CalculatorDataController->LensData.MountingHeight.value.toReal(), 3);
    EXPECT_EQ(app->CalculatorDataController->LensData.Tilt.value.toReal(), 0);

    // At the target height no aim can be reached.
    ASSERT_TRUE(enterNumber("Mounting height (M)", "1.6"));
    ASSERT_TRUE(enterNumber("Aim at (M)", "10"));
    ASSERT_TRUE(popUp());
    EXPECT_EQ(toastText(), "Raise the camera above the target height first");
    tapCentre(*popUp()->cancelButton);
    driver().advance(100);
    waitOutToast();

    ASSERT_TRUE(enterNumber("Mounting height (M)", "6"));
    ASSERT_TRUE(enterNumber("Aim at (M)", "10"));
    EXPECT_FALSE(popUp());
    EXPECT_EQ(rowValue("Tilt (\u00b0)"), "23.7495");  // atan(4.4 / 10)
    EXPECT_EQ(rowValue("Aim at (M)"), "10");
    ASSERT_TRUE(enterNumber("Distance (M)", "8"));
    ASSERT_TRUE(scrollToRow("Aim at (M)"));
    saveScreenshot("calculators/lens-mounting.png");

    ASSERT_TRUE(submit());
    const std::vector<test::ShownRow> rows = resultRows();
    const auto valueOf = [&](const std::string& label) {
        for (const test::ShownRow& row : rows)
            if (row.first == label) return row.second;
        return std::string("(no row)");
    };
    EXPECT_EQ(valueOf("Tilt (degrees)"), "23.7495");
    EXPECT_EQ(valueOf("Density levels"), "IEC 62676-4:2025");
    EXPECT_NE(valueOf("Far limit (M)"), "to the horizon");
    scrollToEnd();
    ASSERT_TRUE(shownPicture());
    EXPECT_TRUE(screenHas("Mounted at 6 m, target at 1.6 m, tilted 23.7\u00b0")) << screenText();
    saveScreenshot("calculators/lens-mounted-2025.png");

    // The 2014 levels: the same figures, the four DORI bands; then in feet.
    ASSERT_TRUE(goTo("About") && driver().tapText("Density levels"));
    driver().advance(100);
    EXPECT_TRUE(screenHas("IEC 62676-4:2014 (DORI)")) << screenText();
    saveScreenshot("about/about-density-levels-2014.png");
    ASSERT_TRUE(chooseFromMenu("Lens"));
    const auto hasRow = [&](const std::string& label) {
        for (const test::ShownRow& row : resultRows())
            if (row.first == label) return true;
        return false;
    };
    ASSERT_TRUE(submit());
    EXPECT_TRUE(hasRow("Identify 250 px/m to (M)"));
    EXPECT_FALSE(hasRow("Perceive 125 px/m to (M)"));
    scrollToEnd();
    ASSERT_TRUE(shownPicture());
    saveScreenshot("calculators/lens-mounted-2014.png");
    ASSERT_TRUE(switchUnits());
    ASSERT_TRUE(chooseFromMenu("Lens"));
    EXPECT_EQ(rowValue("Mounting height (ft)"), "19.685039");
    ASSERT_TRUE(submit());
    EXPECT_TRUE(hasRow("Identify 76.2 px/ft to (ft)"));
    scrollToEnd();
    saveScreenshot("calculators/lens-mounted-2014-imperial.png");
    ASSERT_TRUE(goTo("About") && driver().tapText("Density levels"));
    driver().advance(100);
    ASSERT_TRUE(chooseFromMenu("Lens"));
    ASSERT_TRUE(submit());
    scrollToEnd();
    saveScreenshot("calculators/lens-mounted-2025-imperial.png");
}

// Another program holds product.db past the wait: the result screen built again (back from the
// project picker) and the saved lens records list their rows without the picture and say why,
// as the history screens say a busy read; the records' pictures ask the catalogue once, not
// once each. Once the lock goes the pictures show again.
TEST_F(LensFieldOfViewScreens, ACatalogueLockedElsewhereIsSaidInsteadOfThePicture) {
    resultAt("Distance (M)", "12.5");
    for (int i = 0; i < 2; ++i) ASSERT_EQ(app->CalculatorDataController->saveCurrentRecord(HISTORY_LENS), 0);
    app->DBController->productDB().setBusyTimeout(200);
    const auto lockedReads = [&] { return test::lockedReads(app->console); };
    // Shows the screen `open` reaches while the catalogue is held: the alert, the rows down to
    // the last, no picture.
    const auto whileLocked = [&](const std::function<void()>& open) {
        test::DatabaseLockHolder holder(root / "documents" / "product.db", 3000);
        ASSERT_TRUE(holder.held());
        const auto readsBefore = lockedReads();
        open();
        EXPECT_EQ(lockedReads() - readsBefore, 1);
        const std::string locked =
            "product.db is in use by another program (database is locked); nothing was changed";
        ASSERT_NE(app->native.currentAlert(), nullptr);
        EXPECT_EQ(app->native.currentAlert()->message, locked);
        EXPECT_TRUE(app->console.contains(locked));
        saveScreenshot("calculators/lens-catalogue-locked-" + app->sceneManager.currentScene() + ".png");
        ASSERT_TRUE(app->native.pressAlertButton("OK"));
        driver().advance(100);
        scrollToEnd();
        // The last row: the last level on the result, the levels' edition on a saved record (its
        // levels need the catalogue's resolution).
        EXPECT_TRUE(screenHas("Overview 20") || screenHas("Density levels")) << screenText();
        EXPECT_EQ(shownPicture(), nullptr);
        ASSERT_TRUE(holder.release());
    };

    whileLocked([&] {
        ASSERT_TRUE(openProjectPicker());
        ASSERT_TRUE(backToResult());
    });
    ASSERT_TRUE(goTo("Viewing History"));
    const auto openLensHistory = [&] {
        ASSERT_TRUE(driver().tapText("Lens"));
        test::settle(*app);
        ASSERT_EQ(app->sceneManager.currentScene(), "HistoryViewController");
    };
    whileLocked(openLensHistory);

    ASSERT_TRUE(driver().pressBack());
    test::settle(*app);
    openLensHistory();
    EXPECT_EQ(app->native.currentAlert(), nullptr);
    scrollToEnd();
    EXPECT_NE(shownPicture(), nullptr);
}

}  // namespace
}  // namespace quellon
