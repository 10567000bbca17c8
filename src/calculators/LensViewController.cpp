#include "calculators/LensViewController.h"

#include "calculators/CalculatorDataController.h"
#include "shell/AppConstant.h"

namespace quellon {

namespace {
// The focal length lies in the current lens's range, read afresh each time its box is tapped.
NumberBound lensBound(CalculatorDataController& calculators, int itemType) {
    if (itemType != LENS_FOCAL_LENGTH) return numberBound(itemType);
    const Row lens = calculators.getLensInformationWithModel().front();
    return {lens.get("FocalLengthMin").toReal(), lens.get("FocalLengthMax").toReal()};
}
}  // namespace

const CalculatorScreenDesign& LensViewController::design() {
    static const CalculatorScreenDesign kDesign = [] {
        CalculatorScreenDesign d;
        d.scenePath = kScenePath;
        d.calculator = CALCULATE_LENS;
        d.sections = {"Model", "Available Lens", "Setting"};
        d.rows = {
            {"Type", DATA_TYPE, "Model"},
            {"Category", DATA_CATEGORY, "Model", {DATA_TYPE, 1}},
            {"Device", DATA_MODEL, "Model"},
            {"Lens", LENS_AVAILABLE_LENS, "Available Lens"},
            {"Distance (M)", LENS_DISTANCE, "Setting"},
            {"Height (M)", LENS_HEIGHT, "Setting"},
            {"Width (M)", LENS_WIDTH, "Setting"},
            {"Focal Length", LENS_FOCAL_LENGTH, "Setting"},
        };
        d.numberItems = {LENS_DISTANCE, LENS_HEIGHT, LENS_WIDTH, LENS_FOCAL_LENGTH};
        d.inputType = "default";
        d.get = [](const CalculatorDataController& c, int item) { return c.getLensDataAtItem(item); };
        d.available = [](CalculatorDataController& c, int item) { return c.getLensAvailableItems(item); };
        d.set = [](CalculatorDataController& c, const SettingData& s) { c.setLensDataWhenEditOver(s); };
        d.bound = lensBound;
        return d;
    }();
    return kDesign;
}

std::shared_ptr<Group> LensViewController::create(App& app, const SceneParams& params) {
    return CalculatorViewController::create(app, design(), params);
}

}  // namespace quellon
