#pragma once
// What the picker screen and the number pop-up need from the scene controller: the OK button
// of the navigation bar and the slot for the pop-up's clean-up. The scene controller
// implements it; tests use a stand-in.

#include <functional>

#include "platform/Value.h"

namespace quellon {

class SceneControls {
public:
    virtual ~SceneControls() = default;
    // Shows "ok" and registers the function whose result becomes `settingData` when it is
    // pressed (or runs, its result unused, when the user goes back).
    virtual void setOKButton(std::function<Row()> okValueFunction) = 0;
    // Registers the clean-up that removes the number pop-up once it has delivered its value.
    virtual void setPopUpUnloadFunction(std::function<void()> unload) = 0;
};

}  // namespace quellon
