// The power, lens and system-selector screens as an installer uses them: opened from the slide
// menu, set with the picker wheel and the number pop-up, submitted, and their results read off
// the result screen and checked against the calculations for the same settings.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "CalculatorScreenSupport.h"
#include "calculators/LensCalculation.h"
#include "calculators/PowerCalculation.h"
#include "calculators/SystemSelectorCalculation.h"
#include "platform/TextField.h"
#include "records/AppConstant.h"
#include "ui/PickWheelViewController.h"

namespace quellon {
namespace {

// The shared calculator fixture with two helpers added. GoogleTest builds a new fixture object for
// each test, so each one starts from its own setup and goes to its calculator through
// chooseFromMenu.
class OtherCalculatorScreens : public test::CalculatorScreenTest {
protected:
    // Returns the controller by reference, so the settings read here are the ones the screen has
    // just changed, and results calculated from them can be compared with what the result screen
    // lists.
    CalculatorDataController& calculators() { return *app->CalculatorDataController; }
    // The no-data alert a tap on the row gives, answered with its one button.
    std::string noDataAlertOf(const std::string& label) {
        // The checks here are EXPECT, not ASSERT, because GoogleTest's ASSERT macros return
        // without a value and so cannot stand in a function that returns a string.
        EXPECT_TRUE(tapRow(label));
        driver().advance(100);
        const Alert* alert = driver().alert();
        // Without an alert there is nothing to read; this text equals none of the expected
        // messages, so the caller's comparison fails and shows the reason.
        if (!alert) return "no alert";
        EXPECT_EQ(alert->title, "System");
        EXPECT_EQ(alert->buttons, (std::vector<std::string>{"OK"}));
        // The text is copied while the alert is still up, as the pointer is not used once the
        // alert has been answered.
        const std::string message = alert->message;
        EXPECT_TRUE(driver().answerAlert("OK"));
        test::settle(*app);
        return message;
    }
};

// The quantity is followed from the typed text through the row and the stored setting into the
// result.
TEST_F(OtherCalculatorScreens, PowerTakesWholeQuantitiesAndItsResultIsThePowerOfTheDevices) {
    ASSERT_TRUE(chooseFromMenu("Power"));
    EXPECT_EQ(rowLabels(), (std::vector<std::string>{"Type", "Category", "Device", "Quantity"}));
    // 3.75 tells cutting off from rounding: cutting gives 3, rounding would give 4.
    ASSERT_TRUE(enterNumber("Quantity", "3.75"));
    EXPECT_EQ(rowValue("Quantity"), "3");
    // The stored number is checked as well as the row, since a row that merely displayed 3 could
    // still have 3.75 calculated behind it.
    EXPECT_EQ(calculators().PowerData.Quantity.value.toReal(), 3);
    ASSERT_TRUE(submit());
    const std::vector<test::ShownRow> result = resultRows();
    EXPECT_EQ(result, expectedRows(calculatePower(*app->DBController, calculators().PowerData)));
    // Stops the test on a wrong count, because the next line indexes the sixth row.
    ASSERT_EQ(result.size(), 7u);
    EXPECT_EQ(result[5], (test::ShownRow{"Quantity", "3"}));
    ASSERT_TRUE(tapBarButton("back"));
    test::settle(*app);
    saveScreenshot("calculators/power.png");
}

TEST_F(OtherCalculatorScreens, LensHasAFixedTypeAFocalLengthInTheLensRangeAndItsMountingRows) {
    ASSERT_TRUE(chooseFromMenu("Lens"));
    EXPECT_EQ(rowLabels(), (std::vector<std::string>{"Type", "Category", "Device", "Lens", "Distance (M)",
                                                     "Height (M)", "Width (M)", "Focal Length", "Mounting height (M)",
                                                     "Target height (M)", "Tilt (\u00b0)", "Aim at (M)"}));
    EXPECT_EQ(noDataAlertOf("Type"), "Type has no more available data.");
    // An alert for a row without choices must not open a picker or leave the calculator.
    EXPECT_EQ(app->sceneManager.currentScene(), "LensViewController");
    // The current camera has no lens accessories: only its own lens, 3.6 mm.
    ASSERT_FALSE(calculators().getLensAvailableItems(LENS_AVAILABLE_LENS));
    EXPECT_EQ(noDataAlertOf("Lens"), "Lens has no more available data.");

    // With only the camera's own lens, both ends of the range are 3.6, so 4 is refused.
    // enterNumber still returns true here: it reports that the number was entered, not that it was
    // accepted, hence the separate look at the pop-up.
    ASSERT_TRUE(enterNumber("Focal Length", "4"));
    ASSERT_TRUE(popUp());
    EXPECT_EQ(popUp()->field->keyboardType, "decimal");  // the number pad
    EXPECT_EQ(toastText(), "Value should be between 3.6 and 3.6");
    // A refused value keeps the pop-up open, so it has to be cancelled before the row can be read;
    // the row then still holds 3.6.
    tapCentre(*popUp()->cancelButton);
    driver().advance(100);
    waitOutToast();
    EXPECT_EQ(rowValue("Focal Length"), "3.6");
    // The limits belong to the range: 3.6 equals both of them, is accepted and closes the pop-up.
    ASSERT_TRUE(enterNumber("Focal Length", "3.6"));
    EXPECT_FALSE(popUp());
    ASSERT_TRUE(enterNumber("Distance (M)", "12.5"));
    EXPECT_EQ(rowValue("Distance (M)"), "12.5");
    saveScreenshot("calculators/lens.png");

    ASSERT_TRUE(submit());
    const std::vector<test::ShownRow> result = resultRows();
    EXPECT_EQ(result, expectedRows(calculateLens(*app->DBController, calculators().LensData)));
    // The labels are spelled out because the comparison above takes its expected rows from the
    // same calculation, and would follow along if a row were dropped or renamed there.
    std::vector<std::string> labels;
    for (const test::ShownRow& row : result) labels.push_back(row.first);
    EXPECT_EQ(labels, (std::vector<std::string>{
                          "Device", "P/N No", "Object real distance (M)", "Object real height (M)",
                          "Object real width (M)", "Focal Length", "View angle (horizontal)", "View angle (vertical)",
                          "Object width in video (pixels)", "Object height in video (pixels)",
                          "PPF (Pixels per foot)", "Mounting height (M)", "Target height (M)", "Tilt (degrees)",
                          "Near limit (M)", "Far limit (M)", "Dead zone (M)", "Density levels",
                          "Scrutinise 1500 px/m to (M)", "Validate 500 px/m to (M)", "Characterise 250 px/m to (M)",
                          "Perceive 125 px/m to (M)", "Discern 80 px/m to (M)", "Outline 40 px/m to (M)",
                          "Overview 20 px/m to (M)"}));
    // Index 2 is the object's real distance, so this shows that the typed 12.5 reached the result.
    EXPECT_EQ(result[2].second, "12.5");
}

TEST_F(OtherCalculatorScreens, SystemSelectorListsItsRowsAndItsResultInThreeSectionsWithDeviceFirst) {
    ASSERT_TRUE(chooseFromMenu("System Selector"));
    // The bit-rate row has no label.
    EXPECT_EQ(rowLabels(), (std::vector<std::string>{"Type", "Category", "Model", "Channel", "Codec Type",
                                                     "Resolution", "Frame Rate", "Video Quality", "Record Mode",
                                                     "Hours/day", "Days"}));
    EXPECT_EQ(rowValue("Video Quality"), "Constant bit rate");
    EXPECT_EQ(noDataAlertOf("Video Quality"), "Video Quality has no more available data.");
    ASSERT_TRUE(choose("Channel", "32"));
    EXPECT_EQ(rowValue("Channel"), "32");
    // The record mode decides which rows exist: Motion brings in Times/hour and removes Hours/day.
    ASSERT_TRUE(choose("Record Mode", "Motion"));
    EXPECT_TRUE(rowShown("Times/hour"));
    EXPECT_FALSE(rowShown("Hours/day"));
    ASSERT_TRUE(enterNumber("Hours", "12"));
    ASSERT_TRUE(scrollToRow("Type"));
    saveScreenshot("calculators/system-selector.png");

    ASSERT_TRUE(submit());
    // The schedule and motion settings are kept outside SystemSelectorData, so they are passed
    // separately.
    const SystemSelectorResult own =
        calculateSystemSelector(*app->DBController, calculators().SystemSelectorData,
                                calculators().SystemSelectorScheduleMode, calculators().SystemSelectorMotionMode);
    std::vector<test::ShownRow> expected;
    // Each start is noted before the part's rows are appended. With parts of 5, 4 and 6 rows, the
    // starts would be 0, 5 and 9.
    std::vector<size_t> sectionStarts;
    for (const ResultRecord* part : {&own.LiveView, &own.Matrix, &own.Recording}) {
        sectionStarts.push_back(expected.size());
        for (const test::ShownRow& row : expectedRows(*part)) expected.push_back(row);
    }
    saveScreenshot("calculators/system-selector-result.png");
    // Looked for before resultRows, which reads through to the end of the list; the last section's
    // header is checked after it.
    EXPECT_TRUE(screenHas("Live View"));
    const std::vector<test::ShownRow> result = resultRows();
    EXPECT_TRUE(screenHas("Recording")) << "the last section's header stands at the top at the end";
    EXPECT_EQ(result, expected);
    for (size_t start : sectionStarts) {
        // Keeps the index in range: an empty last part would have a start equal to the number of
        // rows.
        ASSERT_LT(start, result.size());
        EXPECT_EQ(result[start].first, "Device");
    }
}

// The picker wheel over choices wider than it: the power calculator's five video servers and
// the lens calculator's lenses. Every row stands inside the wheel and reads from its own
// beginning, and choices that differ read differently.
TEST_F(OtherCalculatorScreens, LongChoicesOnTheWheelReadFromTheirOwnBeginning) {
    struct Case {
        const char* screen;
        const char* type;    // chosen first, "" to keep the screen's
        const char* device;  // chosen next, "" to keep the screen's
        const char* row;     // whose picker is shown
        const char* shot;
    };
    // One case changes the type and keeps the device it brings, the other keeps the type and
    // changes the device.
    const Case cases[] = {
        {"Power", "Video Server", "", "Device", "power-device-picker-video-servers.png"},
        {"Lens", "", "VGA Box Network Camera", "Lens", "lens-lens-picker.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        ASSERT_TRUE(chooseFromMenu(c.screen));
        if (*c.type) ASSERT_TRUE(choose("Type", c.type));
        if (*c.device) ASSERT_TRUE(choose("Device", c.device)) << driver().dump();
        ASSERT_TRUE(openPicker(c.row));
        saveScreenshot(c.shot);
        // The picker is looked for among the display root's children first, then as the scene
        // manager's current group.
        PickWheelViewController* picker = nullptr;
        for (const ObjectPtr& child : app->display.root().children())
            if (auto* found = dynamic_cast<PickWheelViewController*>(child.get())) picker = found;
        if (!picker) picker = dynamic_cast<PickWheelViewController*>(app->sceneManager.currentGroup());
        ASSERT_TRUE(picker);
        const Bounds wheel = picker->wheel().params().Bg->contentBounds();
        const WheelColumn& column = *picker->wheel().columns().front();
        // Sets compare distinct texts, so a repeated name does no harm. Two different names both
        // cut to the same beginning would give two names but one shown text, and the sizes would
        // differ.
        std::set<std::string> names, shown;
        size_t row = 0;
        for (const ObjectPtr& child : column.children()) {
            // Only text children advance the row, which pairs the first text with the first item,
            // the second with the second, and so on.
            if (child->kind() != DisplayObject::Kind::Text) continue;
            const auto& text = static_cast<const Text&>(*child);
            const std::string& name = column.items.at(row++).Value;
            const Bounds box = text.contentBounds();
            EXPECT_GE(box.xMin, wheel.xMin) << name;
            EXPECT_LE(box.xMax, wheel.xMax) << name;
            std::string kept = text.text();
            // The ellipsis takes three bytes in UTF-8, so three are removed before the rest is
            // compared with the start of the full name.
            if (kept.size() >= 3 && kept.compare(kept.size() - 3, 3, "\u2026") == 0) kept.resize(kept.size() - 3);
            EXPECT_EQ(name.compare(0, kept.size(), kept), 0) << "'" << text.text() << "' begins as '" << name << "'";
            names.insert(name);
            shown.insert(text.text());
        }
        // Guards against a loop that found no texts, or a single one, and so compared nothing.
        EXPECT_GT(row, 1u);
        EXPECT_EQ(shown.size(), names.size()) << "different choices read differently";
        ASSERT_TRUE(tapBarButton("back"));
        test::settle(*app);
    }
}

}  // namespace
}  // namespace quellon
