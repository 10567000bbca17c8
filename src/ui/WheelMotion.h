#pragma once
// The motion rules of the picker wheel, as pure functions of the previous frame. A column is a
// group moved only vertically: its y = -(p - 1) * h puts item p on the selection line. Times
// are milliseconds, velocities points per millisecond.

#include <cstdint>
#include <vector>

namespace quellon::wheelmotion {

// The glide keeps this share of its velocity every frame.
inline constexpr double kFrictionPerFrame = 0.97;
// Below this speed (points per millisecond) a glide is sent to its resting row.
inline constexpr double kStopSpeed = 0.05;
// The resting animation onto a row, with quadratic ease-out.
inline constexpr int64_t kSettleMs = 400;
// After a click the next one waits at least this long.
inline constexpr int64_t kClickGateMs = 34;

// Row height: the area's height shared by the visible rows, to the nearest whole point.
double rowHeight(double areaHeight, int rowNum);
// The visible row (from 0) that is the selection line: the middle one.
int selectionLineIndex(int rowNum);

// The 1-based row on the selection line for a column standing at `columnY`.
int rowOnLine(double columnY, double rowHeight);
// The column's y that puts `row` on the selection line.
double columnYForRow(int row, double rowHeight);
// `position` brought into 1 ... count.
int clampPosition(int position, int count);

// The row a column comes to rest on. From the row on the line, the search for an enabled item
// runs downwards when the column came from above (or stands at the first row) and upwards
// when it came from below (or stands at the last row); when it would leave the column the
// previous resting row is kept.
int restingRow(int rowOnLine, int prevPosition, const std::vector<bool>& disabled);

// The row the mouse wheel turns a column to: `steps` enabled rows on from `from` (positive:
// towards the first row, as the content moves down), passing over disabled rows and stopping at
// the last enabled row on the way to either end.
int wheelRow(int from, int steps, const std::vector<bool>& disabled);

// A finger step is limited to one row pitch per event.
double limitedDragStep(double step, double rowPitch);

// One glide frame: friction, capped so that no frame moves more than one row pitch.
struct GlideFrame {
    double velocity = 0;
    double delta = 0;  // how far the column moves this frame
};
GlideFrame glideFrame(double velocity, int64_t elapsedMs, double rowPitch);

// True when a glide must give way to the resting animation: the column stands above its upper
// limit or below its lower limit, or the glide has become too slow.
bool glideMustSettle(double columnY, double upperLimit, double lowerLimit, double velocity);

// The click of a row passing the line: a new row clicks, but never within kClickGateMs of the
// previous click; a row change seen while the gate is closed clicks at the first check after
// it opens.
class ClickGate {
public:
    // Remembers `row` as the last clicked one without a click (a press).
    void reset(int row) { lastRow_ = row; }
    // True when a click sounds now for `row` on the line at `nowMs`.
    bool check(int row, int64_t nowMs);
    int lastRow() const { return lastRow_; }

private:
    int lastRow_ = 0;
    bool clicked_ = false;
    int64_t lastClickMs_ = 0;
};

}  // namespace quellon::wheelmotion
