#pragma once
// The bandwidth-and-storage calculator screen ("Bandwidth & Storage"): the device, the cameras'
// quantity, codec, resolution, frame rate and video quality, and the record mode with its
// schedule or motion settings.

#include <memory>

#include "calculators/CalculatorViewController.h"

namespace quellon {

class BandwidthAndStorageViewController {
public:
    static constexpr const char* kScenePath = "BandwidthAndStorageViewController";
    static const CalculatorScreenDesign& design();
    static std::shared_ptr<Group> create(const ScreenContext& ctx, CalculatorDataController& calculators,
                                         const SceneParams& params);
};

}  // namespace quellon
