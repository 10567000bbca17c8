#include <gtest/gtest.h>

#include <vector>

#include "ui/ListMotion.h"

namespace quellon::listmotion {
namespace {

TEST(ListMotion, TapSlopIsTwelvePointsOnTheScreen) {
    struct Case {
        double press, touch;
        bool beyond;
    };
    for (const Case& c : std::vector<Case>{{400, 412, false}, {400, 388, false}, {400, 413, true},
                                          {400, 387, true}, {400, 412.5, true}}) {
        EXPECT_EQ(beyondTapSlop(c.press, c.touch, 800), c.beyond) << c.press << " -> " << c.touch;
    }
}

TEST(ListMotion, DragMovesAThirdBeyondEitherEnd) {
    // top 20, lower limit -500
    struct Case {
        double listY, step, moved;
    };
    for (const Case& c : std::vector<Case>{{20, 30, 30}, {-500, -30, -30}, {21, 30, 10}, {-501, -30, -10},
                                          {21, -30, -10}}) {
        EXPECT_DOUBLE_EQ(dragStep(c.listY, c.step, 20, -500), c.moved) << "y " << c.listY;
    }
    // A list shorter than its area lies below its lower limit at once: a third from the first move.
    double lower = lowerLimit(800, 300, 48);
    EXPECT_DOUBLE_EQ(lower, 452);
    EXPECT_DOUBLE_EQ(dragStep(20, 30, 20, lower), 10);
}

TEST(ListMotion, GlideLosesATenthPerFrameInWholePointsAndStops) {
    double y = -100, v = -1.0;
    std::vector<double> ys;
    int frames = 0;
    GlideFrame f;
    do {
        f = glideFrame(y, v, 33, 20, -2000);
        ys.push_back(f.y);
        y = f.y;
        v = f.velocity;
        ++frames;
    } while (!f.ended);
    EXPECT_DOUBLE_EQ(ys[0], -130);  // -100 + floor(-0.9 * 33) = -100 - 29.7 -> -130
    EXPECT_DOUBLE_EQ(ys[1], -157);  // -130 - 0.81 * 33 = -156.73 -> -157
    EXPECT_FALSE(f.bounce);
    EXPECT_EQ(v, 0.0);
    // 0.9^n drops below 0.01 after 44 frames; the frame that sees it is the last.
    EXPECT_EQ(frames, 45);
    for (size_t i = 1; i < ys.size(); ++i) EXPECT_LE(ys[i], ys[i - 1]);
}

TEST(ListMotion, GlideBouncesAtTheEnds) {
    struct Case {
        const char* name;
        double y, velocity, lower;
        bool bounce;
        double target;
    };
    const std::vector<Case> cases = {
        {"past the start", 10, 1.0, -500, true, 20},
        {"past the end of a long list", -490, -1.0, -500, true, -500},
        {"short list dragged up", 20, -1.0, 452, true, 20},
        {"list shorter than top more than its area", -5, -0.5, -10, true, -10},
        {"a list taller than its area by less than its top rests on its end", 5, -0.5, 8, true, 8},
        {"slow release beyond the start", 25, 0.001, -500, true, 20},
        {"inside", -100, -0.1, -500, false, 0},
    };
    for (const Case& c : cases) {
        GlideFrame f = glideFrame(c.y, c.velocity, 33, 20, c.lower);
        EXPECT_EQ(f.bounce, c.bounce) << c.name;
        if (c.bounce) {
            EXPECT_TRUE(f.ended) << c.name;
            EXPECT_EQ(f.velocity, 0.0) << c.name;
            EXPECT_DOUBLE_EQ(f.bounceTarget, c.target) << c.name;
        }
    }
}

TEST(ListMotion, EaseOutQuadStartsFastAndLandsExactly) {
    EXPECT_DOUBLE_EQ(easeOutQuad(100, 20, 0, 400), 100);
    EXPECT_DOUBLE_EQ(easeOutQuad(100, 20, 200, 400), 40);  // three quarters of the way at half time
    EXPECT_DOUBLE_EQ(easeOutQuad(100, 20, 400, 400), 20);
    EXPECT_DOUBLE_EQ(easeOutQuad(100, 20, 900, 400), 20);
}

TEST(ListMotion, ScrollToLandsAtOnceUpwardsAndMovesDownAtTwoPointsPerMs) {
    EXPECT_EQ(scrollToFrame(20, -300, 33).y, -300);
    EXPECT_TRUE(scrollToFrame(20, -300, 33).done);
    double y = -300;
    std::vector<double> ys;
    for (ScrollToFrame f{y, false}; !f.done;) {
        f = scrollToFrame(f.y, -100, 33);
        ys.push_back(f.y);
    }
    EXPECT_EQ(ys, (std::vector<double>{-234, -168, -102, -100}));
}

TEST(ListMotion, HeadersStickAndTheArrivingOneShovesTheHeldOne) {
    // Headers of height 40 at 0, 240 and 480 inside the list; the area's top edge at y 20.
    const std::vector<HeaderPlace> headers = {{0, 40}, {240, 40}, {480, 40}};
    struct Case {
        double listY;
        std::vector<double> ys;
    };
    const std::vector<Case> cases = {
        {20, {0, 240, 480}},    // at rest: every header at its place
        {-100, {120, 240, 480}},  // the first header held at the top edge
        {-200, {200, 240, 480}},  // the second one touches it
        {-210, {200, 240, 480}},  // and shoves it up
        {-240, {220, 260, 480}},  // the second one held, the first shoved out above it
        {60, {0, 240, 480}},    // pulled beyond the start: natural places
    };
    for (const Case& c : cases) EXPECT_EQ(stickyHeaderYs(c.listY, 20, headers), c.ys) << "list y " << c.listY;
}

}  // namespace
}  // namespace quellon::listmotion
