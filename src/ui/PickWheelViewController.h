#pragma once
// The picker screen: the values of one setting on a one-column wheel inside the picture frame;
// the OK button of the navigation bar hands the value on the selection line back to the screen
// that opened it, as `settingData`.

#include <memory>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "platform/Value.h"
#include "ui/PickerWheel.h"
#include "ui/SceneControls.h"

namespace quellon {

struct ScreenMetrics;

struct PickWheelParams {
    Choices items;         // the values to pick from (at least one)
    // What the wheel shows for each item, where that is not its name (models of one name with
    // their model numbers); empty, or of another length than `items`: the names.
    std::vector<std::string> labels;
    int itemType = 0;      // the setting's item-type identifier
    int itemPosition = 1;  // the position of the current value in `items`
};

class PickWheelViewController : public Group {
public:
    static constexpr int kRowNum = 5;
    static constexpr float kFontSize = 48;
    static constexpr const char* kFrameImage = "image/common/Picker.png";
    static constexpr const char* kMaskImage = "image/common/Picker_Mask.png";
    static constexpr const char* kClickSound = "sound/Effect.wav";

    // The screen's `new`: builds the screen and registers getPickerValue as the OK function.
    static std::shared_ptr<PickWheelViewController> create(Display& display, Clock& clock, Transition& transition,
                                                           Sound& sound, const ScreenMetrics& metrics,
                                                           SceneControls& scene, PickWheelParams params);

    // {itemType, name, value}: the item on the selection line (a gliding wheel is settled
    // first), the first entry of `items` whose shown text that is, with its own name and value
    // (so items told apart only by their labels hand back their own); no `value` when none
    // matches.
    Row getPickerValue();

    PickerWheel& wheel() { return wheel_; }
    const PickWheelParams& params() const { return params_; }

    PickWheelViewController(Display& display, Clock& clock, Transition& transition, Sound& sound,
                            PickWheelParams params);

private:
    // The text the wheel shows for the item at `index`.
    const std::string& shownText(size_t index) const;

    PickWheelParams params_;
    PickerWheel wheel_;
};

}  // namespace quellon
