#pragma once
// The power calculator screen ("Power"): the device and how many of it.

#include <memory>

#include "calculators/CalculatorViewController.h"

namespace quellon {

class PowerViewController {
public:
    static constexpr const char* kScenePath = "PowerViewController";
    static const CalculatorScreenDesign& design();
    static std::shared_ptr<Group> create(const ScreenContext& ctx, CalculatorDataController& calculators,
                                         const SceneParams& params);
};

}  // namespace quellon
