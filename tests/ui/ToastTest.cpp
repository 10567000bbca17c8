// The toast's queue and fades on the virtual clock (frames at k * 1000 / 30 ms: 0, 33, 66, 100,
// ..., 200, ..., 1600, ..., 1800).

#include "ui/Toast.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace quellon {
namespace {

class ToastTest : public ::testing::Test {
protected:
    // Members initialise in this order and are destroyed in reverse, so the folder exists before
    // the App built on it and outlives it, and the toast, which takes parts of the App, comes
    // last.
    test::TempDir root;
    std::unique_ptr<App> app = test::makeApp(root);
    std::shared_ptr<Toast> toast = Toast::create(app->display, app->transition, *app->textCommon);

    void SetUp() override { app->display.root().insert(toast); }

    // Moves the clock to `ms` from its start.
    void at(int64_t ms) { app->virtualClock()->advance(ms - app->clock().nowMs()); }

    // The texts on the toast now (one per line), whatever its fade.
    std::vector<std::string> shown() {
        std::vector<std::string> out;
        collect(toast->inner(), out);
        return out;
    }
    // Walks the tree depth first in child order, so the lines come out as they were inserted.
    // kind() is checked before each static_cast, which has no check of its own.
    static void collect(const Group& group, std::vector<std::string>& out) {
        for (const ObjectPtr& child : group.children()) {
            if (child->kind() == DisplayObject::Kind::Text) out.push_back(static_cast<Text&>(*child).text());
            if (child->kind() == DisplayObject::Kind::Group) collect(static_cast<Group&>(*child), out);
        }
    }
    float alpha() { return toast->inner().alpha; }
};

// The hold is counted from makeToast, fade-in included: a "mid" toast is at half alpha at 100 ms,
// full from 200 to 1600, at half again at 1700 and gone at 1800.
TEST_F(ToastTest, FadesInStaysAndFadesOutByDuration) {
    struct Case {
        const char* duration;
        int64_t holdMs;
    };
    // "brief" is no known duration and gets the 800 ms of "short".
    for (const Case& c : {Case{"long", 2400}, Case{"mid", 1600}, Case{"short", 800}, Case{"brief", 800}}) {
        const int64_t start = app->clock().nowMs();
        toast->makeToast("Saved in viewing history successfully", c.duration);
        EXPECT_FLOAT_EQ(alpha(), 0) << c.duration;
        at(start + 100);
        EXPECT_NEAR(alpha(), 0.5, 0.01) << c.duration;
        at(start + 200);
        EXPECT_FLOAT_EQ(alpha(), 1) << c.duration;
        at(start + c.holdMs);
        EXPECT_FLOAT_EQ(alpha(), 1) << c.duration;
        at(start + c.holdMs + 100);
        EXPECT_NEAR(alpha(), 0.5, 0.01) << c.duration;
        EXPECT_TRUE(toast->showing());
        at(start + c.holdMs + 200);
        EXPECT_FALSE(toast->showing()) << c.duration;
        EXPECT_EQ(toast->inner().numChildren(), 0u) << c.duration;
        // The longest case ends at 2400 + 200 = 2600 ms, so by 3000 the toast is empty. 3000 ms is
        // also exactly 90 frames, which keeps the next case's checks on frame times.
        at(start + 3000);
    }
}

// Still full at 800 and gone at 1000: the times of "short".
TEST_F(ToastTest, DefaultDurationIsShort) {
    toast->makeToast("Already saved ");
    at(800);
    EXPECT_FLOAT_EQ(alpha(), 1);
    at(1000);
    EXPECT_FALSE(toast->showing());
}

// One message is shown and two wait, so the fourth is dropped. Each "mid" toast takes 1600 + 200 =
// 1800 ms, hence the steps at 1800, 3600 and 5400.
TEST_F(ToastTest, QueueHoldsTwoBehindTheOneShown) {
    for (const char* m : {"first", "second", "third", "fourth"}) toast->makeToast(m, "mid");
    EXPECT_EQ(shown(), std::vector<std::string>{"first"});
    EXPECT_EQ(toast->waiting(), 2u);
    at(1800);  // the first has faded out; the second starts at once
    EXPECT_EQ(shown(), std::vector<std::string>{"second"});
    EXPECT_FLOAT_EQ(alpha(), 0);
    at(3600);
    EXPECT_EQ(shown(), std::vector<std::string>{"third"});
    at(5400);
    // Nothing follows the third toast, which shows that "fourth" was dropped and not merely
    // delayed.
    EXPECT_TRUE(shown().empty());
    EXPECT_FALSE(toast->showing());
    toast->makeToast("after", "mid");  // the queue has room again
    EXPECT_EQ(shown(), std::vector<std::string>{"after"});
}

TEST_F(ToastTest, ClearRemovesAtOnceAndForgetsTheQueue) {
    toast->makeToast("Please select two products at least", "mid");
    toast->makeToast("waiting", "mid");
    at(500);
    toast->clearToast();
    EXPECT_TRUE(shown().empty());
    EXPECT_FALSE(toast->showing());
    EXPECT_EQ(toast->waiting(), 0u);
    // Both toasts would have ended by 3600, so a timer or fade left over from before the clear
    // would have shown itself by now.
    at(6000);
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(app->transition.count(), 0u);
}

TEST_F(ToastTest, IgnoresMessagesThatAreNotText) {
    toast->makeToast(Value(42), "mid");
    toast->makeToast(Value(), "mid");
    EXPECT_FALSE(toast->showing());
    EXPECT_EQ(toast->waiting(), 0u);
}

TEST_F(ToastTest, BoxFitsTheTextAndLongTextWraps) {
    // Text wraps at 336, and the box adds 20 to that.
    const float wrap = 480 * 0.7f;
    toast->makeToast("Saved", "mid");
    // The checks below rely on this child order: the box at 0, the text at 1.
    ASSERT_EQ(toast->inner().numChildren(), 2u);
    Bounds box = toast->inner().child(0)->contentBounds();
    Bounds text = toast->inner().child(1)->contentBounds();
    EXPECT_FLOAT_EQ(box.width(), text.width() + 20);
    EXPECT_FLOAT_EQ(box.height(), text.height() + 20);
    // 240 is the middle of the 480 wide screen.
    EXPECT_FLOAT_EQ((box.xMin + box.xMax) / 2, 240);
    EXPECT_GT(box.yMin, 400);  // in the lower part of the screen
    toast->clearToast();

    toast->makeToast("Value should be between 1 and 24 and this sentence runs on for a while", "mid");
    std::vector<std::string> lines = shown();
    EXPECT_GT(lines.size(), 1u);
    // The clock has stood at 0 until here, so this is the end of the second toast's fade-in.
    at(200);
    ASSERT_EQ(app->display.shownTexts().size(), lines.size());
    for (const ShownText& t : app->display.shownTexts()) EXPECT_LE(t.bounds.width(), wrap);
    box = toast->inner().child(0)->contentBounds();
    text = toast->inner().child(1)->contentBounds();
    // Once the text wraps, the box takes the full wrap width, 336 + 20 = 356, however long the
    // longest line is. Its height still follows the text.
    EXPECT_FLOAT_EQ(box.width(), wrap + 20);
    EXPECT_FLOAT_EQ(box.height(), text.height() + 20);
}

}  // namespace
}  // namespace quellon
