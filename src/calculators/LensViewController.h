#pragma once
// The lens calculator screen ("Lens"): the network camera, its lens, and the object's distance,
// height and width with the focal length. The focal length is bounded by the chosen lens's range.
// With the imperial setting the lengths are shown and typed in feet; the record keeps metres.

#include <memory>

#include "calculators/CalculatorViewController.h"

namespace quellon {

class LensViewController {
public:
    static constexpr const char* kScenePath = "LensViewController";
    static const CalculatorScreenDesign& design();
    static std::shared_ptr<Group> create(const ScreenContext& ctx, CalculatorDataController& calculators,
                                         const SceneParams& params);
};

}  // namespace quellon
