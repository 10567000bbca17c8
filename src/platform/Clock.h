#pragma once
// Millisecond clock with one-shot timers and per-frame listeners, at 30 frames per second.
// RealClock follows the wall clock (desktop); VirtualClock only moves when told (headless runs
// and tests), so seconds of animation can be checked exactly in microseconds.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace quellon {

class Clock {
public:
    using TimerId = int;
    using ListenerId = int;
    using FrameListener = std::function<void(int64_t nowMs)>;
    // Whether a listener needs frames to run now (it moves something). A listener without one
    // always does; one whose test says no runs on the frames that others need, but asks for none.
    using WantsFrames = std::function<bool()>;

    static constexpr int kFramesPerSecond = 30;

    virtual ~Clock() = default;

    // Milliseconds since the clock started.
    virtual int64_t nowMs() const = 0;

    // Calls `fn` once, on the first frame at or after `delayMs` from now. Returns its id (> 0).
    TimerId performWithDelay(int64_t delayMs, std::function<void()> fn);
    // Cancelling an unknown or already fired timer does nothing.
    void cancelTimer(TimerId id);
    bool hasTimer(TimerId id) const { return timers_.count(id) != 0; }
    size_t pendingTimers() const { return timers_.size(); }

    ListenerId addFrameListener(FrameListener listener, WantsFrames wantsFrames = {});
    // For listeners that only follow changes made elsewhere (a list's shown rows follow its
    // position): they never ask for a frame of their own.
    static bool never() { return false; }
    void removeFrameListener(ListenerId id);
    size_t frameListeners() const { return listeners_.size(); }

    // Runs one frame at the current time: due timers in order of due time, then every listener.
    void runFrame();
    // Runs the listeners only (animations go on; timers wait): the frame a main loop lets
    // through while long work runs (see keepResponsive).
    void runListeners();

    // Long work on the main loop (a catalogue build, an update's import) calls keepResponsive()
    // between its small steps. A main loop that must go on showing frames meanwhile (a browser
    // page, which else would freeze) sets a hook that lets a frame through when one is due;
    // without a hook it does nothing.
    void keepResponsive() {
        if (responsiveHook_) responsiveHook_();
    }
    void setResponsiveHook(std::function<void()> hook) { responsiveHook_ = std::move(hook); }

    // For a main loop that runs frames only when they are needed: whether a timer is due now or
    // a listener wants frames, and when the earliest timer falls due (nothing without timers).
    bool wantsFrame() const;
    std::optional<int64_t> nextTimerDueMs() const;

protected:
    struct Timer {
        int64_t dueMs;
        TimerId id;
        std::function<void()> fn;
    };

private:
    void fireDueTimers(int64_t now);

    TimerId nextTimerId_ = 1;
    ListenerId nextListenerId_ = 1;
    std::map<TimerId, Timer> timers_;
    struct Listener {
        ListenerId id;
        FrameListener fn;
        WantsFrames wants;
    };
    std::vector<Listener> listeners_;
    std::function<void()> responsiveHook_;
};

class VirtualClock : public Clock {
public:
    int64_t nowMs() const override { return now_; }
    // Moves time forward by `ms`, running every frame that falls into the interval
    // (frame k lies at k * 1000 / 30 ms, rounded down).
    void advance(int64_t ms);
    // Advances frame by frame until no timer is pending or `limitMs` has passed.
    void advanceUntilIdle(int64_t limitMs = 60000);
    int64_t frameCount() const { return frame_; }

private:
    int64_t now_ = 0;
    int64_t frame_ = 0;
};

class RealClock : public Clock {
public:
    RealClock();
    int64_t nowMs() const override;

private:
    int64_t startNs_;
};

}  // namespace quellon
