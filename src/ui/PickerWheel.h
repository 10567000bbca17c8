#pragma once
// The picker wheel: columns of rows that the user spins with a finger; the row that comes to
// rest on the middle line is the choice. A released column glides on with friction and always
// comes to rest with one row exactly on the line, clicking for every row that passes it.
//
// The module drives one wheel at a time, the one built last.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "ui/WheelMotion.h"

namespace quellon {

class Clock;
class Sound;
class Transition;

struct WheelItem {
    std::string Value;      // the text shown
    bool Disable = false;   // shown in the second colour and passed over when coming to rest
    int Position = 0;       // set by GetValue
};
using WheelColumnItems = std::vector<WheelItem>;

struct WheelParams {
    std::vector<WheelColumnItems> Data;  // columns, left to right
    ObjectPtr Bg;                // placed display object: its size and centre give the wheel's area
    int RowNum = 5;              // visible rows; the middle one is the selection line
    float Size = 48;             // font size of the row texts
    std::vector<int> DivideLen;  // per column, the most width units a row text shows; none: no limit
                                 // (a text wider than its column is set smaller, then cut at its end)
    std::vector<Color> Colors;   // enabled items, then disabled ones
    std::vector<int> Position;   // per column, the row first put on the line; clamped in place
    std::vector<double> ColWidth;  // per column, its share of the width; empty: equal shares
    std::vector<bool> Loop;      // columns never wrap around
    bool OuterDrag = false;      // true: a drag goes on when the finger leaves the area
    std::string Audio;           // sound file of the click; empty: no sound
};

// One column: a group moved only vertically.
class WheelColumn : public Group {
public:
    explicit WheelColumn(Display& display) : Group(display) {}
    int id = 0;            // 1-based
    int prevPosition = 1;  // the row on which it last came to rest
    int count = 0;
    double upperLimit = 0;  // item 1 on the line
    double lowerLimit = 0;  // the last item on the line
    WheelColumnItems items;
    int tween = 0;          // the resting animation, 0 when none
};

class PickerWheel {
public:
    // The sound plays the click of each row passing the line; the clock and tweens move it.
    PickerWheel(Display& display, Clock& clock, Transition& transition, Sound& sound);
    ~PickerWheel();
    PickerWheel(const PickerWheel&) = delete;
    PickerWheel& operator=(const PickerWheel&) = delete;

    // Builds the wheel and returns its group.
    std::shared_ptr<Group> DisplayDataView(WheelParams params);
    // Per column, the item on the selection line with its Position; a gliding column is first
    // sent to its resting row.
    std::vector<WheelItem> GetValue();
    // Turns the column last moved (the first when none was) by `rows` enabled rows, positive
    // towards the first row, as a wheel notch does: the Up and Down keys.
    void turn(int rows);

    // The motion pieces, reachable for the screen and for tests.
    int GetRowPosition(const WheelColumn& column) const;
    int SetRowPosition(WheelColumn& column);
    void LocateTarget(WheelColumn& column, int row);

    double rowHeight() const { return rowHeight_; }
    double velocity() const { return velocity_; }
    bool gliding() const { return glideListener_ != 0; }
    const std::vector<std::shared_ptr<WheelColumn>>& columns() const { return columns_; }
    const WheelParams& params() const { return params_; }
    // How many clicks have sounded.
    int clicks() const;

private:
    bool Drag(WheelColumn& column, const TouchEvent& event);
    // The mouse wheel turns the column a row a notch, with the resting animation and its click;
    // a touchpad's fractions of a notch add up.
    bool Wheel(WheelColumn& column, float notches);
    // A touch that ended where it began (a click) on a row moves that row to the line.
    void tapRow(WheelColumn& column, const TouchEvent& event);
    void trackVelocity(int64_t now);
    void scrollTarget(int64_t now);
    void PlayAudio();
    void startGlide();
    void stopGlide();
    void stopSampling();
    double rowPitch() const;

    Display& display_;
    Clock& clock_;
    Transition& transition_;
    Sound& sounds_;
    WheelParams params_;
    std::shared_ptr<Group> wheel_;
    std::vector<std::shared_ptr<WheelColumn>> columns_;
    double rowHeight_ = 0;
    double lineTop_ = 0;
    int sound_ = 0;  // the loaded click, 0 without one

    std::weak_ptr<WheelColumn> moved_;
    double velocity_ = 0;
    double lastSampleY_ = 0;
    int64_t frameClock_ = 0;
    bool outFrame_ = false;
    double previousY_ = 0;
    wheelmotion::ClickGate gate_;
    int sampleListener_ = 0;
    int glideListener_ = 0;
    float wheelNotches_ = 0;             // turned but not yet a whole row
    const WheelColumn* wheelColumn_ = nullptr;
    int wheelTarget_ = 0;                // the row the wheel's last turn sent wheelColumn_ to
};

}  // namespace quellon
