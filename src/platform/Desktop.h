#pragma once
// The desktop's main loop: an SDL window letterboxed to the 480 x 800 content, the mouse (and
// touch screens) as fingers, the keyboard, and the window's lifecycle as the app's events:
// minimising suspends, restoring resumes, closing exits. Frames run only when the FrameSchedule
// needs one and are drawn only when the screen changed; between them the loop sleeps.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/NativeServices.h"
#include "platform/SdlEvents.h"

namespace quellon {

// A window's place and size in screen points.
struct WindowBox {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const WindowBox&) const = default;
};

// Where the window opens: `width` x `height` points of content times `scale` (the screen's
// density; 1 on an ordinary screen), made smaller with its proportions kept when that would not
// fit in the screen's usable area (`usable`: without panels) less `titleBar` points above it for
// the window manager's title bar, and centred there.
WindowBox placeWindow(int width, int height, double scale, const WindowBox& usable, int titleBar);

// The window manager's frame around a window (its title bar and borders), in screen points.
struct FrameExtents {
    int top = 0, left = 0, bottom = 0, right = 0;
};

// The window's box moved, and made smaller with its proportions when needed, so that with its
// frame around it lies whole inside the usable area.
WindowBox fitWithFrame(const WindowBox& window, const FrameExtents& frame, const WindowBox& usable);

// The window's place and size as the state file keeps them ("x y width height"), and back; a
// text that is not four numbers, or a box smaller than 100 x 100, reads as nothing.
std::string windowStateText(const WindowBox& box);
std::optional<WindowBox> readWindowState(std::string_view text);

// The screen's density as a factor of an ordinary 96-dpi screen, for systems where the window's
// points are the screen's pixels (X11): from the display's DPI when SDL knows it, else from
// GDK_SCALE as desktops set it for high-density screens; 1 to 4 in quarters.
double screenScale(int displayIndex);

struct DesktopHooks {
    std::function<void(const std::string& type)> systemEvent;  // "applicationSuspend", ...
    std::function<bool()> exited;                              // the app has ended
    std::function<bool()> stopRequested;                       // e.g. a termination signal
    // Called after each drawn frame (counted from 1; frames that change nothing are not drawn);
    // returning false closes the window.
    std::function<bool(Renderer& renderer, int64_t frame)> afterFrame{};
    // Asked once per loop turn; true brings the window to the front (a second copy asked).
    std::function<bool()> raiseRequested{};
    int width = 480, height = 800;                             // the window's first size
    // Where the window's place and size are kept for the next start (empty: nowhere).
    std::string windowStateFile{};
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
    // A message box of its own (no window needed), for a copy that ends before opening one;
    // false when none could be shown.
    static bool showMessage(const std::string& title, const std::string& message);

private:
    Display& display_;
    Clock& clock_;
    NativeServices& native_;
    DesktopHooks hooks_;
};

}  // namespace quellon
