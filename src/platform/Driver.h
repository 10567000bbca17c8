#pragma once
// The headless automation driver: drives the display the way a person would and reads back what
// the screen shows. Scenario tests use it through app.driver; the script runner stands on it.
//
//     app.driver.tapText("Lens");            // the centre of the shown text "Lens"
//     app.driver.drag(240, 600, 240, 200, 300);
//     app.driver.advance(500);               // virtual time: timers, tweens, frames
//     EXPECT_TRUE(app.driver.hasText("Result"));
//     app.driver.answerAlert("YES");         // taps the drawn button
//     app.driver.screenshot("/tmp/shot.png");
//
// Input is injected synchronously and the virtual clock runs the frames in between, so tests
// never sleep. Without a virtual clock (a window) the driver injects input but cannot advance
// time.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/NativeOverlay.h"
#include "platform/NativeServices.h"

namespace quellon {

class Console;
class Renderer;

class Driver {
public:
    using SystemEventSink = std::function<void(const std::string& type)>;

    Driver(Display& display, NativeServices& native, NativeOverlay& overlay, Console& console, Clock& clock,
           SystemEventSink systemEvents);
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // --- Input ---------------------------------------------------------------------------------
    // Finger down, one frame, finger up, one frame.
    void tap(float x, float y);
    // Taps the centre of the index-th shown text equal to `text` that a finger can reach there,
    // in reading order (top to bottom, then left to right): a copy covered by something in front
    // that would take the touch (the menu's header, a pop-up's backdrop) is passed over. False
    // when there is no such text.
    bool tapText(const std::string& text, size_t index = 0);
    // Finger down at the start, moved along a straight line over `durationMs` (one move per
    // frame), up at the end.
    void drag(float x1, float y1, float x2, float y2, int64_t durationMs);
    // Two fingers down either side of x, y (across), `fromSpread` points apart, moved apart or
    // together to `toSpread` over `durationMs` (one move of each per frame), then up.
    void pinch(float x, float y, float fromSpread, float toSpread, int64_t durationMs);
    // The mouse wheel turned by `notches` over x, y (positive away from the user), one frame.
    void wheel(float x, float y, float notches);
    // Types into the object with the keyboard focus; false when nothing has it.
    bool type(const std::string& text);
    // A key pressed and released ("back", "enter", "deleteBack"); true when the release was
    // consumed.
    bool key(const std::string& keyName);
    bool pressBack() { return key("back"); }
    // Taps a key of the shown on-screen keyboard (NativeOverlay::keyboardKey names: "7", "a",
    // " ", "shift", "deleteBack", "enter" for Done); false when the keyboard or the key is not
    // shown.
    bool tapKeyboardKey(const std::string& key);
    void systemEvent(const std::string& type);

    // --- Time ------------------------------------------------------------------------------------
    void advance(int64_t ms);
    // Runs frames until no timer is pending, no frame listener wants frames (a tween, a playing
    // sprite, a transfer in flight, a gliding list) and every idle check holds, or until
    // `limitMs` has passed.
    void advanceUntilIdle(int64_t limitMs = 60000);
    void addIdleCheck(std::function<bool()> idle) { idleChecks_.push_back(std::move(idle)); }
    bool hasVirtualClock() const { return virtual_ != nullptr; }
    // Asked before every frame the driver runs; once it holds, time stops moving (advance,
    // drag and advanceUntilIdle return at once) and stopRequested() stays true. A termination
    // signal reaches a running script this way.
    void setStopCheck(std::function<bool()> check) { stopCheck_ = std::move(check); }
    bool stopRequested();

    // --- Reading the screen --------------------------------------------------------------------
    std::vector<ShownText> texts();
    // In reading order.
    std::vector<ShownText> textsInReadingOrder();
    std::optional<ShownText> findText(const std::string& text, size_t index = 0);
    // findText() among the copies a finger can reach (see tapText()).
    std::optional<ShownText> findReachableText(const std::string& text, size_t index = 0);
    bool hasText(const std::string& text) { return findText(text).has_value(); }
    // A shown text that contains `part`, or a text wrapped over several lines whose lines,
    // joined by single spaces, contain it (runs of blanks in `part` count as one).
    bool hasTextContaining(const std::string& part);
    const Alert* alert() const { return native_.currentAlert(); }
    // Taps the drawn button of the open alert; false when no alert is open or it has no such
    // button.
    bool answerAlert(const std::string& label);
    bool answerAlert(int number);
    std::vector<std::string> consoleLines() const;
    // Every shown text with its position, then the open alert, the web pop-up and the field
    // being edited: what a failing script prints.
    std::string dump();
    bool screenshot(const std::string& path, std::string* reason = nullptr);

    Display& display() { return display_; }

private:
    void frame();
    // Whether a tap at the centre of `shown` reaches it rather than something in front.
    bool reachable(const ShownText& shown) const;

    Display& display_;
    NativeServices& native_;
    NativeOverlay& overlay_;
    Console& console_;
    Clock& clock_;
    VirtualClock* virtual_;
    SystemEventSink systemEvents_;
    std::unique_ptr<Renderer> renderer_;
    std::vector<std::function<bool()>> idleChecks_;
    std::function<bool()> stopCheck_;
    bool stopped_ = false;
};

}  // namespace quellon
