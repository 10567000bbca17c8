/*
 * Drives a whole app the way a user or a script would and checks what the screen and the handlers
 * report back. The driver finds texts on screen, turns taps, drags, pinches and keys into input
 * for the display, and moves the app's clock along while gestures and waits last. ScriptRunner
 * sits on top of it and turns lines of text into those same driver calls, so several tests check
 * one behaviour through both. Each test builds its own app over its own folder, and handlers
 * record into local variables that the assertions then read.
 */
#include <gtest/gtest.h>

#include <map>

#include "TestSupport.h"
#include "platform/Button.h"
#include "platform/ScriptRunner.h"
#include "platform/TextField.h"

namespace quellon {
namespace {

using test::makeApp;
using test::TempDir;

// Places a text directly in the root group, in front of what was inserted there before. The
// returned pointer lets a test attach handlers or remove the text later.
std::shared_ptr<Text> label(App& app, const std::string& s, float x, float y, float size = 24) {
    auto t = app.display.newText(s, Fonts::kSystemFont, size);
    t->x = x;
    t->y = y;
    app.display.root().insert(t);
    return t;
}

TEST(DriverAlert, DrawsTheOpenAlertAndAnswersThroughItsButtons) {
    TempDir dir;
    auto app = makeApp(dir);
    std::vector<int> pressed;
    // The callback receives the button's position counted from 1, so "YES", second in the list,
    // reports 2. The second showAlert call waits in the queue until this one is answered.
    app->native.showAlert("System", "New database available, download it now?", {"NO", "YES"},
                          [&](int n) { pressed.push_back(n); });
    app->native.showAlert("System", "Last update has been canceled.", {"OK"});
    auto& d = app->driver;
    EXPECT_TRUE(d.hasText("System"));
    EXPECT_TRUE(d.hasTextContaining("New database available"));
    ASSERT_TRUE(d.findText("YES"));
    EXPECT_GT(d.findText("YES")->bounds.xMin, d.findText("NO")->bounds.xMin);  // side by side

    // The alert is modal: a tap beside it reaches nothing beneath.
    int beneath = 0;
    // This rectangle is inserted after the alert was opened and fills the content area, yet the
    // alert still takes the tap: being modal does not depend on insertion order in the root group.
    auto under = app->display.newRect(480, 800);
    under->setReferencePoint(ReferencePoint::TopLeft);
    under->setTouchHandler([&](const TouchEvent& e) { return beneath += e.phase == "began", true; });
    app->display.root().insert(under);
    d.tap(10, 10);
    EXPECT_EQ(beneath, 0);

    // An unknown label is refused without closing the alert, which is why "YES" can still be
    // answered on the next line.
    EXPECT_FALSE(d.answerAlert("MAYBE"));
    EXPECT_TRUE(d.answerAlert("YES"));
    EXPECT_EQ(pressed, (std::vector<int>{2}));
    // The next alert in the queue is drawn in its place.
    EXPECT_TRUE(d.hasText("Last update has been canceled."));
    EXPECT_FALSE(d.hasText("YES"));
    EXPECT_TRUE(d.tapText("OK"));
    EXPECT_EQ(d.alert(), nullptr);
    EXPECT_FALSE(d.hasText("System"));
    // With the queue empty the same tap now gets through, which shows that the rectangle was
    // reachable all along and only the alerts held it back.
    d.tap(10, 10);
    EXPECT_EQ(beneath, 1);
}

TEST(DriverAlert, LongMessagesWrapInsideTheBox) {
    TempDir dir;
    auto app = makeApp(dir);
    // The runs of 30 and 60 letters hold no space to break at, so the message tests long words as
    // well as ordinary wrapping.
    app->native.showAlert("System", std::string(30, 'x') + " " + std::string(60, 'y') + " the end", {"OK"});
    for (auto& t : app->driver.texts()) {
        // The box is centred in content 480 wide, so its edges lie half its width either side of
        // 240. The loop covers the title and the button too, not just the message.
        EXPECT_GE(t.bounds.xMin, (480 - NativeOverlay::kAlertWidth) / 2) << t.text;
        EXPECT_LE(t.bounds.xMax, (480 + NativeOverlay::kAlertWidth) / 2) << t.text;
    }
    EXPECT_GE(app->driver.texts().size(), 4u);  // title, at least two message lines, button
}

TEST(DriverInput, TapTextDragAndReadingOrder) {
    TempDir dir;
    auto app = makeApp(dir);
    // The right-hand copy is created first on purpose: the taps below must follow the position on
    // screen, not the order of insertion.
    auto right = label(*app, "Lens", 400, 100);
    auto left = label(*app, "Lens", 80, 100);
    auto lower = label(*app, "Power", 240, 300);
    std::vector<std::string> got;
    for (auto* t : {right.get(), left.get(), lower.get()}) {
        t->setTapHandler([&got, t](const TouchEvent&) {
            got.push_back(t->text() + "@" + std::to_string(int(t->x)));
            return true;
        });
    }
    // The index counts matches from 0 in reading order: 0 is the copy at x 80, 1 the copy at x
    // 400, and 2 does not exist, so that call returns false and taps nothing.
    EXPECT_TRUE(app->driver.tapText("Lens"));
    EXPECT_TRUE(app->driver.tapText("Lens", 1));
    EXPECT_FALSE(app->driver.tapText("Lens", 2));
    EXPECT_FALSE(app->driver.tapText("Nothing"));
    EXPECT_EQ(got, (std::vector<std::string>{"Lens@80", "Lens@400"}));

    // A drag moves once per frame over its duration and is no tap.
    std::vector<float> ys;
    lower->setTouchHandler([&](const TouchEvent& e) {
        // The drag leaves the text on its way from y 300 to y 100. Without the focus, later phases
        // would be hit-tested afresh and stop reaching this handler.
        if (e.phase == "began") app->display.setFocus(e.target, e.id);
        ys.push_back(e.y);
        return true;
    });
    got.clear();
    int64_t before = app->clock().nowMs();
    app->driver.drag(240, 300, 240, 100, 300);
    EXPECT_GE(app->clock().nowMs() - before, 300);
    // Ten events within 300 ms rule out a drag that merely jumps from start to end. The fatal form
    // also protects front() and back() from an empty vector.
    ASSERT_GE(ys.size(), 10u);
    EXPECT_EQ(ys.front(), 300);
    EXPECT_EQ(ys.back(), 100);
    EXPECT_TRUE(got.empty());

    // A pinch moves two fingers apart about their midpoint, each once per frame.
    std::map<int, std::vector<float>> xs;
    lower->setTouchHandler([&](const TouchEvent& e) {
        if (e.phase == "began") app->display.setFocus(e.target, e.id);
        xs[e.id].push_back(e.x);
        return true;
    });
    // The spreads 40 and 120 are distances between the fingers, half on each side of x 240: they
    // start at 220 and 260 and end at 180 and 300. The fingers carry touch ids 1 and 2.
    app->driver.pinch(240, 300, 40, 120, 200);
    ASSERT_EQ(xs.size(), 2u);
    ASSERT_GE(xs[1].size(), 8u);
    EXPECT_EQ(xs[1].front(), 220);
    EXPECT_EQ(xs[2].front(), 260);
    EXPECT_EQ(xs[1].back(), 180);
    EXPECT_EQ(xs[2].back(), 300);
    EXPECT_TRUE(got.empty());
}

// A finger reaches only what is in front: a copy of the text under something that takes the
// touch (a header, a pop-up's backdrop) is passed over, one under a mere picture is not.
TEST(DriverInput, TapTextTakesTheCopyAFingerCanReach) {
    TempDir dir;
    auto app = makeApp(dir);
    auto covered = label(*app, "Selector", 240, 40);
    auto beneathPicture = label(*app, "Selector", 240, 300);
    std::vector<float> tapped;
    for (auto* t : {covered.get(), beneathPicture.get()})
        t->setTapHandler([&tapped, t](const TouchEvent&) { return tapped.push_back(t->y), true; });
    // The header spans y 0 to 80 and covers the copy at 40. Its handler returns true, and that is
    // what puts the text out of reach.
    auto header = app->display.newRect(480, 80);
    header->setReferencePoint(ReferencePoint::TopLeft);
    header->alpha = 0.9f;  // the text still shows through: it is on screen, only out of reach
    header->setTouchHandler([](const TouchEvent&) { return true; });
    app->display.root().insert(header);
    // The picture spans y 260 to 340 and lies over the copy at 300, but it has no handler, so the
    // touch passes on to the text.
    auto picture = app->display.newRect(480, 80);
    picture->setReferencePoint(ReferencePoint::TopLeft);
    picture->y = 260;
    picture->alpha = 0.5f;
    app->display.root().insert(picture);

    EXPECT_TRUE(app->driver.tapText("Selector"));
    // The index counts reachable copies only. Two copies are on screen, but there is no second one
    // that a finger could tap.
    EXPECT_FALSE(app->driver.tapText("Selector", 1));
    EXPECT_EQ(tapped, (std::vector<float>{300}));
    ScriptRunner runner(app->driver);
    // Only the covered copy is left now, so the script has to say that the text is covered, not
    // that it is absent.
    beneathPicture->removeSelf();
    ScriptResult r = runner.run("tap \"Selector\"\n");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.report.find("\"Selector\" is covered where a finger would tap it"), std::string::npos) << r.report;
}

// `expect` finds a message the screen wrapped over lines, read as one text, even with another
// text between two of its lines; lines that do not follow each other (side by side, or apart)
// are not joined.
TEST(DriverScreen, ExpectReadsATextWrappedOverSeveralLines) {
    TempDir dir;
    auto app = makeApp(dir);
    label(*app, "Saved in viewing ", 200, 300);
    label(*app, "42", 420, 312);  // a value beside the first line
    label(*app, "1", 260, 315, 16);  // a smaller value behind, between the first two lines
    label(*app, "history", 200, 326);
    label(*app, "successfully", 200, 352);
    label(*app, "elsewhere", 200, 600);
    ScriptRunner runner(app->driver);
    // The three message lines sit 26 apart, at y 300, 326 and 352, and are joined in that order; a
    // part may start in any of them. "viewing  history" has two spaces, so the amount of white
    // space does not matter. "42" is beside its line and "elsewhere" is 248 further down, so
    // neither is joined.
    struct Case { const char* part; bool found; } cases[] = {
        {"Saved in viewing history successfully", true},
        {"viewing  history", true},
        {"history successfully", true},
        {"viewing 42", false},
        {"successfully elsewhere", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app->driver.hasTextContaining(c.part), c.found) << c.part;
        EXPECT_EQ(runner.run(std::string("expect \"") + c.part + "\"\n").ok, c.found) << c.part;
    }
}

TEST(DriverTime, UntilIdleWaitsForTimersAndTweens) {
    TempDir dir;
    auto app = makeApp(dir);
    auto r = app->display.newRect(10, 10);
    app->display.root().insert(r);
    bool fired = false;
    // The tween does not exist until the timer fires, so the wait has to look for work again after
    // each callback instead of listing it once at the start.
    app->clock().performWithDelay(200, [&] {
        fired = true;
        app->transition.to(r, {.time = 400, .x = 100});
    });
    app->driver.advanceUntilIdle();
    EXPECT_TRUE(fired);
    EXPECT_EQ(r->x, 100);
    // The timer's 200 ms and the tween's 400 ms make 600, so the limit of 700 also catches a wait
    // that runs on well after the last work is done.
    EXPECT_LT(app->clock().nowMs(), 700);
}

TEST(DriverInput, BackKeyReachesTheAppUnlessTheKeyboardIsUp) {
    TempDir dir;
    auto app = makeApp(dir);
    std::vector<std::string> keys;
    app->display.setKeyHandler([&](const std::string& phase, const std::string& name) {
        keys.push_back(phase + " " + name);
        // Only the "up" phase is reported as handled, and that is enough for pressBack() to return
        // true.
        return phase == "up";
    });
    EXPECT_TRUE(app->driver.pressBack());
    EXPECT_EQ(keys, (std::vector<std::string>{"down back", "up back"}));

    auto field = TextField::create(app->display, 300, 40);
    field->x = 240;
    field->y = 400;
    app->display.root().insert(field);
    keys.clear();
    field->beginEditing();
    EXPECT_TRUE(app->driver.pressBack());  // hides the keyboard only
    EXPECT_TRUE(keys.empty());
    EXPECT_FALSE(field->isEditing());
}

TEST(DriverTextField, EditingPhasesTypingAndDismissing) {
    TempDir dir;
    auto app = makeApp(dir);
    auto field = TextField::create(app->display, 300, 40);
    // The keyboard type does not filter what the driver types: the "x" below still goes into this
    // decimal field.
    field->keyboardType = "decimal";
    field->x = 240;
    field->y = 400;
    app->display.root().insert(field);
    std::vector<std::string> events;
    field->setListener([&](const TextFieldEvent& e) { events.push_back(e.phase + ":" + e.text); });
    EXPECT_FALSE(app->driver.type("1"));  // nothing is being edited yet
    app->driver.tap(240, 400);
    EXPECT_TRUE(field->isEditing());
    // The text arrives as one edit, giving a single "editing:12.5" event and not one for each
    // character. deleteBack then takes off the last character and leaves "12.".
    EXPECT_TRUE(app->driver.type("12.5"));
    app->driver.key("deleteBack");
    app->driver.type("x");
    app->driver.key("enter");
    EXPECT_TRUE(app->driver.hasText("12.x"));
    TextField::dismissKeyboard(app->display);
    // The order matters to listeners: "submitted" comes before "ended", and both carry the final
    // text.
    EXPECT_EQ(events, (std::vector<std::string>{"began:", "editing:12.5", "editing:12.", "editing:12.x",
                                                "submitted:12.x", "ended:12.x"}));
    EXPECT_FALSE(app->driver.type("3"));
}

TEST(DriverButton, PressedPictureWhileHeldReleaseOnlyOverTheButton) {
    TempDir dir;
    auto app = makeApp(dir);
    int released = 0;
    std::string releasedId;
    // The id given here becomes the object's name, which is how a release handler can tell which
    // button was let go.
    auto button = Button::create(app->display, {.id = "back", .defaultFile = "image/button/back.png",
                                                .overFile = "image/button/back_press.png",
                                                .onRelease = [&](const TouchEvent& e) {
                                                    ++released;
                                                    releasedId = e.target->name;
                                                    return true;
                                                }});
    button->x = 100;
    button->y = 100;
    app->display.root().insert(button);
    // The touch points below are worked out from the button's bounds, so a button without a width
    // ends the test here.
    ASSERT_GT(button->width(), 0);
    Bounds b = button->contentBounds();
    app->display.touch("began", 0, b.xMin + 2, b.yMin + 2);
    EXPECT_TRUE(button->pressed());
    app->display.touch("moved", 0, b.xMax + 50, b.yMin + 2);  // slid off: default picture again
    EXPECT_FALSE(button->pressed());
    // The finger goes up 50 beyond the right edge, so the press counts for nothing even though it
    // began on the button.
    app->display.touch("ended", 0, b.xMax + 50, b.yMin + 2);
    EXPECT_EQ(released, 0);
    app->driver.tap(100, 100);
    EXPECT_EQ(released, 1);
    EXPECT_EQ(releasedId, "back");
    EXPECT_FALSE(button->pressed());
}

TEST(DriverScreen, WebPopupActivityIndicatorAndScreenshot) {
    TempDir dir;
    auto app = makeApp(dir);
    label(*app, "About", 240, 400);
    auto title = label(*app, "Contact", 240, 30);
    int titleTouches = 0;
    title->setTouchHandler([&](const TouchEvent& e) { return titleTouches += e.phase == "began", true; });
    // The pop-up covers y 72 to 800. "About" at 400 falls inside it, while "Contact" at 30 stays
    // above it and can still be tapped.
    app->native.showWebPopup("https://example.invalid/web/AppForm/TechnicalSupport.aspx?model=A&firmware=1",
                             {.x = 0, .y = 72, .width = 480, .height = 728});
    EXPECT_TRUE(app->driver.hasText("Close"));
    EXPECT_FALSE(app->driver.hasText("About"));  // the pop-up covers its area
    EXPECT_TRUE(app->driver.hasText("Contact"));  // and leaves the title bar usable
    app->driver.tapText("Contact");
    EXPECT_EQ(titleTouches, 1);
    EXPECT_NE(app->driver.dump().find("web pop-up: https://example.invalid"), std::string::npos);
    EXPECT_TRUE(app->driver.tapText("Close"));
    EXPECT_TRUE(app->native.webPopup().empty());
    // Closing empties the current pop-up but keeps its entry in the history, so a test can check
    // afterwards what was opened.
    ASSERT_EQ(app->native.webPopupHistory().size(), 1u);

    int beneath = 0;
    auto under = app->display.newRect(480, 800);
    under->setReferencePoint(ReferencePoint::TopLeft);
    under->setTouchHandler([&](const TouchEvent& e) { return beneath += e.phase == "began", true; });
    app->display.root().insert(under);
    // While the indicator is on it blocks touches across the screen. The same tap is repeated
    // after it is turned off to show that nothing else was in the way.
    app->native.setActivityIndicator(true);
    app->driver.tap(240, 700);
    EXPECT_EQ(beneath, 0);
    app->native.setActivityIndicator(false);
    app->driver.tap(240, 700);
    EXPECT_EQ(beneath, 1);

    std::string reason;
    ASSERT_TRUE(app->driver.screenshot((dir / "shot.png").string(), &reason)) << reason;
    EXPECT_GT(std::filesystem::file_size(dir / "shot.png"), 1000u);
}

TEST(ScriptRunner, PassesOrStopsAtTheFirstFailingLineWithTheScreen) {
    TempDir dir;
    auto app = makeApp(dir);
    auto t = label(*app, "Selector", 240, 100);
    int taps = 0;
    t->setTapHandler([&](const TouchEvent&) { return ++taps, true; });
    ScriptRunner runner(app->driver, dir / "shots");
    struct Case { const char* script; bool ok; int line; const char* reason; };
    for (Case c : {Case{"# comment\n\ntap \"Selector\"\nwait 100\nexpect \"Select\"\nscreenshot one\n", true, 0, ""},
                   Case{"tap 240 100\nexpect \"Lens\"\ntap 1 1\n", false, 2, "expected \"Lens\" on screen"},
                   Case{"expect-not \"Selector\"\n", false, 1, "did not expect"},
                   Case{"answer OK\n", false, 1, "no alert is open"},
                   Case{"type \"1\"\n", false, 1, "no text field is being edited"},
                   Case{"tap \"Selector\n", false, 1, "a quote is not closed"},
                   Case{"screenshot ../escape\n", false, 1, "screenshot names use"},
                   Case{"fly away\n", false, 1, "unknown command fly"},
                   Case{"event applicationSuspend\nexpect-console \"applicationSuspend\"\n", true, 0, ""}}) {
        ScriptResult r = runner.run(c.script, "s");
        EXPECT_EQ(r.ok, c.ok) << c.script << r.report;
        EXPECT_EQ(r.failedLine, c.line) << c.script;
        EXPECT_NE(r.report.find(c.reason), std::string::npos) << r.report;
        if (!r.ok) {
            // Every failure report also lists the texts on screen with their positions, here the
            // label, so a reader can see what the script was facing.
            EXPECT_NE(r.report.find("\"Selector\" at "), std::string::npos) << r.report;
        }
    }
    // One tap comes from the first script, by text, and one from the second, by coordinates. The
    // line with the unclosed quote must not tap before it is rejected.
    EXPECT_EQ(taps, 2);
    EXPECT_TRUE(std::filesystem::exists(dir / "shots" / "one.png"));

    app->native.showAlert("System", "Update Failed!", {"OK"});
    ScriptResult r = runner.run("expect-alert \"Failed\"\nanswer \"OK\"\nexpect-not \"Update Failed!\"\n");
    EXPECT_TRUE(r.ok) << r.report;
}

// The check needs no app: it judges the form of each command. Whether a text is shown or an alert
// is open can only be known during a run, so those lines pass.
TEST(ScriptRunner, ACheckRefusesWhatCannotRunButLeavesWhatTheScreenDecides) {
    struct Case { const char* line; const char* reason; };  // reason "": the check passes
    for (Case c : {Case{"expect \"Not shown yet\"", ""}, Case{"tap \"Later\" 2", ""}, Case{"answer OK", ""},
                   Case{"key bogus", "key takes a key name"}, Case{"key", "key takes a key name"},
                   Case{"wait soon", "wait takes milliseconds or idle"}, Case{"event quit", "unknown event quit"},
                   Case{"drag 1 2", "drag takes x1 y1 x2 y2"}, Case{"pinch 1 2 3", "pinch takes x y from-spread"},
                   Case{"pinch 1 2 -3 4", "pinch takes x y from-spread"}, Case{"wheel 1 2", "wheel takes x y notches"},
                   Case{"pinch 240 300 40 120 200", ""}, Case{"wheel 240 300 -2", ""},
                   Case{"fly", "unknown command fly"}}) {
        // The valid "wait 100" in front puts the tested line second, so the check must go past a
        // good line and report 2.
        ScriptResult r = ScriptRunner::check(std::string("wait 100\n") + c.line + "\n", "s", "shots");
        EXPECT_EQ(r.ok, *c.reason == '\0') << c.line << ": " << r.report;
        if (*c.reason) {
            EXPECT_EQ(r.failedLine, 2) << c.line;
            EXPECT_NE(r.report.find(c.reason), std::string::npos) << r.report;
        }
    }
    // Without a folder for pictures a screenshot line could not succeed, so it is refused before
    // the run starts.
    ScriptResult noFolder = ScriptRunner::check("screenshot start\n", "s", {});
    EXPECT_FALSE(noFolder.ok);
    EXPECT_NE(noFolder.report.find("--screenshots DIR"), std::string::npos) << noFolder.report;
}

TEST(ScriptRunner, AStopRequestEndsALongWaitAndTheRun) {
    TempDir dir;
    auto app = makeApp(dir);
    app->driver.setStopCheck([&] { return app->clock().nowMs() >= 1000; });
    ScriptResult r = ScriptRunner(app->driver).run("wait 100\nwait 3600000\nwait 100\n", "s");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.failedLine, 2);
    EXPECT_NE(r.report.find("stopped"), std::string::npos) << r.report;
    // Ending before 1100 means that the stop check is asked repeatedly during a wait, not just
    // between lines, and that the third line's wait never ran in full.
    EXPECT_LT(app->clock().nowMs(), 1100);
}

}  // namespace
}  // namespace quellon
