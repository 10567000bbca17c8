#pragma once
// The motion rules of the scrolling list, as pure functions of the previous frame. Positions
// are content points (y grows downwards), times milliseconds, velocities points per
// millisecond. The list view calls them from its touch handler and its frame loops; tests
// check each frame exactly.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quellon::listmotion {

// A touch that moves further than this share of the visible content height away from its
// press point is a scroll, never a tap: 12 points on the 800-point screen.
inline constexpr double kTapSlopShare = 0.015;
// Beyond either end the list follows the finger at a third of its speed.
inline constexpr double kOverscrollFactor = 1.0 / 3.0;
// The glide keeps this share of its velocity every frame (at 30 frames per second).
inline constexpr double kFrictionPerFrame = 0.9;
// Below this speed (points per millisecond) the glide stops.
inline constexpr double kStopSpeed = 0.01;
// The bounce back to an end, with quadratic ease-out.
inline constexpr int64_t kBounceMs = 400;
// scrollTo moves down at this speed (points per millisecond).
inline constexpr double kScrollToSpeed = 2.0;

// A notch of the mouse wheel adds this much speed (points per millisecond) to the glide: about
// 200 points of travel, three rows; notches in quick succession add up to kWheelTopSpeed.
inline constexpr double kWheelNotchSpeed = 0.6;
inline constexpr double kWheelTopSpeed = 6.0;

// The glide's velocity after `notches` of the wheel (positive: away from the user, so the list
// moves down towards its start). A turn against the glide first brakes it.
double wheelVelocity(double velocity, double notches);

// True when the touch at `touchY` lies more than the tap slop away from `pressY`.
bool beyondTapSlop(double pressY, double touchY, double visibleHeight);

// The list's y at which its last element's bottom stands on the lower edge of its area:
// content height less the list's height less the free height below the area.
double lowerLimit(double contentHeight, double listHeight, double bottom);

// How far the list moves for a finger step: the whole step inside the ends, a third of it
// while the list lies beyond either end (y above `top`, or below `lower`).
double dragStep(double listY, double step, double top, double lower);

// Velocity between two samples; `previous` when no time has passed.
double sampledVelocity(double y, double previousY, int64_t elapsedMs, double previous);

// One frame of the glide after a release.
struct GlideFrame {
    double y = 0;
    double velocity = 0;
    bool ended = false;       // the momentum loop stops after this frame
    bool bounce = false;      // a bounce towards `bounceTarget` starts
    double bounceTarget = 0;
};
// `lower` is lowerLimit(...) of the list. Friction first, then a whole-point step (rounded
// down), then the ends: above `top` bounces to `top`; below `lower` bounces to `lower` when
// the list is taller than its area (lower < top), otherwise back to `top`.
GlideFrame glideFrame(double y, double velocity, int64_t elapsedMs, double top, double lower);

// Quadratic ease-out from `from` to `to`: the position `elapsedMs` into a `durationMs` move.
double easeOutQuad(double from, double to, int64_t elapsedMs, int64_t durationMs);

// One frame of scrollTo: while y is at most the target it grows by 2 points per millisecond
// (rounded down); the first frame on which it passes the target puts it exactly there.
struct ScrollToFrame {
    double y = 0;
    bool done = false;
};
ScrollToFrame scrollToFrame(double y, double target, int64_t elapsedMs);

// Where the category headers stand inside the list. A header whose natural place (list y +
// its y as built) lies above the area's top edge is held at that edge; then, from the second
// header on, one that overlaps the header before it pushes that one up to just above itself,
// so that an arriving header shoves the held one out. Headers are in display order.
struct HeaderPlace {
    double yInit = 0;
    double height = 0;
};
// Every header's y.
std::vector<double> stickyHeaderYs(double listY, double top, const std::vector<HeaderPlace>& headers);
// Header `index`'s y alone: it depends only on that header and the next one, so a list can
// place the few headers near its top edge each frame, whatever their number.
double stickyHeaderY(size_t index, double listY, double top, const std::vector<HeaderPlace>& headers);
// How many headers have their natural place above the top edge (they come first).
size_t heldHeaderCount(double listY, double top, const std::vector<HeaderPlace>& headers);

}  // namespace quellon::listmotion
