#pragma once
// A stand-in for the scene controller: keeps what the screens register.

#include <functional>

#include "ui/SceneControls.h"

namespace quellon::test {

struct SceneStandIn : SceneControls {
    std::function<Row()> okValueFunction;
    std::function<void()> popUpUnload;
    int okShown = 0;

    void setOKButton(std::function<Row()> fn) override {
        okValueFunction = std::move(fn);
        ++okShown;
    }
    void setPopUpUnloadFunction(std::function<void()> fn) override { popUpUnload = std::move(fn); }

    // What "ok" does: the OK-value function's result becomes settingData.
    Row pressOK() { return okValueFunction ? okValueFunction() : Row{}; }
    // What the pop-up's listener does first: run and forget the registered clean-up.
    void runPopUpUnload() {
        auto fn = std::move(popUpUnload);
        popUpUnload = nullptr;
        if (fn) fn();
    }
};

}  // namespace quellon::test
