/*
 * Keeps one-shot timers and frame listeners and runs them frame by frame. A frame fires the due
 * timers first and then the listeners, so listeners see what the timers changed. Both passes work
 * from a snapshot of ids and look each one up again, which lets callbacks add or remove entries.
 * The virtual clock steps through the frames itself, while the real clock only reports the time
 * and relies on its caller to run them.
 */
#include "platform/Clock.h"

#include <algorithm>
#include <chrono>

namespace quellon {

Clock::TimerId Clock::performWithDelay(int64_t delayMs, std::function<void()> fn) {
    TimerId id = nextTimerId_++;
    // A negative delay counts as 0, so the timer is due at once and fires on the next timer pass.
    timers_.emplace(id, Timer{nowMs() + std::max<int64_t>(delayMs, 0), id, std::move(fn)});
    return id;
}

void Clock::cancelTimer(TimerId id) { timers_.erase(id); }

Clock::ListenerId Clock::addFrameListener(FrameListener listener, WantsFrames wantsFrames) {
    ListenerId id = nextListenerId_++;
    listeners_.push_back({id, std::move(listener), std::move(wantsFrames)});
    return id;
}

void Clock::removeFrameListener(ListenerId id) {
    // runFrame looks listeners up by id, so removing one from inside a listener is safe.
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [id](auto& e) { return e.id == id; }),
                     listeners_.end());
}

void Clock::fireDueTimers(int64_t now) {
    // A timer set by a callback fires on a later frame at the earliest, even with delay 0.
    std::vector<TimerId> due;
    for (auto& [id, timer] : timers_)
        if (timer.dueMs <= now) due.push_back(id);
    // The map yields ids in ascending order and the sort is stable, so timers due together fire in
    // the order they were set: ids 1, 2, 3 due at 50, 20, 50 fire as 2, 1, 3.
    std::stable_sort(due.begin(), due.end(), [this](TimerId a, TimerId b) {
        return timers_.at(a).dueMs < timers_.at(b).dueMs;
    });
    for (TimerId id : due) {
        auto it = timers_.find(id);
        if (it == timers_.end()) continue;  // cancelled by an earlier callback
        auto fn = std::move(it->second.fn);
        // Erased before the call, so the callback already finds its own timer gone and can set a
        // new one.
        timers_.erase(it);
        if (fn) fn();
    }
}

void Clock::runFrame() {
    fireDueTimers(nowMs());
    runListeners();
}

void Clock::runListeners() {
    const int64_t now = nowMs();
    // Listeners added during this frame start on the next one; removed ones are skipped.
    std::vector<ListenerId> ids;
    ids.reserve(listeners_.size());
    for (auto& entry : listeners_) ids.push_back(entry.id);
    for (ListenerId id : ids) {
        auto it = std::find_if(listeners_.begin(), listeners_.end(), [id](auto& e) { return e.id == id; });
        if (it == listeners_.end()) continue;
        FrameListener listener = it->fn;  // copy: the listener may remove itself
        listener(now);
    }
}

bool Clock::wantsFrame() const {
    for (auto& listener : listeners_)
        if (!listener.wants || listener.wants()) return true;
    auto due = nextTimerDueMs();
    return due && *due <= nowMs();
}

std::optional<int64_t> Clock::nextTimerDueMs() const {
    std::optional<int64_t> earliest;
    for (auto& [id, timer] : timers_)
        if (!earliest || timer.dueMs < *earliest) earliest = timer.dueMs;
    return earliest;
}

void VirtualClock::advance(int64_t ms) {
    const int64_t target = now_ + std::max<int64_t>(ms, 0);
    while (true) {
        // Computed from the frame number rather than by adding 33 each time, so rounding never
        // adds up: the frames lie at 33, 66, 100.
        int64_t nextFrameMs = (frame_ + 1) * 1000 / kFramesPerSecond;
        if (nextFrameMs > target) break;
        ++frame_;
        // The time moves before the frame runs, so callbacks read the frame's own time. From 0,
        // advance(50) runs the frame at 33, stops because 66 is past 50, and ends at 50.
        now_ = nextFrameMs;
        runFrame();
    }
    now_ = target;
}

void VirtualClock::advanceUntilIdle(int64_t limitMs) {
    // Each step is 34 ms, the widest gap between frames, so it runs at least one frame; the last
    // step may pass the limit by up to 33 ms.
    const int64_t limit = now_ + limitMs;
    while (pendingTimers() > 0 && now_ < limit) advance(1000 / kFramesPerSecond + 1);
}

RealClock::RealClock()
    : startNs_(std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch()).count()) {}

// The steady clock ignores changes to the system time, so readings never go backwards; part
// milliseconds are dropped.
int64_t RealClock::nowMs() const {
    int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                     std::chrono::steady_clock::now().time_since_epoch()).count();
    return (ns - startNs_) / 1000000;
}

}  // namespace quellon
