#pragma once
// The desktop's main loop: an SDL window letterboxed to the 480 x 800 content, the mouse (and
// touch screens) as fingers, the keyboard, and the window's lifecycle as the app's events:
// minimising suspends, restoring resumes, closing exits. Frames run only when the FrameSchedule
// needs one and are drawn only when the screen changed; between them the loop sleeps.

#include <functional>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/NativeServices.h"

namespace quellon {

class Renderer;
struct Letterbox;

// Turns a pointer in output pixels into the display's touches: a press in a letterbox border
// starts nothing (so its moves and release reach nothing either); a press in the content starts
// a touch whose moves and release follow the pointer even into the borders.
class PointerInput {
public:
    explicit PointerInput(Display& display) : display_(display) {}
    void press(const Letterbox& box, int id, float px, float py);
    void move(const Letterbox& box, int id, float px, float py);
    void release(const Letterbox& box, int id, float px, float py);
    // Ends every touch in progress (the window lost the pointer or was minimised).
    void cancelAll();
    bool down(int id) const;

private:
    Display& display_;
    std::vector<int> down_;
};

struct DesktopHooks {
    std::function<void(const std::string& type)> systemEvent;  // "applicationSuspend", ...
    std::function<bool()> exited;                              // the app has ended
    std::function<bool()> stopRequested;                       // e.g. a termination signal
    // Called after each drawn frame (counted from 1; frames that change nothing are not drawn);
    // returning false closes the window.
    std::function<bool(Renderer& renderer, int64_t frame)> afterFrame{};
    int width = 480, height = 800;                             // the window's first size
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
