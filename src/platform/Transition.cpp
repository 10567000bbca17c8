/*
 * Animates float properties of display objects. to() files a tween in a map under a rising id, and
 * one frame listener, registered for the life of the object, advances the due tweens and removes
 * the finished ones. Targets are held weakly, so a tween does not keep its object alive.
 */
#include "platform/Transition.h"

#include <algorithm>
#include <vector>

#include "platform/Display.h"

namespace quellon {

float ease(Easing easing, float t) {
    t = std::clamp(t, 0.f, 1.f);
    switch (easing) {
        case Easing::OutQuad: return t * (2 - t);
        case Easing::Linear: break;
    }
    return t;
}

namespace {
// Index i must mean the same property here, in targetOf and in Tween::from; the default branch
// serves index 4.
float* property(DisplayObject& o, int i) {
    switch (i) {
        case 0: return &o.x;
        case 1: return &o.y;
        case 2: return &o.alpha;
        case 3: return &o.xScale;
        default: return &o.yScale;
    }
}
const std::optional<float>& targetOf(const TweenParams& p, int i) {
    switch (i) {
        case 0: return p.x;
        case 1: return p.y;
        case 2: return p.alpha;
        case 3: return p.xScale;
        default: return p.yScale;
    }
}
}  // namespace

Transition::Transition(Clock& clock) : clock_(clock) {
    listener_ = clock_.addFrameListener([this](int64_t now) { frame(now); }, [this] { return !tweens_.empty(); });
}

// Both listener callbacks capture this, so the registration must not outlive the object.
Transition::~Transition() { clock_.removeFrameListener(listener_); }

Transition::TweenId Transition::to(const std::shared_ptr<DisplayObject>& target, TweenParams params) {
    TweenId id = nextId_++;
    Tween tween;
    tween.target = target;
    tween.raw = target.get();
    tween.params = std::move(params);
    tween.params.time = std::max<int64_t>(tween.params.time, 0);
    tween.startMs = clock_.nowMs() + std::max<int64_t>(tween.params.delay, 0);
    // A delayed tween gets its start values in frame(); one with a null target is dropped there
    // without onComplete.
    if (tween.params.delay <= 0 && target) {
        tween.started = true;
        for (int i = 0; i < 5; ++i) tween.from[i] = *property(*target, i);
    }
    tweens_.emplace(id, std::move(tween));
    return id;
}

void Transition::cancel(TweenId id) { tweens_.erase(id); }

void Transition::cancelAll(const DisplayObject* target) {
    std::erase_if(tweens_, [target](const auto& entry) { return entry.second.raw == target; });
}

void Transition::frame(int64_t now) {
    // The ids are copied because onComplete may add or cancel tweens during the loop; added ones
    // wait for the next frame.
    std::vector<TweenId> ids;
    for (auto& [id, tween] : tweens_) ids.push_back(id);
    for (TweenId id : ids) {
        auto it = tweens_.find(id);
        if (it == tweens_.end()) continue;  // cancelled by an earlier completion
        Tween& tween = it->second;
        if (now < tween.startMs) continue;
        auto target = tween.target.lock();
        if (!target) {
            tweens_.erase(it);
            continue;
        }
        if (!tween.started) {  // the start values are the ones at the end of the delay
            tween.started = true;
            for (int i = 0; i < 5; ++i) tween.from[i] = *property(*target, i);
        }
        const int64_t elapsed = now - tween.startMs;
        // A time of 0 is done at once, so the division below never sees it. With OutQuad, time 400
        // and elapsed 100, the share is 0.25 * 1.75 = 0.4375.
        const bool done = elapsed >= tween.params.time;
        const float share = done ? 1.f : ease(tween.params.easing, float(elapsed) / float(tween.params.time));
        for (int i = 0; i < 5; ++i) {
            const auto& to = targetOf(tween.params, i);
            if (!to) continue;
            *property(*target, i) = done ? *to : tween.from[i] + (*to - tween.from[i]) * share;
        }
        if (done) {
            // Moved out and erased before the call, so running(id) is already false inside the
            // callback; `it` and `tween` are invalid after the erase.
            auto onComplete = std::move(tween.params.onComplete);
            tweens_.erase(it);
            if (onComplete) onComplete();
        }
    }
}

}  // namespace quellon
