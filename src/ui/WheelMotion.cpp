/*
 * Computes where a wheel column stands, how it glides, where it rests and when it clicks.
 * rowOnLine turns a column's y into a row and columnYForRow turns a row back into y; restingRow
 * and wheelRow pick enabled rows. The free functions keep no state, so the caller carries y,
 * velocity and previous row between frames; ClickGate remembers its last click.
 */
#include "ui/WheelMotion.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/Value.h"

namespace quellon::wheelmotion {

double rowHeight(double areaHeight, int rowNum) {
    if (rowNum <= 0) return areaHeight;
    return roundHalfUp(areaHeight / rowNum, 0);
}

int selectionLineIndex(int rowNum) { return rowNum / 2; }

int rowOnLine(double columnY, double rowHeight) {
    if (rowHeight <= 0) return 1;
    // With rows 40 high, y = -90 gives 2.25, rounded to 2, so row 3. The result is not clamped to
    // the column.
    return static_cast<int>(roundHalfUp(-columnY / rowHeight, 0)) + 1;
}

double columnYForRow(int row, double rowHeight) { return -(row - 1) * rowHeight; }

int clampPosition(int position, int count) { return std::clamp(position, 1, std::max(count, 1)); }

int restingRow(int rowOnLine, int prevPosition, const std::vector<bool>& disabled) {
    const int count = static_cast<int>(disabled.size());
    int p = rowOnLine;
    int step;
    if (p <= 1) {
        p = 1;
        step = 1;
    } else if (p >= count) {
        p = count;
        step = -1;
    } else {
        step = prevPosition <= p ? 1 : -1;
    }
    // With only row 3 of 5 disabled, landing on it from row 2 gives 4, and from row 5 gives 2. The
    // search does not turn round at an end.
    while (p >= 1 && p <= count && disabled[p - 1]) {
        p += step;
        if (p < 1 || p > count) return prevPosition;
    }
    if (p < 1 || p > count) return prevPosition;  // an empty column
    return p;
}

int wheelRow(int from, int steps, const std::vector<bool>& disabled) {
    const int count = static_cast<int>(disabled.size());
    const int direction = steps > 0 ? -1 : 1;
    int row = from;
    for (int left = std::abs(steps), next = from + direction; left > 0 && next >= 1 && next <= count;
         next += direction) {
        // A disabled row uses up no step: from row 2 with steps = -2 and row 3 of 5 disabled, the
        // result is 5.
        if (disabled[static_cast<size_t>(next - 1)]) continue;
        row = next;
        --left;
    }
    return row;
}

double limitedDragStep(double step, double rowPitch) { return std::clamp(step, -rowPitch, rowPitch); }

GlideFrame glideFrame(double velocity, int64_t elapsedMs, double rowPitch) {
    GlideFrame frame;
    double dt = static_cast<double>(elapsedMs);
    // The cap looks at the step after friction: velocity 2 over 50 ms would move 97, so with a
    // pitch of 40 the frame gets velocity 0.8 and delta 40.
    if (dt > 0 && std::fabs(velocity * kFrictionPerFrame * dt) > rowPitch)
        velocity = std::copysign(rowPitch / dt / kFrictionPerFrame, velocity);
    frame.velocity = velocity * kFrictionPerFrame;
    frame.delta = frame.velocity * dt;
    return frame;
}

bool glideMustSettle(double columnY, double upperLimit, double lowerLimit, double velocity) {
    return columnY > upperLimit || columnY < lowerLimit || std::fabs(velocity) < kStopSpeed;
}

bool ClickGate::check(int row, int64_t nowMs) {
    // A refused check leaves lastRow_ alone, so the new row can still click later: after a click
    // at 100 ms, a change at 120 waits until 134.
    if (clicked_ && nowMs - lastClickMs_ < kClickGateMs) return false;
    if (row == lastRow_) return false;
    lastRow_ = row;
    clicked_ = true;
    lastClickMs_ = nowMs;
    return true;
}

}  // namespace quellon::wheelmotion
