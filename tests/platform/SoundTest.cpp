/*
 * Loads and plays sounds through a whole app built in a temporary directory, comparing handles,
 * play counts and console lines.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "TestSupport.h"

namespace quellon {
namespace {

TEST(Sound, HeadlessCountsPlaysOfLoadedSoundsAndCopesWithMissingFiles) {
    test::TempDir dir;
    auto app = test::makeApp(dir);
    auto click = app->sound.load("sound/Effect.wav");
    ASSERT_GT(click, 0);
    EXPECT_EQ(app->sound.load("sound/Effect.wav"), click);  // loaded once
    app->sound.play(click);
    app->sound.play(click);
    EXPECT_EQ(app->sound.plays(click), 2);

    // A load that fails returns 0, so 0 is never a usable handle.
    for (const char* name : {"sound/Missing.wav", "../outside.wav", "update_url/version.xml"}) {
        EXPECT_EQ(app->sound.load(name), 0) << name;
    }
    // Playing the failed handle is harmless and uncounted: the total stays at 2.
    app->sound.play(0);
    EXPECT_EQ(app->sound.plays(), 2);
    auto lines = app->console.lines();
    // Only the start of the line is matched, leaving the rest of the message free.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.rfind("cannot load sound sound/Missing.wav", 0) == 0;
    }));
}

}  // namespace
}  // namespace quellon
