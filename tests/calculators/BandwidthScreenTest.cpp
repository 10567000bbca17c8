// The bandwidth-and-storage screen as an installer uses it: opened from the slide menu, set with
// the picker wheel and the number pop-up, submitted, and its result read off the result screen.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CalculatorScreenSupport.h"
#include "calculators/BandwidthCalculation.h"
#include "calculators/CalculatorViewController.h"
#include "platform/NativeOverlay.h"
#include "platform/Renderer.h"
#include "records/AppConstant.h"

namespace quellon {
namespace {

// Each test starts on the freshly opened bandwidth screen and drives it by label, then compares
// what is shown with the records behind it.
class BandwidthScreen : public test::CalculatorScreenTest {
protected:
    void SetUp() override {
        CalculatorScreenTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the menu would be used on an app that did not start properly.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(chooseFromMenu("Bandwidth & Storage"));
    }
    CalculatorDataController& calculators() { return *app->CalculatorDataController; }
    // The result the calculation gives for the settings as they now stand.
    std::vector<test::ShownRow> ownResult() {
        const CalculatorDataController& c = calculators();
        // Calls the calculation directly on the live records instead of reading the stored result,
        // which gives the tests a second source to hold the result screen against.
        return expectedRows(calculateBandwidthAndStorage(*app->DBController, c.BandwidthAndStorageData,
                                                         c.ScheduleMode, c.MotionMode));
    }
};

const std::vector<std::string> kModelRows = {"Type", "Category", "Device"};
// The row labelled with a single space holds the setting of the chosen quality mode: a bit rate,
// or a fixed quality such as "Excellent".
const std::vector<std::string> kVideoRows = {"Quantity", "Codec Type", "Resolution", "Frame Rate", "Video Quality", " "};

// Builds the full expected label list, top to bottom. Only the rows after "Record Mode" depend on
// the mode: 3 + 6 + 1 fixed rows plus 2 for a schedule make 12, and plus 4 for motion make 14.
std::vector<std::string> rowsWith(std::vector<std::string> recordRows) {
    std::vector<std::string> rows = kModelRows;
    rows.insert(rows.end(), kVideoRows.begin(), kVideoRows.end());
    rows.push_back("Record Mode");
    rows.insert(rows.end(), recordRows.begin(), recordRows.end());
    return rows;
}

TEST_F(BandwidthScreen, ScheduleAndMotionEachListTheirRowsAndSubmitShowsTheCalculatedResult) {
    EXPECT_EQ(rowLabels(), rowsWith({"Hours/day", "Days"}));
    EXPECT_EQ(rowValue("Record Mode"), "Schedule");
    ASSERT_TRUE(submit());
    EXPECT_EQ(title(), "Result");
    const std::vector<test::ShownRow> schedule = resultRows();
    // The shown rows must match both a fresh calculation and the stored result, so a stale record
    // or a faulty display would each show up.
    EXPECT_EQ(schedule, ownResult());
    EXPECT_EQ(schedule, expectedRows(currentResult(HISTORY_BANDWIDTH_AND_STORAGE)));
    ASSERT_TRUE(tapBarButton("back"));
    test::settle(*app);

    ASSERT_TRUE(choose("Record Mode", "Motion"));
    EXPECT_EQ(title(), "Bandwidth & Storage");
    EXPECT_EQ(rowValue("Record Mode"), "Motion");
    EXPECT_EQ(rowLabels(), rowsWith({"Seconds", "Times/hour", "Hours", "Days"}));
    ASSERT_TRUE(enterNumber("Seconds", "10"));
    ASSERT_TRUE(enterNumber("Times/hour", "6"));
    ASSERT_TRUE(submit());
    const std::vector<test::ShownRow> motion = resultRows();
    EXPECT_EQ(motion, ownResult());
    // At the least the Record Mode row differs, so equal lists would mean that the first result
    // was shown again.
    EXPECT_NE(motion, schedule);
    EXPECT_EQ(motion[2], (test::ShownRow{"Record Mode", "Motion"}));
}

TEST_F(BandwidthScreen, TypedNumbersAreStoredAndShownAndOutOfBoundsOnesRefused) {
    // The cases run in order on one screen and build on each other: the refused 25 must leave the
    // 2.5 typed earlier, and the refused 0 must leave the 3 that 3.75 was cut down to.
    struct Case {
        const char* label;
        int itemType;
        const char* typed;
        const char* shown;   // what the box and the record show afterwards
        const char* toast;   // the pop-up's message when refused, else empty
    };
    const std::vector<Case> cases = {
        {"Quantity", BANDWIDTH_QUANTITY, "3.75", "3", ""},
        {"Hours/day", RECORD_SCHEDULE_HOURS, "2.5", "2.5", ""},
        {"Days", RECORD_SCHEDULE_DAYS, "30", "30", ""},
        {"Hours/day", RECORD_SCHEDULE_HOURS, "25", "2.5", "Value should be between 1 and 24"},
        {"Quantity", BANDWIDTH_QUANTITY, "0", "3", "Value should be between 1 and 99999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.label) + " " + c.typed);
        ASSERT_TRUE(enterNumber(c.label, c.typed));
        // An empty text, recognised by its terminating zero, marks an accepted value. A refused
        // one needs the pop-up cancelled and the message cleared before the checks below and the
        // next case.
        if (*c.toast) {
            EXPECT_TRUE(popUp()) << "a refused value keeps the pop-up open";
            EXPECT_EQ(toastText(), c.toast);
            tapCentre(*popUp()->cancelButton);
            driver().advance(100);
            app->Toast->clearToast();
        }
        EXPECT_FALSE(popUp());
        EXPECT_EQ(rowValue(c.label), c.shown);
        // Reads the record behind the row, since a box could show the right text while the
        // calculation still used another number. Name and value must both have changed.
        std::optional<Choice> stored = calculators().getBASDataAtItem(c.itemType);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->name, c.shown);
        EXPECT_EQ(stored->value.text(), c.shown);
    }
    // The other rows kept what they showed, and the result takes the typed values.
    EXPECT_EQ(rowValue("Record Mode"), "Schedule");
    ASSERT_TRUE(submit());
    const std::vector<test::ShownRow> result = resultRows();
    EXPECT_EQ(result, ownResult());
    // The indexes follow the order of the result list: Device 0, Quantity 1, Record Mode 2, and
    // Hours at 7.
    EXPECT_EQ(result[1], (test::ShownRow{"Quantity", "3"}));
    EXPECT_EQ(result[7], (test::ShownRow{"Hours", "75"}));  // 2.5 hours a day for 30 days
}

// In motion mode the "Hours" box takes 1 to 24 hours like the schedule's, not the seconds' 1 to 60.
TEST_F(BandwidthScreen, MotionHoursTakeUpTo24AndRefuse25) {
    ASSERT_TRUE(choose("Record Mode", "Motion"));
    // The fallback text keeps a missing row from going unnoticed: the later comparison with
    // rowValue would then fail.
    const std::string before = rowValue("Hours").value_or("(no row)");
    ASSERT_TRUE(enterNumber("Hours", "25"));
    ASSERT_TRUE(popUp()) << "a refused value keeps the pop-up open";
    EXPECT_EQ(toastText(), "Value should be between 1 and 24");
    tapCentre(*popUp()->cancelButton);
    driver().advance(100);
    app->Toast->clearToast();
    EXPECT_EQ(rowValue("Hours"), before);
    EXPECT_EQ(calculators().getBASDataAtItem(RECORD_MOTION_HOURS)->name, before);

    // With 25 refused above, accepting 24 shows that the upper limit is inclusive.
    ASSERT_TRUE(enterNumber("Hours", "24"));
    EXPECT_FALSE(popUp());
    EXPECT_EQ(rowValue("Hours"), "24");
    EXPECT_EQ(calculators().getBASDataAtItem(RECORD_MOTION_HOURS)->value.text(), "24");
}

TEST_F(BandwidthScreen, VideoServerAsTypeRemovesTheCategoryRow) {
    EXPECT_TRUE(rowShown("Category"));
    ASSERT_TRUE(choose("Type", "Video Server"));
    EXPECT_EQ(rowValue("Type"), "Video Server");
    EXPECT_FALSE(rowShown("Category"));
    // The hidden row's value is reset to 0, which is the "All" shown when the type goes back to
    // Network Camera.
    EXPECT_EQ(calculators().BandwidthAndStorageData.Category.value.toInteger(), 0);
    ASSERT_TRUE(choose("Type", "Network Camera"));
    EXPECT_EQ(rowValue("Category"), "All");
}

TEST_F(BandwidthScreen, ThePickerOpensOnTheRowsChoiceAndBackLeavesItAsItWas) {
    ASSERT_TRUE(openPicker("Video Quality"));
    EXPECT_EQ(title(), "Video Quality");
    EXPECT_EQ(wheelSelection(), "Constant bit rate");
    ASSERT_TRUE(pickOnWheel("Fixed quality"));
    EXPECT_EQ(rowValue("Video Quality"), "Fixed quality");
    EXPECT_EQ(rowValue(" "), "Excellent");  // the fixed-quality row took the bit rate's place

    ASSERT_TRUE(openPicker("Video Quality"));
    EXPECT_EQ(wheelSelection(), "Fixed quality");
    wheelDrag(app->screen._H / 2.f, app->screen._H / 2.f + 60);  // spun to another value, then left without OK
    ASSERT_TRUE(tapBarButton("back"));
    test::settle(*app);
    EXPECT_EQ(rowValue("Video Quality"), "Fixed quality");

    // A row showing "No data" while its item has choices opens the wheel on the first of them.
    calculators().BandwidthAndStorageData.FrameRate = Choice{"No data", 0};
    ASSERT_TRUE(chooseFromMenu("Power"));
    ASSERT_TRUE(chooseFromMenu("Bandwidth & Storage"));  // built anew from the record
    EXPECT_EQ(rowValue("Frame Rate"), "No data");
    std::optional<Choices> frameRates = calculators().getBASAvailableItems(DATA_FRAMERATE);
    ASSERT_TRUE(frameRates && frameRates->size() > 1);
    ASSERT_TRUE(openPicker("Frame Rate"));
    EXPECT_EQ(wheelSelection(), frameRates->front().name);
}

// On the picker the Up and Down keys turn the wheel a row and Return is the bar's OK; a click on a
// row in sight brings it to the line.
TEST_F(BandwidthScreen, ThePickerTakesUpDownReturnAndAClickOnARow) {
    std::optional<Choices> rates = calculators().getBASAvailableItems(DATA_FRAMERATE);
    ASSERT_TRUE(rates && rates->size() > 3);
    ASSERT_TRUE(choose("Frame Rate", (*rates)[0].name));
    ASSERT_TRUE(openPicker("Frame Rate"));
    ASSERT_EQ(wheelSelection(), (*rates)[0].name);
    for (const char* key : {"arrowDown", "arrowDown", "arrowDown", "arrowUp"}) {
        driver().key(key);
        driver().advance(500);
    }
    EXPECT_EQ(wheelSelection(), (*rates)[2].name);
    driver().key("enter");
    test::settle(*app);
    EXPECT_EQ(app->sceneManager.currentScene(), "BandwidthAndStorageViewController");
    EXPECT_EQ(rowValue("Frame Rate"), (*rates)[2].name);

    ASSERT_TRUE(openPicker("Frame Rate"));
    std::optional<ShownText> next = driver().findText((*rates)[3].name);
    ASSERT_TRUE(next) << "one row below the line";
    driver().tap(app->screen._W / 2.f, (next->bounds.yMin + next->bounds.yMax) / 2);
    driver().advance(500);
    EXPECT_EQ(wheelSelection(), (*rates)[3].name);
    ASSERT_TRUE(tapBarButton("ok"));
    test::settle(*app);
    EXPECT_EQ(rowValue("Frame Rate"), (*rates)[3].name);
}

TEST_F(BandwidthScreen, TheListKeepsItsPlaceAcrossThePicker) {
    ASSERT_TRUE(scrollToRow("Record Mode"));
    const float before = rowLabel("Record Mode")->bounds.yMin;
    // Makes sure that the list is really scrolled; from an unscrolled list the position would
    // match even if it were not restored.
    ASSERT_GT(app->normalTableView->currentList()->top - app->normalTableView->currentList()->y, 100);
    ASSERT_TRUE(choose("Record Mode", "Motion"));
    driver().advance(1000);  // the list moves back to its place
    ASSERT_TRUE(rowLabel("Record Mode"));
    EXPECT_NEAR(rowLabel("Record Mode")->bounds.yMin, before, 1);
}

// After a refusal, by Return or by OK, the next keys still edit the field, and the message shows
// undimmed in front of the pop-up's backdrop, between the raised box and the on-screen keyboard.
TEST_F(BandwidthScreen, ARefusedNumberKeepsTheFieldTypingAndItsToastInSight) {
    const std::vector<std::string> ways = {"enter", "ok"};
    for (const std::string& way : ways) {
        SCOPED_TRACE(way);
        ASSERT_TRUE(tapBox("Hours/day"));
        InputPopUp* open = popUp();
        ASSERT_TRUE(open);
        driver().type("0");
        if (way == "enter") driver().key("enter");
        else tapCentre(*open->okButton);
        driver().advance(300);
        ASSERT_EQ(popUp(), open) << "refused";
        EXPECT_EQ(toastText(), "Value should be between 1 and 24");
        EXPECT_TRUE(open->field->isEditing());
        EXPECT_TRUE(app->nativeOverlay.keyboardShown());

        const Bounds toast = app->Toast->inner().contentBounds();
        EXPECT_GE(toast.yMin, open->box->contentBounds().yMax) << "below the raised box";
        EXPECT_LE(toast.yMax, Display::kContentHeight - NativeOverlay::kKeyboardHeight) << "above the keyboard";
        auto renderer = Renderer::offscreen(app->display);
        renderer->render();
        // The toast's light frame, at its left edge: dimmed by the backdrop it would be dark.
        std::optional<Color> frame = renderer->pixel(static_cast<int>(toast.xMin + 1), static_cast<int>((toast.yMin + toast.yMax) / 2));
        ASSERT_TRUE(frame);
        EXPECT_GT(frame->r, 180) << "the toast is drawn under the backdrop";

        driver().key("deleteBack");
        driver().type("12");
        driver().key("enter");
        driver().advance(300);
        EXPECT_FALSE(popUp()) << "the corrected entry is taken";
        EXPECT_EQ(rowValue("Hours/day"), "12");
        waitOutToast();
    }
}

// SetUp has already opened and drawn the screen, so the default bit rate is in the console without
// any tap.
TEST_F(BandwidthScreen, DrawingTheBitRateRowWritesItsChoiceToTheConsole) {
    EXPECT_TRUE(app->console.contains("itemTable.name: 1.5M"));
    EXPECT_TRUE(app->console.contains("itemTable.value: 1.5"));
}

TEST_F(BandwidthScreen, TheScreenAndTheNumberPopUpOverItAreDrawn) {
    saveScreenshot("calculators/bandwidth-and-storage.png");
    // The pop-up is opened and cancelled without typing, so Quantity must still be 1 when the
    // result is submitted.
    ASSERT_TRUE(tapBox("Quantity"));
    ASSERT_TRUE(popUp());
    EXPECT_EQ(popUp()->title->text(), "Quantity");
    saveScreenshot("calculators/bandwidth-number-popup.png");
    tapCentre(*popUp()->cancelButton);
    driver().advance(100);
    EXPECT_FALSE(popUp());
    EXPECT_EQ(rowValue("Quantity"), "1");
    ASSERT_TRUE(submit());
    saveScreenshot("calculators/bandwidth-result.png");
}

// --- Pieces of the screens' design ------------------------------------------------------------

// Two models of one name: the wheel opens on the row's own, told by its value.
TEST(CalculatorScreenDesign, TheWheelOpensOnTheRowsChoiceElseOnTheLastOfItsNameOrOnTheFirst) {
    const Choices items = {{"1.5M", 1.5}, {"2M", 2}, {"Twice", 3}, {"Twice", 4}};
    const std::vector<std::pair<Choice, int>> cases = {
        {{"1.5M", 1.5}, 1}, {{"2M", 2}, 2}, {{"Twice", 3}, 3}, {{"Twice", 4}, 4}, {{"Twice", 9}, 4},
        {{"No data", 0}, 1}, {{"", Value()}, 1}};
    for (const auto& [current, position] : cases)
        EXPECT_EQ(pickerPosition(items, current), position) << current.name << " " << current.value.text();
}

// Both the item type and the value are required. A name alone isn't enough, because the
// calculation works from the value.
TEST(CalculatorScreenDesign, ThePickersAnswerBecomesSettingDataOnlyWithItemTypeAndValue) {
    std::optional<SettingData> setting = settingDataFromPicker(Row{{"itemType", DATA_CBR}, {"name", "2M"}, {"value", 2}});
    ASSERT_TRUE(setting);
    EXPECT_EQ(setting->itemType, DATA_CBR);
    EXPECT_EQ(setting->name, "2M");
    EXPECT_EQ(setting->value.toReal(), 2);
    EXPECT_FALSE(settingDataFromPicker(Row{{"itemType", DATA_CBR}, {"name", "7M"}}));  // matched no choice
    EXPECT_FALSE(settingDataFromPicker(Row{{"name", "2M"}, {"value", 2}}));
}

}  // namespace
}  // namespace quellon
