#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/TextField.h"

namespace quellon {
namespace {

using test::makeApp;
using test::TempDir;

// The y of the panel's top edge once it has risen; y grows downwards, so points on the panel have
// a larger y.
constexpr float kKeyboardTop = Display::kContentHeight - NativeOverlay::kKeyboardHeight;

// A field at the top of the screen that records its events as "phase:text".
class KeyboardScenario : public ::testing::Test {
protected:
    // The folder is declared before the app and so outlives it.
    TempDir dir;
    std::unique_ptr<App> app = makeApp(dir);
    std::shared_ptr<TextField> field;
    std::vector<std::string> events;

    // The field is placed at 240, 200, the point that edit() taps; move one and the other must
    // follow.
    void SetUp() override {
        field = TextField::create(app->display, 300, 40);
        field->x = 240;
        field->y = 200;
        field->setListener([this](const TextFieldEvent& e) { events.push_back(e.phase + ":" + e.text); });
        app->display.root().insert(field);
    }
    // Taps the field and waits for the keyboard to stand.
    void edit(const std::string& type) {
        // The type is set before the tap, because the tap starts the editing and with it the
        // choice of layout.
        field->keyboardType = type;
        app->driver.tap(240, 200);
        app->driver.advance(NativeOverlay::kKeyboardRiseMs);
    }
    NativeOverlay& overlay() { return app->nativeOverlay; }
    void tapKeys(const std::vector<std::string>& keys) {
        // A failed ASSERT leaves only this helper; the calling test goes on and its own checks
        // then fail too.
        for (auto& k : keys) ASSERT_TRUE(app->driver.tapKeyboardKey(k)) << k;
    }
};

TEST_F(KeyboardScenario, RisesWhileAFieldEditsWithThePadOrLettersByTypeAndGoesAfter) {
    struct Case {
        std::string type, layout;
    };
    for (const Case& c : std::vector<Case>{{"number", "number"}, {"decimal", "number"}, {"phone", "number"},
                                           {"default", "letters"}, {"email", "letters"}}) {
        // Also checks the round before: its keyboard must be gone before this field is tapped.
        EXPECT_FALSE(overlay().keyboardShown()) << c.type;
        field->keyboardType = c.type;
        app->driver.tap(240, 200);
        ASSERT_EQ(overlay().keyboardLayout(), c.layout) << c.type;
        // Read before time moves on, while the panel is still at the start of its rise; the same
        // key must later have a smaller y.
        const float startTop = overlay().keyboardKey("enter")->yMin;
        app->driver.advance(NativeOverlay::kKeyboardRiseMs);
        const Bounds done = *overlay().keyboardKey("enter");
        EXPECT_LT(done.yMin, startTop) << "it rises from the bottom edge";
        EXPECT_GT(done.yMin, kKeyboardTop) << c.type;
        EXPECT_LE(done.yMax, Display::kContentHeight) << c.type;
        EXPECT_EQ(overlay().keyboardKey("a").has_value(), c.layout == "letters") << c.type;
        TextField::dismissKeyboard(app->display);
        // One short step is enough for the keyboard to go, and a key that is no longer shown has
        // no bounds.
        app->driver.advance(40);
        EXPECT_FALSE(overlay().keyboardKey("enter")) << c.type;
    }

    // The back key and a field taken off the screen end it too.
    edit("number");
    app->driver.pressBack();
    EXPECT_FALSE(overlay().keyboardShown());
    edit("number");
    field->removeSelf();
    app->driver.advance(40);
    EXPECT_FALSE(overlay().keyboardShown());
}

TEST_F(KeyboardScenario, KeyLabelsAreNotAppTextsAndThePanelHidesTheTextsUnderIt) {
    auto under = app->display.newText("Recording days", Fonts::kSystemFont, 24);
    under->x = 240;
    under->y = 700;
    app->display.root().insert(under);
    edit("number");
    // A text covered by the panel counts as not on the screen, while the labels of the keys are
    // not reported as texts at all; otherwise a test looking for "7" could find a key.
    EXPECT_FALSE(app->driver.hasText("Recording days"));
    EXPECT_FALSE(app->driver.hasText("Done"));
    EXPECT_FALSE(app->driver.hasText("7"));
    TextField::dismissKeyboard(app->display);
    app->driver.advance(40);
    EXPECT_TRUE(app->driver.hasText("Recording days"));
}

TEST_F(KeyboardScenario, KeysTypeAndDeleteAsTypingDoesAndDoneSubmits) {
    edit("decimal");
    // The keys edit the end of the text without judging it: "12" loses its 2, and the minus is
    // accepted after the 1, giving "1-0.5". Each key yields one event, and enter submits without
    // changing the text.
    tapKeys({"1", "2", "deleteBack", "-", "0", ".", "5", "enter"});
    EXPECT_EQ(events, (std::vector<std::string>{"began:", "editing:1", "editing:12", "editing:1", "editing:1-",
                                                "editing:1-0", "editing:1-0.", "editing:1-0.5",
                                                "submitted:1-0.5"}));
    EXPECT_TRUE(field->isEditing()) << "Done submits as Return does; editing goes on";

    TextField::dismissKeyboard(app->display);
    // Ending the editing keeps the text, so it is emptied here or the next keys would be added to
    // "1-0.5".
    field->setText("");
    events.clear();
    edit("default");
    tapKeys({"shift", "h", "i", " ", "2", "deleteBack", "x"});
    EXPECT_EQ(field->text(), "Hi x") << "shift gives one capital";
    app->driver.type("y");  // the desktop keyboard still types
    EXPECT_EQ(field->text(), "Hi xy");
}

TEST_F(KeyboardScenario, TouchesOnThePanelReachNothingBeneath) {
    int touches = 0, taps = 0;
    auto beneath = app->display.newRect(480, 800);
    beneath->setReferencePoint(ReferencePoint::TopLeft);
    // The handlers count and return true, which claims the touch. The rectangle is inserted at
    // index 0, behind the field, so the field can still be tapped.
    beneath->setTouchHandler([&](const TouchEvent&) { return ++touches, true; });
    beneath->setTapHandler([&](const TouchEvent&) { return ++taps, true; });
    app->display.root().insert(0, beneath);
    // As the number pop-up does: Done ends editing, and the keyboard goes while the finger lifts.
    field->setListener([&](const TextFieldEvent& e) {
        if (e.phase == "submitted") TextField::dismissKeyboard(app->display);
    });
    edit("number");
    // Counting starts only now, with the keyboard standing, so whatever happened while it was
    // brought up is left out.
    touches = taps = 0;

    const Bounds one = *overlay().keyboardKey("1"), two = *overlay().keyboardKey("2");
    // Halfway between the right edge of one key and the left edge of the next lies bare panel,
    // which must swallow the tap although no key is hit.
    app->driver.tap((one.xMax + two.xMin) / 2, one.yMin + 10);  // between two keys
    app->driver.drag(20, kKeyboardTop + 20, 460, 780, 200);
    // Enter is the hard case: the listener dismisses the keyboard during this tap, and the rest of
    // the tap must still not reach the rectangle.
    tapKeys({"7", "enter"});
    EXPECT_EQ(field->text(), "7");
    EXPECT_FALSE(overlay().keyboardShown());
    EXPECT_EQ(touches, 0);
    EXPECT_EQ(taps, 0);

    app->driver.tap(240, 600);  // the keyboard gone: the screen takes touches again
    EXPECT_EQ(taps, 1);
}

// Answering an alert closes it while the finger lifts; the tap must not fall through to the
// screen beneath it.
TEST(AlertScenario, AnsweringAnAlertReachesNothingBeneath) {
    TempDir dir;
    auto app = makeApp(dir);
    int taps = 0, touches = 0;
    auto beneath = app->display.newRect(480, 800);
    beneath->setReferencePoint(ReferencePoint::TopLeft);
    beneath->setTouchHandler([&](const TouchEvent&) { return ++touches, true; });
    beneath->setTapHandler([&](const TouchEvent&) { return ++taps, true; });
    app->display.root().insert(beneath);
    int answered = 0;
    app->native.showAlert("System", "New database available, download it now?", {"NO", "YES"},
                          [&](int button) { answered = button; });
    app->driver.advance(100);
    ASSERT_TRUE(app->driver.answerAlert("YES"));
    // Buttons are numbered from 1 in the order given, so "YES" is 2, and the 0 set above means
    // unanswered.
    EXPECT_EQ(answered, 2);
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(touches, 0);
    app->driver.tap(240, 400);  // the alert gone: the screen takes taps again
    EXPECT_EQ(taps, 1);
}

// Return presses an alert's first button and the back key (Escape) its cancelling one; an alert
// without one keeps the back key from what lies beneath.
TEST(AlertScenario, ReturnAndEscapeAnswerIt) {
    TempDir dir;
    auto app = makeApp(dir);
    struct Case {
        std::vector<std::string> buttons;
        const char* key;
        int pressed;  // 0: the alert stays
    };
    const Case cases[] = {
        {{"OK"}, "enter", 1},         {{"OK"}, "back", 1},          {{"NO", "YES"}, "enter", 1},
        {{"NO", "YES"}, "back", 1},   {{"YES", "Cancel"}, "back", 2}, {{"Keep", "Replace"}, "back", 0},
        {{"OK"}, "deleteBack", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " on " + c.buttons.front());
        int answered = 0;
        app->native.showAlert("System", "Question", c.buttons, [&](int button) { answered = button; });
        app->driver.key(c.key);
        EXPECT_EQ(answered, c.pressed);
        EXPECT_EQ(app->native.currentAlert() == nullptr, c.pressed != 0);
        if (app->native.currentAlert()) app->native.cancelAlert(app->native.currentAlert()->id);
    }
}

// The web pop-up's page and its Close take the touches and taps that land on them.
TEST(WebPopupScenario, ThePageAndCloseReachNothingBeneath) {
    TempDir dir;
    auto app = makeApp(dir);
    auto beneath = test::touchProbe(app->display);
    app->display.root().insert(beneath->rect);
    // The page covers y from 72 to 72 + 728 = 800 over the full width, so the taps at 240, 400
    // and, near the lower left corner, at 20, 790 both land on it.
    app->native.showWebPopup("https://example.invalid/form", {.x = 0, .y = 72, .width = 480, .height = 728});
    app->driver.advance(100);
    app->driver.tap(240, 400);
    app->driver.tap(20, 790);
    ASSERT_TRUE(app->driver.tapText("Close"));
    EXPECT_TRUE(app->native.webPopup().empty());
    EXPECT_EQ(beneath->taps, 0);
    EXPECT_EQ(beneath->touches, 0);
}

}  // namespace
}  // namespace quellon
