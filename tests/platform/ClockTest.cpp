/*
 * Pins down how simulated time moves: advance steps from frame to frame, and a frame runs the
 * listeners and the timers that are due. Each test builds its own clock starting at zero, so the
 * expected times are exact and no real waiting takes place.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/Clock.h"

namespace quellon {
namespace {

TEST(VirtualClock, FramesAtThirtyPerSecond) {
    VirtualClock clock;
    std::vector<int64_t> times;
    clock.addFrameListener([&](int64_t now) { times.push_back(now); });
    clock.advance(100);
    // Frame n falls at n * 1000 / 30 rounded down: 33, 66, 100. Working from the frame count keeps
    // the rounding from adding up.
    EXPECT_EQ(times, (std::vector<int64_t>{33, 66, 100}));
    clock.advance(1000);
    // The total includes the three frames above: 1100 * 30 / 1000 = 33.
    EXPECT_EQ(times.size(), 33u);
    EXPECT_EQ(clock.nowMs(), 1100);
}

TEST(VirtualClock, TimersFireOnceOnTheFirstFrameAtOrAfterTheirTime) {
    VirtualClock clock;
    std::vector<std::pair<int, int64_t>> fired;
    clock.performWithDelay(100, [&] { fired.push_back({1, clock.nowMs()}); });
    clock.performWithDelay(40, [&] { fired.push_back({2, clock.nowMs()}); });
    int cancelled = clock.performWithDelay(50, [&] { fired.push_back({3, clock.nowMs()}); });
    clock.cancelTimer(cancelled);
    // Stops just short of the frame at 100, so only the frames at 33 and 66 run. The 40 ms timer
    // misses the first and fires at 66; the 100 ms timer must still be waiting.
    clock.advance(99);
    EXPECT_EQ(fired, (std::vector<std::pair<int, int64_t>>{{2, 66}}));
    clock.advance(500);
    EXPECT_EQ(fired, (std::vector<std::pair<int, int64_t>>{{2, 66}, {1, 100}}));
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

TEST(VirtualClock, CallbacksMayScheduleCancelAndRemoveThemselves) {
    VirtualClock clock;
    int frames = 0;
    int id = 0;
    // The listener captures id by reference because its value is known only once addFrameListener
    // has returned.
    id = clock.addFrameListener([&](int64_t) {
        if (++frames == 3) clock.removeFrameListener(id);
    });
    int chained = 0;
    // The inner timer is added while the outer one is firing, so the clock's timer list changes
    // during its own run.
    clock.performWithDelay(0, [&] { clock.performWithDelay(0, [&] { ++chained; }); });
    clock.advance(1000);
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(chained, 1);
    EXPECT_EQ(clock.frameListeners(), 0u);
}

// The frame a main loop lets through during long work (a table's import) runs the animations
// only: a timer that fired there could start other work in the middle of it.
TEST(VirtualClock, AFrameLetThroughDuringLongWorkRunsListenersButNoTimer) {
    VirtualClock clock;
    int listened = 0, timed = 0, through = 0;
    clock.addFrameListener([&](int64_t) { ++listened; });
    clock.performWithDelay(0, [&] { ++timed; });
    clock.keepResponsive();  // no hook: nothing happens
    EXPECT_EQ(listened, 0);
    clock.setResponsiveHook([&] {
        ++through;
        clock.runListeners();
    });
    clock.keepResponsive();
    EXPECT_EQ(through, 1);
    EXPECT_EQ(listened, 1);
    EXPECT_EQ(timed, 0);
    clock.setResponsiveHook(nullptr);
    // An ordinary frame runs both kinds: the timer, due since time 0, fires at last, and the
    // listener count goes from 1 to 2.
    clock.runFrame();
    EXPECT_EQ(timed, 1);
    EXPECT_EQ(listened, 2);
}

TEST(VirtualClock, AdvanceUntilIdleRunsPendingTimers) {
    VirtualClock clock;
    bool done = false;
    clock.performWithDelay(18000, [&] { done = true; });
    clock.advanceUntilIdle();
    EXPECT_TRUE(done);
    // Only a lower bound, since a timer fires on a frame at or after its time.
    EXPECT_GE(clock.nowMs(), 18000);
}

}  // namespace
}  // namespace quellon
