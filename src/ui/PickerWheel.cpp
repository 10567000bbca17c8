/*
 * Moves columns of rows by touch, mouse wheel or key, and reads the chosen row back from a
 * column's y. DisplayDataView builds the columns and hooks up their handlers. A drag samples its
 * speed on each frame, and on release scrollTarget carries that speed on until LocateTarget tweens
 * the column onto a row; clicks and notches go to LocateTarget directly. The speed, the frame
 * clock, the click gate and moved_ are shared by the columns, so a column still gliding is settled
 * before another takes them over.
 */
#include "ui/PickerWheel.h"

#include <algorithm>
#include <cmath>

#include "platform/Clock.h"
#include "platform/Sound.h"
#include "platform/Transition.h"
#include "ui/PickerText.h"

namespace quellon {

using namespace wheelmotion;

namespace {
// A row text wider than its column is set smaller down to this size (still easily read on the
// wheel), then cut at its end; it keeps this far from the column's edges.
constexpr float kMinRowTextSize = 20;
constexpr float kRowTextInset = 8;
// A touch that moves no further than this (points) is a click on a row, not a drag.
constexpr float kTapSlop = 10;
}  // namespace

PickerWheel::PickerWheel(Display& display, Clock& clock, Transition& transition, Sound& sound)
    : display_(display), clock_(clock), transition_(transition), sounds_(sound) {}

// Both frame listeners capture this, so they must be removed before the members go.
PickerWheel::~PickerWheel() {
    stopSampling();
    stopGlide();
}

// Taken from the area's present height and scale, whereas rowHeight_ stays as it was at building.
// An area 300 high with 5 rows gives 60.
double PickerWheel::rowPitch() const {
    if (!params_.Bg || params_.RowNum <= 0) return rowHeight_;
    return params_.Bg->height() * params_.Bg->yScale / params_.RowNum;
}

std::shared_ptr<Group> PickerWheel::DisplayDataView(WheelParams params) {
    // A new wheel replaces the one driven so far.
    stopSampling();
    stopGlide();
    moved_.reset();
    velocity_ = 0;
    columns_.clear();
    sound_ = 0;

    Display& display = display_;
    auto wheel = display.newGroup();
    const DisplayObject& bg = *params.Bg;
    const double areaWidth = bg.width() * bg.xScale;
    const double areaHeight = bg.height() * bg.yScale;
    // The area's x and y belong to its anchor point, so the corner is worked back from there: x
    // 240, width 300 and anchor 0.5 give a left edge of 90.
    const double areaLeft = bg.x - bg.anchorX * areaWidth;
    const double areaTop = bg.y - bg.anchorY * areaHeight;
    rowHeight_ = wheelmotion::rowHeight(areaHeight, params.RowNum);
    lineTop_ = areaTop + rowHeight_ * selectionLineIndex(params.RowNum);
    if (!params.Audio.empty()) sound_ = sounds_.load(params.Audio);

    const size_t columnCount = params.Data.size();
    // Missing entries are filled in and surplus ones dropped. Widths differ: if even one is
    // missing, the given ones are replaced as well, so three columns with two widths get a third
    // each.
    params.Position.resize(columnCount, 1);
    params.DivideLen.resize(columnCount, 9999);
    if (params.ColWidth.size() < columnCount) params.ColWidth.assign(columnCount, 1.0 / std::max<size_t>(columnCount, 1));
    const Color enabled = params.Colors.empty() ? Color{0, 0, 0, 255} : params.Colors[0];
    const Color disabled = params.Colors.size() > 1 ? params.Colors[1] : enabled;

    double columnLeft = areaLeft;
    for (size_t k = 0; k < columnCount; ++k) {
        auto column = std::make_shared<WheelColumn>(display);
        column->id = static_cast<int>(k) + 1;
        column->items = params.Data[k];
        column->count = static_cast<int>(column->items.size());
        params.Position[k] = clampPosition(params.Position[k], column->count);
        column->prevPosition = params.Position[k];
        const double width = params.ColWidth[k] * areaWidth;
        for (int j = 0; j < column->count; ++j) {
            const WheelItem& item = column->items[static_cast<size_t>(j)];
            auto row = display.newRect(static_cast<float>(width), static_cast<float>(rowHeight_));
            row->setReferencePoint(ReferencePoint::TopLeft);
            row->x = static_cast<float>(columnLeft);
            // Rows are placed once and afterwards only the column's y changes. Row 1 lies on the
            // line at y = 0; with rows 60 high, row 3 needs y = -120.
            row->y = static_cast<float>(lineTop_ + j * rowHeight_);
            row->setFillColor({255, 255, 255, 0});
            row->isHitTestable = true;
            column->insert(row);
            // At most DivideLen units, then set smaller to fit the column and cut at its end.
            const std::string value = pickertext::dividerLines(item.Value, params.DivideLen[k]).front();
            // Only this copy of the text is shortened, so GetValue still returns the full Value.
            // The std::min keeps the lower bound from exceeding the font size: a size of 16 is not
            // raised to 20.
            const pickertext::FittedText fitted = pickertext::fitWidth(
                value, params.Size, std::min(params.Size, kMinRowTextSize),
                static_cast<float>(width) - 2 * kRowTextInset,
                [&display](std::string_view text, float size) {
                    return display.measureText(text, Fonts::kSystemFont, size).width;
                });
            auto text = display.newText(fitted.text, Fonts::kSystemFont, fitted.size);
            text->setFillColor(item.Disable ? disabled : enabled);
            text->x = static_cast<float>(columnLeft + width / 2);
            text->y = static_cast<float>(lineTop_ + (j + 0.5) * rowHeight_);
            column->insert(text);
        }
        column->upperLimit = 0;
        // Later rows need a smaller y, so the last row gives the lower limit: 5 rows of 60 give
        // -240. The std::max keeps an empty column at 0 instead of one row below it.
        column->lowerLimit = -rowHeight_ * std::max(column->count - 1, 0);
        column->y = static_cast<float>(columnYForRow(params.Position[k], rowHeight_));
        // The handlers are stored in the column itself, so a shared pointer here would form a
        // cycle and the column would never be freed.
        WheelColumn* raw = column.get();
        column->setTouchHandler([this, raw](const TouchEvent& event) { return Drag(*raw, event); });
        column->setWheelHandler([this, raw](float notches) { return Wheel(*raw, notches); });
        wheel->insert(column);
        columns_.push_back(column);
        columnLeft += width;
    }

    params_ = std::move(params);
    wheel_ = wheel;
    for (auto& column : columns_) SetRowPosition(*column);
    return wheel;
}

int PickerWheel::clicks() const { return sound_ ? sounds_.plays(sound_) : 0; }

int PickerWheel::GetRowPosition(const WheelColumn& column) const { return rowOnLine(column.y, rowHeight_); }

// Moves nothing: it chooses the row to rest on from the present y, the previous resting row and
// the disabled flags, and stores it in prevPosition. Callers pass the result to LocateTarget to
// start the movement.
int PickerWheel::SetRowPosition(WheelColumn& column) {
    std::vector<bool> disabled;
    disabled.reserve(column.items.size());
    for (const WheelItem& item : column.items) disabled.push_back(item.Disable);
    column.prevPosition = restingRow(GetRowPosition(column), column.prevPosition, disabled);
    return column.prevPosition;
}

void PickerWheel::LocateTarget(WheelColumn& column, int row) {
    stopGlide();
    // Drag, Wheel and GetValue take a nonzero velocity_ as the sign that moved_ is gliding, so it
    // is cleared along with the listener.
    velocity_ = 0;
    if (column.tween) transition_.cancel(column.tween);
    TweenParams tween;
    tween.time = kSettleMs;
    tween.y = static_cast<float>(column.upperLimit + columnYForRow(row, rowHeight_));
    tween.easing = Easing::OutQuad;
    WheelColumn* raw = &column;
    std::weak_ptr<DisplayObject> alive = column.shared_from_this();
    // The column may be dropped while the tween runs, so raw is used only if the weak pointer
    // still holds. The click gate is asked once on arrival, not for the rows passed on the way.
    tween.onComplete = [this, raw, alive] {
        if (alive.expired()) return;
        raw->tween = 0;
        PlayAudio();
    };
    column.tween = transition_.to(column.shared_from_this(), std::move(tween));
}

bool PickerWheel::Drag(WheelColumn& column, const TouchEvent& event) {
    Display& display = display_;
    Clock& clock = clock_;
    if (event.phase == "began") {
        display.setFocus(&column, event.id);
        frameClock_ = clock.nowMs();
        outFrame_ = false;
        auto previous = moved_.lock();
        if (previous && previous.get() != &column && velocity_ != 0) {
            LocateTarget(*previous, SetRowPosition(*previous));
        } else if (previous.get() == &column) {
            stopGlide();
            velocity_ = 0;
        }
        // The finger holds the column where it stands.
        if (column.tween) transition_.cancel(column.tween);
        // With no tween on record, a later notch counts from the row at column.y and not from
        // wheelTarget_.
        column.tween = 0;
        moved_ = std::static_pointer_cast<WheelColumn>(column.shared_from_this());
        previousY_ = event.y;
        // A second touch can begin while one is being sampled; without this the first listener's
        // id would be overwritten and it could no longer be removed.
        stopSampling();
        lastSampleY_ = column.y;
        sampleListener_ = clock.addFrameListener([this](int64_t now) { trackVelocity(now); });
        gate_.reset(GetRowPosition(column));
        return true;
    }
    if (display.focus(event.id) != &column) return true;

    if (event.phase == "moved" && !outFrame_) {
        double step = limitedDragStep(event.y - previousY_, rowPitch());
        // Takes the finger's real position even if the step was limited, so the part left out is
        // not made up on the next move.
        previousY_ = event.y;
        column.y = static_cast<float>(column.y + step);
        PlayAudio();
        if (!params_.OuterDrag) {
            const Bounds area = params_.Bg->contentBounds();
            // The column is let go on the next event of this touch, which then reaches the release
            // branch below even if it is another move.
            if (event.y < area.yMin || event.y > area.yMax) outFrame_ = true;
        }
        return true;
    }
    // Compared with the starting point, not the path: a finger that began at 400 and ends at 409
    // clicks, even if it wandered in between, while one ending at 411 releases the column.
    if (event.phase == "ended" && !outFrame_ && std::abs(event.y - event.yStart) <= kTapSlop &&
        std::abs(event.x - event.xStart) <= kTapSlop) {
        stopSampling();
        display.setFocus(nullptr, event.id);
        tapRow(column, event);
        return true;
    }
    if (event.phase == "moved" || event.phase == "ended" || event.phase == "cancelled" || outFrame_) {
        stopSampling();
        // Started even at zero speed, because it is the glide that sends the column to a row.
        // Sampling must have stopped by then, as both listeners write velocity_ and frameClock_.
        startGlide();
        display.setFocus(nullptr, event.id);
    }
    return true;
}

void PickerWheel::tapRow(WheelColumn& column, const TouchEvent& event) {
    const Point local = column.contentToLocal(event.x, event.y);
    // Local coordinates already include the column's shift. With lineTop_ 370 and rows of 60, a
    // local y of 560 gives floor(3.17) + 1 = row 4. Just above row 1, floor gives row 0, where
    // truncation would wrongly give 1.
    const int row = static_cast<int>(std::floor((local.y - lineTop_) / rowHeight_)) + 1;
    // Outside the rows, or on a disabled one: the column comes to rest where it was going.
    int target = SetRowPosition(column);
    if (row >= 1 && row <= column.count && !column.items[static_cast<size_t>(row) - 1].Disable) target = row;
    gate_.reset(GetRowPosition(column));
    column.prevPosition = target;
    LocateTarget(column, target);
}

void PickerWheel::turn(int rows) {
    if (columns_.empty() || rows == 0) return;
    auto column = moved_.lock();
    if (!column) column = columns_.front();
    Wheel(*column, static_cast<float>(rows));
}

bool PickerWheel::Wheel(WheelColumn& column, float notches) {
    if (sampleListener_) return true;  // a finger holds a column
    if (wheelColumn_ != &column) wheelNotches_ = 0;
    wheelNotches_ += notches;
    // Three turns of 0.4 add up to 1.2: one row is taken and 0.2 is kept for the next turn.
    const int steps = static_cast<int>(wheelNotches_);  // whole notches, towards zero
    if (steps == 0) return true;
    wheelNotches_ -= static_cast<float>(steps);
    auto previous = moved_.lock();
    if (previous && previous.get() != &column && velocity_ != 0) LocateTarget(*previous, SetRowPosition(*previous));
    // Turns in quick succession go on from where the last one is heading.
    const int from = column.tween && wheelColumn_ == &column ? wheelTarget_ : GetRowPosition(column);
    std::vector<bool> disabled;
    for (const WheelItem& item : column.items) disabled.push_back(item.Disable);
    const int target = wheelRow(from, steps, disabled);
    // Remembered for the next notch: while the column is still moving from row 5 to 4, its y may
    // read 5, but the next turn counts from 4.
    wheelColumn_ = &column;
    wheelTarget_ = target;
    // There is no other row to go to, so a tween already running is left to finish.
    if (target == from) return true;
    moved_ = std::static_pointer_cast<WheelColumn>(column.shared_from_this());
    gate_.reset(GetRowPosition(column));
    column.prevPosition = target;
    LocateTarget(column, target);
    return true;
}

void PickerWheel::trackVelocity(int64_t now) {
    auto column = moved_.lock();
    if (!column) return;
    // Points per millisecond: from y 100 to 92 in 16 ms is -0.5. If the clock has not advanced,
    // the old speed stays and a division by zero is avoided.
    if (now > frameClock_) velocity_ = (column->y - lastSampleY_) / static_cast<double>(now - frameClock_);
    lastSampleY_ = column->y;
    frameClock_ = now;
}

void PickerWheel::startGlide() {
    stopGlide();
    // frameClock_ still holds the last sampled frame, so the first glide step covers the time
    // since then.
    glideListener_ = clock_.addFrameListener([this](int64_t now) { scrollTarget(now); });
}

void PickerWheel::scrollTarget(int64_t now) {
    int64_t elapsed = now - frameClock_;
    frameClock_ = now;
    auto column = moved_.lock();
    if (!column || !column->inStage() || !params_.Bg || !params_.Bg->inStage()) {
        stopGlide();
        return;
    }
    GlideFrame frame = glideFrame(velocity_, elapsed, rowPitch());
    velocity_ = frame.velocity;
    column->y = static_cast<float>(column->y + frame.delta);
    PlayAudio();
    // The resting row is read from y before LocateTarget runs. LocateTarget removes this frame
    // listener from within its own call, so no further work should follow here.
    if (glideMustSettle(column->y, column->upperLimit, column->lowerLimit, velocity_))
        LocateTarget(*column, SetRowPosition(*column));
}

void PickerWheel::PlayAudio() {
    if (!sound_) return;
    auto column = moved_.lock();
    if (!column) return;
    if (gate_.check(GetRowPosition(*column), clock_.nowMs())) sounds_.play(sound_);
}

// Columns without a valid row are skipped, so with an empty column the result is shorter and its
// indexes no longer match the columns.
std::vector<WheelItem> PickerWheel::GetValue() {
    std::vector<WheelItem> values;
    auto moved = moved_.lock();
    for (auto& column : columns_) {
        int p;
        if (velocity_ != 0 && column == moved) {
            // The resting row is returned at once, while the column is only starting to move
            // there.
            p = SetRowPosition(*column);
            LocateTarget(*column, p);
        } else {
            p = GetRowPosition(*column);
        }
        // A column pulled beyond its ends can read a row outside 1 to count; its last resting row
        // is used then.
        if (p < 1 || p > column->count) p = column->prevPosition;
        if (p < 1 || p > column->count) continue;  // an empty column has nothing to give
        WheelItem item = column->items[static_cast<size_t>(p - 1)];
        // Searching from the end gives the last row with the same text: for "A", "B", "A" with row
        // 1 on the line, Position is 3.
        for (int i = column->count; i >= 1; --i) {
            if (column->items[static_cast<size_t>(i - 1)].Value == item.Value) {
                item.Position = i;
                break;
            }
        }
        values.push_back(item);
    }
    return values;
}

void PickerWheel::stopSampling() {
    if (sampleListener_) clock_.removeFrameListener(sampleListener_);
    sampleListener_ = 0;
}

// Leaves velocity_ alone, so startGlide can call it without losing the release speed.
void PickerWheel::stopGlide() {
    if (glideListener_) clock_.removeFrameListener(glideListener_);
    glideListener_ = 0;
}

}  // namespace quellon
