#pragma once
// Draws the native services in the display's overlay layer, above the app, in a native style:
// the current alert (title, message, buttons; a tap on a button presses it), the activity
// indicator, the web pop-up with its address and a Close button, and the status bar when it is
// not hidden. It follows NativeServices: the state lives there, this only shows it.
//
// While an alert or the activity indicator is shown, touches reach nothing beneath it, as on a
// phone; the web pop-up takes the touches on its own area only.

#include <memory>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "platform/NativeServices.h"

namespace quellon {

// Breaks a text into lines no wider than maxWidth: at spaces where it can, inside a word where
// a word alone is too wide; "\n" always breaks.
std::vector<std::string> wrapText(Fonts& fonts, const std::string& text, const std::string& font, float size,
                                  float maxWidth);

class NativeOverlay {
public:
    NativeOverlay(Display& display, NativeServices& native);
    ~NativeOverlay();
    NativeOverlay(const NativeOverlay&) = delete;
    NativeOverlay& operator=(const NativeOverlay&) = delete;

    // Rebuilds what changed in the services since the last call (also run on every frame).
    void refresh();
    // The current alert's button boxes in content points, in button order.
    std::vector<Bounds> alertButtons() const;

    static constexpr float kAlertWidth = 400;

private:
    void buildAlert();
    void buildActivity();
    void buildWebPopup();
    void buildStatusBar();
    void spin(int64_t now);

    Display& display_;
    NativeServices& native_;
    int revision_ = -1;
    int shownAlert_ = 0;
    std::string shownPopup_;
    WebPopupArea shownArea_;
    int hook_ = 0;
    std::shared_ptr<Group> statusBar_, web_, activity_, alert_;
    std::vector<std::shared_ptr<Rect>> spokes_;
    std::vector<std::shared_ptr<Rect>> buttons_;
};

}  // namespace quellon
