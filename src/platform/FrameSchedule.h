#pragma once
// When a main loop that draws only on change must run its next frame, and whether to draw it.
// The desktop loop waits for input until msUntilFrame() runs out; a browser's animation-frame
// callback asks the same before it runs a frame, and sets a timeout for a later timer:
//
//     FrameSchedule schedule(app.clock, app.display);
//     if (auto ms = schedule.msUntilFrame(); ms && *ms == 0) {
//         if (schedule.runFrame()) { renderer.render(); schedule.drawn(); }
//     }                                   // else: wait for input, at most *ms when there is one
//
// Frames still come at most 30 a second: the loop paces them, the schedule only says whether
// one is needed. A headless run does not use it: its virtual clock runs every frame.

#include <cstdint>
#include <optional>

namespace quellon {

class Clock;
class Display;

class FrameSchedule {
public:
    FrameSchedule(Clock& clock, Display& display) : clock_(clock), display_(display) {}
    // 0 when a frame is needed now (input arrived, an animation or a tween runs, a timer is
    // due, the last frame changed the screen, a redraw was asked for); otherwise the
    // milliseconds until the earliest timer falls due; nothing when only input can need a frame.
    std::optional<int64_t> msUntilFrame() const;
    // Runs the clock's frame and notes what it changed; true when the screen must be drawn.
    bool runFrame();
    // The frame has been drawn (a loop that does not draw, e.g. while minimised, leaves it).
    void drawn();

private:
    Clock& clock_;
    Display& display_;
};

}  // namespace quellon
