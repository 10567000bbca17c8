#include "ui/ListMotion.h"

#include <algorithm>
#include <cmath>

namespace quellon::listmotion {

double wheelVelocity(double velocity, double notches) {
    return std::clamp(velocity + notches * kWheelNotchSpeed, -kWheelTopSpeed, kWheelTopSpeed);
}

bool beyondTapSlop(double pressY, double touchY, double visibleHeight) {
    return std::fabs(touchY - pressY) > kTapSlopShare * visibleHeight;
}

double lowerLimit(double contentHeight, double listHeight, double bottom) {
    return contentHeight - listHeight - bottom;
}

double dragStep(double listY, double step, double top, double lower) {
    bool beyondAnEnd = listY > top || listY < lower;
    return beyondAnEnd ? step * kOverscrollFactor : step;
}

double sampledVelocity(double y, double previousY, int64_t elapsedMs, double previous) {
    // Dividing by a zero interval is avoided by keeping the last known speed.
    if (elapsedMs <= 0) return previous;
    return (y - previousY) / static_cast<double>(elapsedMs);
}

GlideFrame glideFrame(double y, double velocity, int64_t elapsedMs, double top, double lower) {
    GlideFrame frame;
    if (std::fabs(velocity) < kStopSpeed) {
        velocity = 0;
        frame.ended = true;
    }
    velocity *= kFrictionPerFrame;
    frame.y = std::floor(y + velocity * static_cast<double>(elapsedMs));
    frame.velocity = velocity;

    // The ends are checked also on the frame on which the glide stops, so a slow release
    // beyond an end is brought back by the same bounce.
    if (frame.y > top) {
        frame.bounceTarget = top;
        frame.bounce = true;
    } else if (frame.y < lower && lower < top) {
        // Taller than its area (its end cannot stand on the area's lower edge while its start
        // is at the top): the end is a resting place too, also when that y is not negative.
        frame.bounceTarget = lower;
        frame.bounce = true;
    } else if (frame.y < lower) {
        // The list is no taller than the content area: its start is its only resting place.
        frame.bounceTarget = top;
        frame.bounce = true;
    }
    if (frame.bounce) {
        frame.velocity = 0;
        frame.ended = true;
    }
    return frame;
}

double easeOutQuad(double from, double to, int64_t elapsedMs, int64_t durationMs) {
    if (durationMs <= 0 || elapsedMs >= durationMs) return to;
    if (elapsedMs <= 0) return from;
    double t = static_cast<double>(elapsedMs) / static_cast<double>(durationMs);
    // Half way through the time the move has covered 0.5 * 1.5 = 75% of the distance.
    return from + (to - from) * t * (2.0 - t);
}

ScrollToFrame scrollToFrame(double y, double target, int64_t elapsedMs) {
    ScrollToFrame frame{y, false};
    // Only downward movement is gradual: a list that starts below the target is put on it in the
    // first frame.
    if (frame.y <= target) frame.y += std::floor(kScrollToSpeed * static_cast<double>(elapsedMs));
    if (frame.y > target) {
        frame.y = target;
        frame.done = true;
    }
    return frame;
}

namespace {
// A held header's y is relative to the list: with list y -100, top 20 and yInit 50, it needs y 120
// to stand at 20.
double heldOrNatural(const HeaderPlace& header, double listY, double top) {
    return listY + header.yInit < top ? top - listY : header.yInit;
}
}  // namespace

double stickyHeaderY(size_t index, double listY, double top, const std::vector<HeaderPlace>& headers) {
    double y = heldOrNatural(headers[index], listY, top);
    if (index + 1 < headers.size()) {
        const HeaderPlace& next = headers[index + 1];
        double nextY = heldOrNatural(next, listY, top);
        // Continuing that case with a next header at 150 and 45 high: 150 < 165, so y becomes 105
        // and the held header stands at 5, partly pushed out.
        if (nextY < y + next.height) y = nextY - next.height;
    }
    return y;
}

std::vector<double> stickyHeaderYs(double listY, double top, const std::vector<HeaderPlace>& headers) {
    std::vector<double> ys;
    ys.reserve(headers.size());
    for (size_t i = 0; i < headers.size(); ++i) ys.push_back(stickyHeaderY(i, listY, top, headers));
    return ys;
}

size_t heldHeaderCount(double listY, double top, const std::vector<HeaderPlace>& headers) {
    // The binary search relies on the headers being sorted by yInit, so that the held ones form a
    // prefix.
    auto firstNatural = std::partition_point(headers.begin(), headers.end(), [&](const HeaderPlace& header) {
        return listY + header.yInit < top;
    });
    return static_cast<size_t>(firstNatural - headers.begin());
}

}  // namespace quellon::listmotion
