/*
 * Starts tweens on display objects, advances the clock by hand and checks the values reached, the
 * completion callbacks and the number of tweens left. The cases cover easing and delay,
 * cancelling, a target that disappears and a tween started from another's completion.
 */
#include <gtest/gtest.h>

#include "DisplayFixture.h"

namespace quellon {
namespace {

using test::DisplayStack;

TEST(Transition, MovesOnTheClockFramesAndLandsExactly) {
    struct Case { Easing easing; int64_t delay; int64_t at; float expected; };
    // 0 -> 300 over 300 ms; frames fall at 33, 66, 100, ... ms.
    for (Case c : {Case{Easing::Linear, 0, 100, 100}, Case{Easing::Linear, 0, 166, 166},
                   Case{Easing::OutQuad, 0, 100, 300 * (1 - (2.f / 3) * (2.f / 3))},
                   Case{Easing::OutQuad, 0, 300, 300}, Case{Easing::Linear, 100, 100, 0},
                   Case{Easing::Linear, 100, 200, 100}, Case{Easing::Linear, 100, 400, 300}}) {
        DisplayStack s;
        auto r = s.display.newRect(10, 10);
        int completions = 0;
        int64_t completedAt = -1;
        s.transition.to(r, {.time = 300, .delay = c.delay, .x = 300, .easing = c.easing, .onComplete = [&] {
                                ++completions;
                                completedAt = s.clock.nowMs();
                            }});
        s.clock.advance(c.at);
        // OutQuad at 100 of 300 ms has a third of its time behind it: 1 - (2/3)^2 = 5/9, so x is
        // about 166.67. With a delay of 100, the clock at 200 means 100 ms of movement, so Linear
        // gives 100.
        EXPECT_NEAR(r->x, c.expected, 0.01) << "delay " << c.delay << " at " << c.at;
        // Far beyond the end of each case, so a completion that fired twice would show in the
        // count.
        s.clock.advance(1000);
        EXPECT_EQ(r->x, 300);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(completedAt, 300 + c.delay);  // both land on a frame boundary
    }
}

TEST(Transition, CancelStopsWhereItStandsAndRemovedTargetsEndQuietly) {
    DisplayStack s;
    auto r = s.display.newRect(10, 10);
    r->alpha = 1;
    bool completed = false;
    auto id = s.transition.to(r, {.time = 200, .y = 200, .alpha = 0, .onComplete = [&] { completed = true; }});
    s.clock.advance(100);
    s.transition.cancel(id);
    s.clock.advance(500);
    // Cancelled at 100 of 200 ms, both properties stay halfway: y at 100 of 200, alpha at 0.5
    // between 1 and 0.
    EXPECT_NEAR(r->y, 100, 0.01);
    EXPECT_NEAR(r->alpha, 0.5, 0.01);
    EXPECT_FALSE(completed);

    s.transition.to(r, {.time = 200, .x = 50, .onComplete = [&] { completed = true; }});
    // The rectangle was never inserted in the display tree, so this drops it; the tween must not
    // keep its target alive.
    r.reset();  // the object is gone: no crash, no completion
    s.clock.advance(500);
    EXPECT_FALSE(completed);
    EXPECT_EQ(s.transition.count(), 0u);
}

TEST(Transition, ACompletionMayStartTheNextTween) {
    DisplayStack s;
    auto r = s.display.newRect(10, 10);
    // The callback adds a tween while the finished one is still being handled, so starting one
    // there must not disturb that work.
    s.transition.to(r, {.time = 100, .x = 100, .onComplete = [&] {
                            s.transition.to(r, {.time = 100, .x = 0});
                        }});
    s.clock.advance(100);
    EXPECT_EQ(r->x, 100);
    s.clock.advance(100);
    EXPECT_EQ(r->x, 0);
}

}  // namespace
}  // namespace quellon
