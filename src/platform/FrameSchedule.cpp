/*
 * Answers a draw-on-change loop from the clock and the display: the loop asks msUntilFrame(),
 * calls runFrame() and, once it has really drawn, drawn().
 */
#include "platform/FrameSchedule.h"

#include <algorithm>

#include "platform/Clock.h"
#include "platform/Display.h"

namespace quellon {

std::optional<int64_t> FrameSchedule::msUntilFrame() const {
    if (display_.frameWanted() || clock_.wantsFrame()) return 0;
    auto due = clock_.nextTimerDueMs();
    if (!due) return std::nullopt;
    // An overdue timer gives 0, not a negative wait.
    return std::max<int64_t>(*due - clock_.nowMs(), 0);
}

bool FrameSchedule::runFrame() {
    clock_.runFrame();
    display_.frameDone();
    return display_.needsDrawing();
}

void FrameSchedule::drawn() { display_.markDrawn(); }

}  // namespace quellon
