#pragma once
// The system-selector screen ("System Selector"): the camera, the number of channels and their
// video settings at a constant bit rate, and the record mode, for choosing the PCs.

#include <memory>

#include "calculators/CalculatorViewController.h"

namespace quellon {

class SystemSelectorViewController {
public:
    static constexpr const char* kScenePath = "SystemSelectorViewController";
    static const CalculatorScreenDesign& design();
    static std::shared_ptr<Group> create(const ScreenContext& ctx, CalculatorDataController& calculators,
                                         const SceneParams& params);
};

}  // namespace quellon
