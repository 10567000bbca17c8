// The check box through touches on the display.

#include "ui/CheckBox.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace quellon {
namespace {

// Drives a two-picture check box through the display's touch entry point and compares three
// things: which picture shows, which id the callback received, and whether the focus was given
// back. The fixture builds a fresh app for each test, and make() places a button at (200, 300)
// whose callback appends the current id to calls. Most tests then tap and inspect both the button
// and that record. The last test calls onEvent directly to see its return value.
class CheckBoxTest : public ::testing::Test {
protected:
    // Declared before app because app is built from it; members are destroyed in reverse order, so
    // the directory outlives the app.
    test::TempDir root;
    std::unique_ptr<App> app = test::makeApp(root);
    std::vector<Value> calls;  // target's id at each callback

    std::shared_ptr<BiButton> make(bool autoChange = true) {
        BiButtonParams params;
        params.image1 = "image/button/right.png";
        params.image2 = "image/button/right_press.png";
        params.id1 = 0;
        params.id2 = 1;
        params.autoChange = autoChange;
        params.onTouchEvent = [this](BiButton& button) {
            calls.push_back(button.targetId());
            return true;
        };
        auto button = app->checkBox->newBiButton(params);
        button->x = 200;
        button->y = 300;
        app->display.root().insert(button);
        return button;
    }
    // Plays one finger, id 0, from press to release. The move goes straight to the end point, so a
    // tap can start on the button and finish elsewhere.
    void tap(float x, float y, float endX, float endY) {
        app->display.touch("began", 0, x, y);
        app->display.touch("moved", 0, endX, endY);
        app->display.touch("ended", 0, endX, endY);
    }
    // Visibility and target must agree: a switch that changed the picture but left target on the
    // other image would fail here.
    static bool showsSecond(const BiButton& b) {
        return b.btImage2->isVisible && !b.btImage1->isVisible && b.target == b.btImage2.get();
    }
    static bool showsFirst(const BiButton& b) {
        return b.btImage1->isVisible && !b.btImage2->isVisible && b.target == b.btImage1.get();
    }
};

TEST_F(CheckBoxTest, TapsSwitchAndCallBackWithTheNewId) {
    auto button = make();
    ASSERT_GT(button->btImage1->width(), 0) << "the check box picture ships";
    EXPECT_TRUE(showsFirst(*button));
    tap(200, 300, 202, 301);
    EXPECT_TRUE(showsSecond(*button));
    tap(200, 300, 200, 300);
    EXPECT_TRUE(showsFirst(*button));
    // The callback runs after the switch, so the first tap reports 1 and the second reports 0.
    EXPECT_EQ(calls, (std::vector<Value>{1, 0}));
    EXPECT_FALSE(button->isFocus);
}

TEST_F(CheckBoxTest, EdgesCountAsInside) {
    auto button = make();
    Bounds b = button->contentBounds();
    // Releases exactly on a corner of the bounds, which still counts as a tap.
    tap(200, 300, b.xMax, b.yMin);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(CheckBoxTest, TouchEndingOutsideOrCancelledDoesNothing) {
    auto button = make();
    Bounds b = button->contentBounds();
    tap(200, 300, b.xMax + 1, 300);  // the button kept the focus, but the finger left it
    app->display.touch("began", 0, 200, 300);
    app->display.touch("cancelled", 0, 200, 300);
    EXPECT_TRUE(showsFirst(*button));
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(button->isFocus);
    EXPECT_EQ(app->display.focus(0), nullptr);
}

TEST_F(CheckBoxTest, WithoutAutoChangeCallsBackWithoutSwitching) {
    auto button = make(false);
    tap(200, 300, 200, 300);
    EXPECT_TRUE(showsFirst(*button));
    // The id reported is that of the state still shown, 0, since nothing switched.
    EXPECT_EQ(calls, std::vector<Value>{0});
}

TEST_F(CheckBoxTest, SetBtnShowsTheStateOfTheIdWithoutCallingBack) {
    auto button = make();
    button->setBtn(1);
    EXPECT_TRUE(showsSecond(*button));
    // Setting the same id again must leave the state alone, not toggle it.
    button->setBtn(1);
    EXPECT_TRUE(showsSecond(*button));
    button->setBtn(7);  // neither state: nothing changes
    EXPECT_TRUE(showsSecond(*button));
    button->setBtn(0);
    EXPECT_TRUE(showsFirst(*button));
    EXPECT_TRUE(calls.empty());
}

TEST_F(CheckBoxTest, CallbackResultIsTheHandlersResult) {
    BiButtonParams params;
    params.image1 = "image/button/right.png";
    params.image2 = "image/button/right_press.png";
    params.onTouchEvent = [](BiButton&) { return false; };
    auto button = app->checkBox->newBiButton(params);
    TouchEvent ended;
    ended.phase = "ended";
    // The handler's false comes back from the ended phase, whereas the began phase below returns
    // true although the handler would say false.
    EXPECT_FALSE(button->onEvent(ended));
    TouchEvent began;
    began.phase = "began";
    EXPECT_TRUE(button->onEvent(began));
}

}  // namespace
}  // namespace quellon
