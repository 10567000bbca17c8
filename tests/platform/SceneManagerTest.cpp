/*
 * Drives a SceneManager on a display with a clock the tests advance by hand, and checks which
 * groups its view holds and where they stand before, during and after a change. The fixture
 * registers two builders that log each call, so a test can read back the parameters a build was
 * given.
 */
#include <gtest/gtest.h>

#include "DisplayFixture.h"
#include "platform/SceneManager.h"

namespace quellon {
namespace {

// The base class supplies display, transition and console, so they exist before manager is
// constructed from them. The builders capture this, so a Scenes object has to stay where it was
// made.
struct Scenes : test::DisplayStack {
    SceneManager manager{display, transition, console};
    std::vector<std::pair<std::string, SceneParams>> built;
    Scenes() {
        display.root().insert(manager.viewPtr());
        // The builder copies the name pointer, which stays valid after the loop because it points
        // at a string literal.
        for (const char* name : {"A", "B"})
            manager.registerScene(name, [this, name](const SceneParams& params) {
                built.push_back({name, params});
                auto g = display.newGroup();
                g->insert(display.newRect(480, 800));
                return g;
            });
    }
};

TEST(SceneManager, BuildsTheScreenWithItsParametersAndSwapsAtOnceWithoutTransition) {
    Scenes s;
    ASSERT_TRUE(s.manager.gotoScene("A", {{"loadingMode", 0}}));
    ASSERT_EQ(s.built.size(), 1u);
    EXPECT_EQ(s.built[0].second.get("loadingMode").toInteger(), 0);
    ASSERT_TRUE(s.manager.gotoScene("B"));
    // Without a transition the group of A is already gone when gotoScene returns; the clock has
    // not moved.
    EXPECT_EQ(s.manager.view().numChildren(), 1u);
    EXPECT_EQ(s.manager.currentScene(), "B");
    // An unknown name returns false, leaves a console line and keeps B current.
    EXPECT_FALSE(s.manager.gotoScene("Missing"));
    EXPECT_TRUE(s.console.contains("scene not registered: Missing"));
    EXPECT_EQ(s.manager.currentScene(), "B");
}

TEST(SceneManager, SlidesTheNewScreenInAndRemovesThePreviousOneAtTheEnd) {
    struct Case { const char* transition; float startX; float oldEndX; };
    for (Case c : {Case{"moveFromRight", 480, -480}, Case{"moveFromLeft", -480, 480}}) {
        Scenes s;
        s.manager.gotoScene("A");
        // A plain pointer that owns nothing: it is read only mid-slide, before the old group
        // leaves the view.
        Group* a = s.manager.currentGroup();
        bool shown = false;
        s.manager.gotoScene("B", {}, c.transition, [&] { shown = true; });
        Group* b = s.manager.currentGroup();
        EXPECT_EQ(b->x, c.startX) << c.transition;
        s.clock.advance(150);
        EXPECT_TRUE(s.manager.transitioning());
        EXPECT_EQ(s.manager.view().numChildren(), 2u);
        EXPECT_GT(std::abs(a->x), 0);
        // This brings the total to exactly kTransitionMs, by which the callback must have run and
        // the old group must be gone.
        s.clock.advance(SceneManager::kTransitionMs - 150);
        EXPECT_FALSE(s.manager.transitioning());
        EXPECT_TRUE(shown);
        EXPECT_EQ(b->x, 0);
        EXPECT_EQ(s.manager.view().numChildren(), 1u);
        EXPECT_EQ(s.manager.view().child(0), b);
    }
}

TEST(SceneManager, AChangeDuringATransitionFinishesTheRunningOneFirst) {
    Scenes s;
    s.manager.gotoScene("A");
    s.manager.gotoScene("B", {}, "moveFromRight");
    s.clock.advance(100);
    // Only 100 ms into the first slide, so B is still moving when A is asked for again.
    s.manager.gotoScene("A", {}, "moveFromLeft");
    s.clock.advance(1000);
    EXPECT_EQ(s.manager.view().numChildren(), 1u);
    EXPECT_EQ(s.manager.currentScene(), "A");
    EXPECT_EQ(s.manager.currentGroup()->x, 0);
}

}  // namespace
}  // namespace quellon
