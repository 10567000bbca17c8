#pragma once
// Timed movements of position, scale and opacity ("tweens"), driven by the clock's frames, so
// the same code runs on the real clock and, exactly, on the virtual one.
//
//     app.transition.to(obj, {.time = 400, .y = 120, .easing = Easing::OutQuad,
//                             .onComplete = [] { ... }});
//
// A tween starts when it is made: after `delay` ms it moves each given property from its value
// at that moment (when it is made, or at the end of the delay) to the target over `time` ms; on the first frame at or after the end it sets the
// targets exactly and calls onComplete. A tween of an object that no longer exists ends quietly.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "platform/Clock.h"

namespace quellon {

class DisplayObject;

enum class Easing { Linear, OutQuad };

// The eased share of the way at share `t` (0 to 1) of the time.
float ease(Easing easing, float t);

struct TweenParams {
    int64_t time = 500;
    int64_t delay = 0;
    std::optional<float> x{}, y{}, alpha{}, xScale{}, yScale{};
    Easing easing = Easing::Linear;
    std::function<void()> onComplete{};
};

class Transition {
public:
    using TweenId = int;

    explicit Transition(Clock& clock);
    ~Transition();
    Transition(const Transition&) = delete;
    Transition& operator=(const Transition&) = delete;

    TweenId to(const std::shared_ptr<DisplayObject>& target, TweenParams params);
    // Stops a tween where it stands, without its completion; unknown ids do nothing.
    void cancel(TweenId id);
    // Stops every tween of `target`.
    void cancelAll(const DisplayObject* target);
    bool running(TweenId id) const { return tweens_.count(id) != 0; }
    size_t count() const { return tweens_.size(); }

private:
    struct Tween {
        std::weak_ptr<DisplayObject> target;
        const DisplayObject* raw = nullptr;
        TweenParams params;
        int64_t startMs = 0;
        bool started = false;
        float from[5] = {};
    };
    void frame(int64_t now);

    Clock& clock_;
    Clock::ListenerId listener_;
    TweenId nextId_ = 1;
    std::map<TweenId, Tween> tweens_;
};

}  // namespace quellon
