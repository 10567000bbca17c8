#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "DisplayFixture.h"
#include "ShellSupport.h"
#include "platform/FrameSchedule.h"
#include "platform/Sprite.h"

namespace quellon {
namespace {

using test::DisplayStack;

// Runs frames until the schedule asks for none now; the number of frames it took.
int settle(FrameSchedule& schedule, bool& drew) {
    drew = false;
    for (int frames = 0; frames < 100; ++frames) {
        auto ms = schedule.msUntilFrame();
        if (!ms || *ms > 0) return frames;
        if (schedule.runFrame()) {
            drew = true;
            schedule.drawn();
        }
    }
    return 100;
}

TEST(FrameSchedule, EveryChangeOfWhatIsShownIsDrawnAndNothingElse) {
    struct Case {
        std::string name;
        std::function<void(DisplayStack&, Rect&, Text&, Group&)> change;
        bool drawn;
    };
    const Case cases[] = {
        {"moved", [](auto&, Rect& r, auto&, auto&) { r.x += 1; }, true},
        {"scaled", [](auto&, Rect& r, auto&, auto&) { r.yScale = 2; }, true},
        {"faded", [](auto&, Rect& r, auto&, auto&) { r.alpha = 0.5f; }, true},
        {"hidden", [](auto&, Rect& r, auto&, auto&) { r.isVisible = false; }, true},
        {"resized", [](auto&, Rect& r, auto&, auto&) { r.setSize(5, 5); }, true},
        {"recoloured", [](auto&, Rect& r, auto&, auto&) { r.setFillColor({1, 2, 3}); }, true},
        {"new text", [](auto&, auto&, Text& t, auto&) { t.setText("Lens"); }, true},
        {"text colour", [](auto&, auto&, Text& t, auto&) { t.setFillColor({0, 0, 0}); }, true},
        {"reordered", [](auto&, Rect& r, auto&, auto&) { r.toFront(); }, true},
        {"removed", [](auto&, Rect& r, auto&, auto&) { r.removeSelf(); }, true},
        {"masked", [](auto&, auto&, auto&, Group& g) { g.setMaskBox({0, 0, 10, 10}); }, true},
        {"added to a hidden group", [](DisplayStack& s, auto&, auto&, Group& g) {
             g.isVisible = false;
             s.display.frameDone();
             s.display.markDrawn();
             s.box(1, 1, 1, 1, &g);
         }, false},
        {"moved inside a hidden group", [](DisplayStack& s, auto&, auto&, Group& g) {
             auto inner = s.box(1, 1, 1, 1, &g);
             g.isVisible = false;
             s.display.frameDone();
             s.display.markDrawn();
             inner->x = 50;
         }, false},
        {"nothing", [](auto&, auto&, auto&, auto&) {}, false},
    };
    for (const Case& c : cases) {
        DisplayStack s;
        FrameSchedule schedule(s.clock, s.display);
        auto rect = s.box(10, 10, 20, 20);
        auto text = s.display.newText("Selector");
        s.display.root().insert(text);
        auto group = s.display.newGroup();
        s.display.root().insert(group);
        bool drew = false;
        settle(schedule, drew);
        ASSERT_TRUE(drew) << c.name << ": the first frame is drawn";
        ASSERT_FALSE(schedule.msUntilFrame()) << c.name << ": at rest nothing asks for a frame";
        c.change(s, *rect, *text, *group);
        s.display.requestFrame();  // as the input or the timer that made the change would
        settle(schedule, drew);
        EXPECT_EQ(drew, c.drawn) << c.name;
        EXPECT_FALSE(schedule.msUntilFrame()) << c.name << ": at rest again";
    }
}

TEST(FrameSchedule, FramesRunWhileSomethingMovesOrATimerIsDue) {
    DisplayStack s;
    FrameSchedule schedule(s.clock, s.display);
    auto rect = s.box(10, 10, 20, 20);
    bool drew = false;
    settle(schedule, drew);
    EXPECT_FALSE(schedule.msUntilFrame());

    // A timer: the schedule counts down to it, and its frame runs when it is due.
    bool fired = false;
    s.clock.performWithDelay(500, [&] { fired = true; });
    EXPECT_EQ(schedule.msUntilFrame(), 500);
    s.clock.advance(200);
    EXPECT_EQ(schedule.msUntilFrame(), 300);
    s.clock.advance(300);  // the virtual clock runs the frame itself
    EXPECT_TRUE(fired);
    EXPECT_FALSE(schedule.msUntilFrame());

    // A listener that only follows others asks for nothing; a tween asks until it has ended and
    // its last position is drawn.
    s.clock.addFrameListener([](int64_t) {}, Clock::never);
    EXPECT_FALSE(schedule.msUntilFrame());
    s.transition.to(rect, {.time = 100, .x = 200});
    EXPECT_EQ(schedule.msUntilFrame(), 0);
    int frames = 0;
    while (schedule.msUntilFrame() == 0 && frames < 100) {
        s.clock.advance(34);
        if (schedule.runFrame()) schedule.drawn();
        ++frames;
    }
    EXPECT_FLOAT_EQ(rect->x, 200);
    EXPECT_LT(frames, 10);
    EXPECT_FALSE(schedule.msUntilFrame());

    // A touch asks for a frame by itself (its handler may change what is shown).
    s.tap(5, 5);
    EXPECT_EQ(schedule.msUntilFrame(), 0);
    settle(schedule, drew);
    EXPECT_FALSE(drew) << "the tap changed nothing";

    // A redraw (the window was resized or exposed) draws an unchanged screen once.
    s.display.requestRedraw();
    settle(schedule, drew);
    EXPECT_TRUE(drew);
}

// A listener that follows another's work (here a box that copies a moving box's place) and was
// registered before it runs first in each frame: it reaches the final place only in the frame
// after the change, which must therefore run although nothing asks for it.
TEST(FrameSchedule, TheFrameAfterAChangeRunsForAListenerRegisteredBeforeTheOneItFollows) {
    DisplayStack s;
    FrameSchedule schedule(s.clock, s.display);
    auto moving = s.box(10, 10, 20, 20);
    auto follower = s.box(10, 40, 20, 20);
    bool move = false;
    s.clock.addFrameListener([&](int64_t) { follower->x = moving->x; }, Clock::never);
    s.clock.addFrameListener([&](int64_t) { if (move) moving->x = 200, move = false; }, Clock::never);
    bool drew = false;
    settle(schedule, drew);
    move = true;
    s.display.requestFrame();  // what an outside event does
    int frames = 0;
    while (schedule.msUntilFrame() == 0 && frames < 10) {
        if (schedule.runFrame()) schedule.drawn();
        ++frames;
    }
    EXPECT_FLOAT_EQ(moving->x, 200);
    EXPECT_FLOAT_EQ(follower->x, 200) << "the follower stopped one frame behind";
}

TEST(FrameSchedule, ASpriteAsksForFramesWhilePlaying) {
    DisplayStack s;
    FrameSchedule schedule(s.clock, s.display);
    SpriteSheet sheet{.image = "image/common/loadingBar.png", .sheetContentWidth = 340, .sheetContentHeight = 802};
    auto bar = Sprite::create(s.display, sheet, {{.name = "start", .count = 40, .time = 18000}});
    s.display.root().insert(bar);
    bool drew = false;
    settle(schedule, drew);
    bar->play();
    EXPECT_EQ(schedule.msUntilFrame(), 0);
    bar->pause();
    settle(schedule, drew);
    EXPECT_FALSE(schedule.msUntilFrame());
}

// The app at rest on its home screen asks for no frame at all: no listener that runs for ever,
// no timer that fires again and again.
TEST(FrameScheduleApp, TheSelectorAtRestAsksForNoFrame) {
    test::TempDir root;
    App app(test::offlineOptions(root));
    ASSERT_TRUE(test::startToSelector(app));
    test::settle(app);
    app.driver.advanceUntilIdle();
    FrameSchedule schedule(app.clock(), app.display);
    bool drew = false;
    EXPECT_LT(settle(schedule, drew), 5);
    EXPECT_FALSE(schedule.msUntilFrame()) << "listeners: " << app.clock().frameListeners()
                                          << ", timers: " << app.clock().pendingTimers();
}

}  // namespace
}  // namespace quellon
