#include <gtest/gtest.h>

#include "DisplayFixture.h"
#include "platform/Sprite.h"

namespace quellon {
namespace {

// The loading bar's sheet: 40 frames of 336 x 18, frame n at y = 782 - 20 (n - 1), each a trimmed
// piece of a 416 x 130 picture at (39, 57).
SpriteSheet loadingSheet() {
    SpriteSheet sheet{.image = "image/common/loadingBar.png", .sheetContentWidth = 340, .sheetContentHeight = 802};
    for (int n = 1; n <= 40; ++n)
        sheet.frames.push_back({2, 782 - 20 * (n - 1), 336, 18, 39, 57, 416, 130});
    return sheet;
}

struct Bar : test::DisplayStack {
    std::shared_ptr<Sprite> sprite = Sprite::create(display, loadingSheet(),
                                                    {{.name = "start", .start = 1, .count = 40, .time = 18000,
                                                      .loopCount = 1}});
    std::vector<std::string> phases;
    Bar() {
        sprite->setListener([this](const SpriteEvent& e) { phases.push_back(e.phase); });
    }
};

TEST(Sprite, FramesFollowTheSequenceTimeAndTheTimeScale) {
    Bar b;
    EXPECT_EQ(b.sprite->width(), 416);
    EXPECT_EQ(b.sprite->height(), 130);
    ASSERT_TRUE(b.sprite->sourceBox());
    EXPECT_EQ(b.sprite->sourceBox()->yMin, 782);
    b.sprite->play();
    b.clock.advance(449);
    EXPECT_EQ(b.sprite->frame(), 1);
    b.clock.advance(35);  // 450 ms per frame; the frame after 450 ms is at 466
    EXPECT_EQ(b.sprite->frame(), 2);
    EXPECT_EQ(b.sprite->sourceBox()->yMin, 762);
    b.sprite->pause();
    b.clock.advance(5000);
    EXPECT_EQ(b.sprite->frame(), 2);
    b.sprite->timeScale = 4;  // the rest (18000 - 484 ms played) in a quarter of the time
    b.sprite->play();
    b.clock.advance((18000 - 484) / 4 - 40);
    EXPECT_TRUE(b.sprite->isPlaying());
    b.clock.advance(80);
    EXPECT_EQ(b.sprite->frame(), 40);
    EXPECT_FALSE(b.sprite->isPlaying());
    ASSERT_FALSE(b.phases.empty());
    EXPECT_EQ(b.phases.front(), "began");
    EXPECT_EQ(b.phases.back(), "ended");
    EXPECT_EQ(std::count(b.phases.begin(), b.phases.end(), "next"), 39);
}

TEST(Sprite, RewindingLeavesItOnTheFirstFrame) {
    Bar b;
    b.sprite->play();
    b.clock.advance(5000);
    b.sprite->setSequence("start");
    b.sprite->play();
    b.sprite->pause();
    EXPECT_EQ(b.sprite->frame(), 1);
    b.clock.advance(1000);
    EXPECT_EQ(b.sprite->frame(), 1);
}

}  // namespace
}  // namespace quellon
