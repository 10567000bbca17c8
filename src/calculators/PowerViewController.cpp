/*
 * Describes the power calculator's screen as data (sections, rows, number items) and hands it to
 * CalculatorViewController, which builds the screen. Values are read, offered and stored through
 * callbacks into the CalculatorDataController.
 */
#include "calculators/PowerViewController.h"

#include "calculators/CalculatorDataController.h"
#include "records/AppConstant.h"

namespace quellon {

const CalculatorScreenDesign& PowerViewController::design() {
    // Built on the first call and shared by later ones. The callbacks capture nothing and get the
    // controller as an argument, so one design serves whichever controller is passed.
    static const CalculatorScreenDesign kDesign = [] {
        CalculatorScreenDesign d;
        d.scenePath = kScenePath;
        d.calculator = CALCULATE_POWER;
        d.sections = {"Model", "Setting"};
        d.rows = {
            {"Type", DATA_TYPE, "Model"},
            {"Category", DATA_CATEGORY, "Model", {DATA_TYPE, 1}},
            {"Device", DATA_MODEL, "Model"},
            {"Quantity", POWER_QUANTITY, "Setting"},
        };
        d.numberItems = {POWER_QUANTITY};
        d.get = [](const CalculatorDataController& c, int item) { return c.getPowerDataAtItem(item); };
        d.available = [](CalculatorDataController& c, int item) { return c.getPowerAvailableItems(item); };
        d.set = [](CalculatorDataController& c, const SettingData& s) { c.setPowerDataWhenEditOver(s); };
        return d;
    }();
    return kDesign;
}

std::shared_ptr<Group> PowerViewController::create(const ScreenContext& ctx, CalculatorDataController& calculators,
                                                   const SceneParams& params) {
    return CalculatorViewController::create(ctx, calculators, design(), params);
}

}  // namespace quellon
