#pragma once
// What every screen is handed by its factory in the screen table: the scene graph, the fonts
// and the screen's measures, the clock and the tweens, the console, the navigation (the scene
// controller: screen changes, the bar's handler slots, the pop-ups), the toast and the native
// alerts, the files its pictures come from, the user's settings and the widget modules. A screen
// takes the data controller of its feature beside it, so its factory says what else it reads.
//
//     ctx.navigation.changeScene({"LensViewController", "Lens"});
//     ctx.toast.makeToast(Value("Saved"), "mid");
//
// The context holds references only: the App owns everything in it and outlives every screen.
// This header brings the full types, so a screen's source file needs no more for them.

#include "platform/Clock.h"
#include "platform/Console.h"
#include "platform/Display.h"
#include "platform/Files.h"
#include "platform/Fonts.h"
#include "platform/NativeServices.h"
#include "platform/Transition.h"
#include "records/AppSettings.h"
#include "shell/SeceneController.h"
#include "ui/CheckBox.h"
#include "ui/NormalTableView.h"
#include "ui/ScreenMetrics.h"
#include "ui/TextCommon.h"
#include "ui/Toast.h"

namespace quellon {

struct ScreenContext {
    Display& display;
    Fonts& fonts;
    const ScreenMetrics& screen;
    Clock& clock;
    Transition& transition;
    Console& console;
    SeceneController& navigation;
    Toast& toast;
    NativeServices& native;  // alerts, the activity indicator, the web pop-up, open-URL
    const FileSystem& files;
    AppSettings& settings;
    // The widget modules: every screen's list view and the product selector's, text layout and
    // the check box.
    NormalTableView& normalTableView;
    NormalTableView& normalTableViewForSelector;
    TextCommon& textCommon;
    CheckBox& checkBox;
};

}  // namespace quellon
