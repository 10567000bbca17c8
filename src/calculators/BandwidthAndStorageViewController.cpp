/*
 * Describes the bandwidth-and-storage calculator as data and leaves the running of the screen to
 * CalculatorViewController. design() lists the sections, rows and number items and supplies the
 * functions that read, list and set an item; create passes it on with the calculators. Those
 * functions receive the controller as an argument, so one design serves every screen created.
 */
#include "calculators/BandwidthAndStorageViewController.h"

#include "calculators/CalculatorDataController.h"
#include "records/AppConstant.h"

namespace quellon {

const CalculatorScreenDesign& BandwidthAndStorageViewController::design() {
    // The lambda runs on the first call only; later calls return the same object.
    static const CalculatorScreenDesign kDesign = [] {
        CalculatorScreenDesign d;
        d.scenePath = kScenePath;
        d.calculator = CALCULATE_BANDWIDTH_AND_STORAGE;
        d.sections = {"Model", "Setting"};
        // The pair ending some rows names another item and a value of it. For the video quality
        // the values match the cases in cameraBitRate, 1 for DATA_CBR, 2 for DATA_FIXED_QUALITY
        // and 3 for DATA_USER_DEFINED, so they have to change together.
        d.rows = {
            {"Type", DATA_TYPE, "Model"},
            {"Category", DATA_CATEGORY, "Model", {DATA_TYPE, 1}},
            {"Device", DATA_MODEL, "Model"},
            {"Quantity", BANDWIDTH_QUANTITY, "Setting"},
            {"Codec Type", DATA_CODECTYPE, "Setting"},
            {"Resolution", DATA_RESOLUTION, "Setting"},
            {"Frame Rate", DATA_FRAMERATE, "Setting"},
            {"Video Quality", DATA_VIDEO_QUALITY, "Setting"},
            {" ", DATA_CBR, "Setting", {DATA_VIDEO_QUALITY, 1}},
            {" ", DATA_FIXED_QUALITY, "Setting", {DATA_VIDEO_QUALITY, 2}},
            {"User defined", DATA_USER_DEFINED, "Setting", {DATA_VIDEO_QUALITY, 3}},
        };
        // Appended last, so the record mode rows follow the video quality rows.
        for (const SettingsRow& row : recordModeRows("Setting")) d.rows.push_back(row);
        d.numberItems = {BANDWIDTH_QUANTITY,    DATA_USER_DEFINED,    RECORD_SCHEDULE_HOURS, RECORD_SCHEDULE_DAYS,
                         RECORD_MOTION_SECONDS, RECORD_MOTION_TIMES, RECORD_MOTION_HOURS,   RECORD_MOTION_DAYS};
        d.get = [](const CalculatorDataController& c, int item) { return c.getBASDataAtItem(item); };
        d.available = [](CalculatorDataController& c, int item) { return c.getBASAvailableItems(item); };
        d.set = [](CalculatorDataController& c, const SettingData& s) { c.setBASDataWhenEdit(s); };
        d.loggedItem = DATA_CBR;
        return d;
    }();
    return kDesign;
}

std::shared_ptr<Group> BandwidthAndStorageViewController::create(const ScreenContext& ctx,
                                                                 CalculatorDataController& calculators,
                                                                 const SceneParams& params) {
    return CalculatorViewController::create(ctx, calculators, design(), params);
}

}  // namespace quellon
