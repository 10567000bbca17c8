#include "calculators/LensViewController.h"

#include <algorithm>
#include <cmath>

#include "calculators/CalculatorDataController.h"
#include "calculators/GroundFootprint.h"
#include "platform/Value.h"
#include "shell/ScreenContext.h"
#include "records/AppConstant.h"
#include "records/AppSettings.h"

namespace quellon {

namespace {
constexpr double kMaxLength = 99999;

// The focal length lies in the current lens's range, and the mounting's rows in what the other
// rows allow: the camera not below the target, the tilt within its bounds, an aim only where the
// picture's centre can meet the target height. Each is read afresh when its box is tapped.
NumberBound lensBound(CalculatorDataController& calculators, int itemType) {
    const LensData& lens = calculators.LensData;
    switch (itemType) {
        case LENS_FOCAL_LENGTH: {
            const Row range = calculators.getLensInformationWithModel().front();
            return {range.get("FocalLengthMin").toReal(), range.get("FocalLengthMax").toReal()};
        }
        case LENS_MOUNTING_HEIGHT: return {std::max(lens.TargetHeight.value.toReal(), 0.0), kMaxLength};
        case LENS_TARGET_HEIGHT: return {0, lens.MountingHeight.value.toReal()};
        case LENS_TILT: return {kMinTiltDeg, kMaxTiltDeg};
        case LENS_AIM_DISTANCE:
            if (lens.MountingHeight.value.toReal() > lens.TargetHeight.value.toReal()) return {0, kMaxLength};
            return {1, 0, "Raise the camera above the target height first"};
        default: return numberBound(itemType);
    }
}
bool isLengthItem(int itemType) {
    return itemType == LENS_DISTANCE || itemType == LENS_HEIGHT || itemType == LENS_WIDTH ||
           itemType == LENS_MOUNTING_HEIGHT || itemType == LENS_TARGET_HEIGHT || itemType == LENS_AIM_DISTANCE;
}

// A length in the record's metres as the units show it, and a shown length back in metres; the
// rounding keeps a typed number exact both ways (40 ft is 12.192 m and shows as 40 again).
Value lengthShown(const Value& metres, Units units) {
    const std::optional<double> number = metres.number();
    if (!number) return metres;
    return Value(roundHalfUp(toShownLength(*number, units), 6));
}
double lengthStored(double shown, Units units) { return roundHalfUp(fromShownLength(shown, units), 9); }

// The design with the lengths in feet: the rows say so, the boxes show feet and a typed number
// is taken as feet; the record keeps metres.
CalculatorScreenDesign imperialDesign(CalculatorScreenDesign design) {
    const char* const kFeetLabels[][2] = {{"Distance (M)", "Distance (ft)"},
                                          {"Height (M)", "Height (ft)"},
                                          {"Width (M)", "Width (ft)"},
                                          {"Mounting height (M)", "Mounting height (ft)"},
                                          {"Target height (M)", "Target height (ft)"},
                                          {"Aim at (M)", "Aim at (ft)"}};
    for (SettingsRow& row : design.rows)
        for (const auto& labels : kFeetLabels)
            if (std::string(row.label) == labels[0]) row.label = labels[1];
    auto get = design.get;
    design.get = [get](const CalculatorDataController& c, int item) -> std::optional<Choice> {
        std::optional<Choice> choice = get(c, item);
        if (!choice || !isLengthItem(item)) return choice;
        const Value feet = lengthShown(choice->value, Units::Imperial);
        return Choice{feet.isNumber() ? numberText(feet.toReal()) : choice->name, feet};
    };
    auto set = design.set;
    design.set = [set](CalculatorDataController& c, const SettingData& setting) {
        if (!isLengthItem(setting.itemType) || !setting.value.isNumber()) return set(c, setting);
        const double metres = lengthStored(setting.value.toReal(), Units::Imperial);
        set(c, SettingData{setting.itemType, numberText(metres), Value(metres)});
    };
    auto bound = design.bound;
    design.bound = [bound](CalculatorDataController& c, int item) {
        NumberBound range = bound(c, item);
        if (!isLengthItem(item) || range.lower > range.upper) return range;
        // Feet rounded outwards, so that a typed bound in feet is accepted and stays in range.
        range.lower = std::floor(toShownLength(range.lower, Units::Imperial) * 100) / 100;
        range.upper = std::ceil(toShownLength(range.upper, Units::Imperial) * 100) / 100;
        return range;
    };
    return design;
}

}  // namespace

const CalculatorScreenDesign& LensViewController::design() {
    static const CalculatorScreenDesign kDesign = [] {
        CalculatorScreenDesign d;
        d.scenePath = kScenePath;
        d.calculator = CALCULATE_LENS;
        d.sections = {"Model", "Available Lens", "Setting", "Mounting"};
        d.rows = {
            {"Type", DATA_TYPE, "Model"},
            {"Category", DATA_CATEGORY, "Model", {DATA_TYPE, 1}},
            {"Device", DATA_MODEL, "Model"},
            {"Lens", LENS_AVAILABLE_LENS, "Available Lens"},
            {"Distance (M)", LENS_DISTANCE, "Setting"},
            {"Height (M)", LENS_HEIGHT, "Setting"},
            {"Width (M)", LENS_WIDTH, "Setting"},
            {"Focal Length", LENS_FOCAL_LENGTH, "Setting"},
            {"Mounting height (M)", LENS_MOUNTING_HEIGHT, "Mounting"},
            {"Target height (M)", LENS_TARGET_HEIGHT, "Mounting"},
            {"Tilt (\u00b0)", LENS_TILT, "Mounting"},
            {"Aim at (M)", LENS_AIM_DISTANCE, "Mounting"},
        };
        d.numberItems = {LENS_DISTANCE,        LENS_HEIGHT,        LENS_WIDTH, LENS_FOCAL_LENGTH,
                         LENS_MOUNTING_HEIGHT, LENS_TARGET_HEIGHT, LENS_TILT,  LENS_AIM_DISTANCE};
        d.inputType = "decimal";
        d.get = [](const CalculatorDataController& c, int item) { return c.getLensDataAtItem(item); };
        d.available = [](CalculatorDataController& c, int item) { return c.getLensAvailableItems(item); };
        d.set = [](CalculatorDataController& c, const SettingData& s) { c.setLensDataWhenEditOver(s); };
        d.bound = lensBound;
        return d;
    }();
    return kDesign;
}

std::shared_ptr<Group> LensViewController::create(const ScreenContext& ctx, CalculatorDataController& calculators,
                                                  const SceneParams& params) {
    if (ctx.settings.units() == Units::Imperial)
        return CalculatorViewController::create(ctx, calculators, imperialDesign(design()), params);
    return CalculatorViewController::create(ctx, calculators, design(), params);
}

}  // namespace quellon
