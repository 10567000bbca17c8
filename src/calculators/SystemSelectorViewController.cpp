/*
 * Describes the system-selector screen as data and leaves the building of it to
 * CalculatorViewController. The design lists the rows with the item each one edits, and three
 * functions connect those items to the calculator data: one reads an item, one lists its choices,
 * one stores an edit. create() only passes this design on.
 */
#include "calculators/SystemSelectorViewController.h"

#include "calculators/CalculatorDataController.h"
#include "records/AppConstant.h"

namespace quellon {

const CalculatorScreenDesign& SystemSelectorViewController::design() {
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid for each screen that uses it.
    static const CalculatorScreenDesign kDesign = [] {
        CalculatorScreenDesign d;
        d.scenePath = kScenePath;
        d.calculator = CALCULATE_SYSTEM_SELECTOR;
        d.sections = {"Model", "Setting", "Record Mode"};
        d.rows = {
            {"Type", DATA_TYPE, "Model"},
            {"Category", DATA_CATEGORY, "Model", {DATA_TYPE, 1}},
            {"Model", DATA_MODEL, "Model"},
            {"Channel", DATA_CHANNEL, "Setting"},
            {"Codec Type", DATA_CODECTYPE, "Setting"},
            {"Resolution", DATA_RESOLUTION, "Setting"},
            {"Frame Rate", DATA_FRAMERATE, "Setting"},
            {"Video Quality", DATA_VIDEO_QUALITY, "Setting"},  // always a constant bit rate: no list
            {"", DATA_CBR, "Setting"},
        };
        // The record-mode rows come from a shared helper and follow the settings rows. The section
        // name passed here has to match the one in d.sections.
        for (const SettingsRow& row : recordModeRows("Record Mode")) d.rows.push_back(row);
        d.numberItems = {RECORD_SCHEDULE_HOURS, RECORD_SCHEDULE_DAYS, RECORD_MOTION_SECONDS,
                         RECORD_MOTION_TIMES,   RECORD_MOTION_HOURS,  RECORD_MOTION_DAYS};
        // The functions capture nothing and get the controller as an argument; the design outlives
        // single screens and so must not hold on to one controller.
        d.get = [](const CalculatorDataController& c, int item) { return c.getSystemSelectorDataAtItem(item); };
        d.available = [](CalculatorDataController& c, int item) { return c.getSystemSelectorAvailableItems(item); };
        d.set = [](CalculatorDataController& c, const SettingData& s) { c.setSystemSelectorDataWhenEditOver(s); };
        return d;
    }();
    return kDesign;
}

std::shared_ptr<Group> SystemSelectorViewController::create(const ScreenContext& ctx,
                                                            CalculatorDataController& calculators,
                                                            const SceneParams& params) {
    return CalculatorViewController::create(ctx, calculators, design(), params);
}

}  // namespace quellon
