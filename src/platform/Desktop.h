#pragma once
// The desktop's main loop: an SDL window letterboxed to the 480 x 800 content, the mouse (and
// touch screens) as fingers, the keyboard, and the window's lifecycle as the app's events:
// minimising suspends, restoring resumes, closing exits. Frames run only when the FrameSchedule
// needs one and are drawn only when the screen changed; between them the loop sleeps.

#include <functional>
#include <string>

#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/NativeServices.h"
#include "platform/SdlEvents.h"

namespace quellon {

struct DesktopHooks {
    std::function<void(const std::string& type)> systemEvent;  // "applicationSuspend", ...
    std::function<bool()> exited;                              // the app has ended
    std::function<bool()> stopRequested;                       // e.g. a termination signal
    // Called after each drawn frame (counted from 1; frames that change nothing are not drawn);
    // returning false closes the window.
    std::function<bool(Renderer& renderer, int64_t frame)> afterFrame{};
    int width = 480, height = 800;                             // the window's first size
    std::string iconFile;                                      // the window's icon (PNG); empty: none
};

class Desktop {
public:
    Desktop(Display& display, Clock& clock, NativeServices& native, DesktopHooks hooks);
    // Opens the window and runs frames until the window closes or the app exits. Returns false
    // (with the reason) when no window could be opened.
    bool run(std::string* reason = nullptr);
    // Whether a window can be shown. SDL falls back to its offscreen or dummy driver when no
    // display is reachable, which would run an invisible window; unless the user chose such a
    // driver (SDL_VIDEODRIVER), that counts as no display.
    static bool hasDisplay(std::string* reason = nullptr);

private:
    Display& display_;
    Clock& clock_;
    NativeServices& native_;
    DesktopHooks hooks_;
};

}  // namespace quellon
