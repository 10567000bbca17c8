#pragma once
// The app's main loop in a browser page (the WebAssembly build). The page (web/pre.js) has
// mounted the documents folder on the browser's persistent storage before the app starts; this
// loop:
// - runs frames on the page's animation-frame callback, at the app's 30 frames a second at most;
// - lets frames through while long work runs (Clock::keepResponsive), so the loading bar moves;
// - writes the documents folder through to the browser's storage after every frame that changed
//   it (SQLite's syncs at each commit already wait for it);
// - takes the canvas's mouse and touches as fingers, Escape and the browser's back gesture as
//   the back key, and the page being hidden and shown again as suspend and resume;
// - opens addresses (the store page, the support form) in a new tab;
// - hands the app the files the page took in (platform/web/PageFiles): the file chooser's pick
//   and a project file shared to the site.

#include <functional>
#include <string>

#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/NativeServices.h"

namespace quellon {

struct BrowserHooks {
    std::function<void(const std::string& type)> systemEvent;  // "applicationSuspend", ...
    std::function<bool()> exited;                              // the app has ended
    std::function<void(const PickedFile&)> fileShared;          // a file shared to the site
};

class Browser {
public:
    Browser(Display& display, Clock& clock, NativeServices& native, BrowserHooks hooks);
    // Creates the canvas's renderer and runs frames until the app exits. False (with the
    // reason) when the canvas cannot be drawn on.
    bool run(std::string* reason = nullptr);

private:
    Display& display_;
    Clock& clock_;
    NativeServices& native_;
    BrowserHooks hooks_;
};

}  // namespace quellon
