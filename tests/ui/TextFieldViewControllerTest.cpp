/*
 * Drives the number-input pop-up with simulated taps and typed keys and checks what its listener
 * receives. The fixture opens the pop-up on the display root of an App and collects what arrives
 * in a vector, which keeps three outcomes apart: a number for an accepted OK, an empty optional
 * for Cancel, and no entry at all for a refusal. The listener first runs the clean-up registered
 * with the scene and then records the value. A refused entry leaves the pop-up on stage, so tests
 * that open several in a row have to clean up between rounds.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SceneStandIn.h"
#include "TestSupport.h"
#include "platform/Button.h"
#include "platform/TextField.h"
#include "ui/TextFieldViewController.h"
#include "ui/Toast.h"

namespace quellon {
namespace {

using test::TempDir;

// The box (400 x 300) stands centred on the screen: the field at 400, Cancel and OK at 500.
class PopUpScenario : public ::testing::Test {
protected:
    // Declared before app, so the folder outlives the App built on it: members are destroyed in
    // reverse order.
    TempDir dir;
    std::unique_ptr<App> app = test::makeApp(dir);
    test::SceneStandIn scene;
    std::shared_ptr<InputPopUp> popUp;
    // One entry for each call of the listener. An empty optional counts as an entry too, which is
    // how a cancel differs from a refusal.
    std::vector<std::optional<double>> delivered;

    void SetUp() override { app->display.root().insert(app->Toast); }

    // What popInputScene does: the pop-up above everything, and a listener that first runs
    // the registered clean-up and then passes the value on.
    void open(NumberBound bound, std::string inputType = "decimal") {
        InputSceneParams params;
        params.bound = bound;
        params.title = "Quantity";
        params.inputType = std::move(inputType);
        params.listener = [this](std::optional<double> value) {
            scene.runPopUpUnload();
            delivered.push_back(value);
        };
        popUp = app->inputScene->create(scene, std::move(params));
        app->display.root().insert(popUp);
    }
    void tap(float x, float y) { app->driver.tap(x, y); }
    // Read afresh for each tap, because the field moves up while it is edited; a position stored
    // at the start would miss it.
    float fieldY() { return popUp->field->y; }
    void tapField() { tap(240, fieldY()); }
    void tapOK() { tap(popUp->okButton->x, popUp->okButton->y); }
    void tapCancel() { tap(popUp->cancelButton->x, popUp->cancelButton->y); }
    // The toast's message, its wrapped lines joined.
    std::string toastText() {
        std::string message;
        for (const ShownText& text : app->display.shownTexts()) {
            // A text belongs to the toast when the toast is among its ancestors, so the walk
            // climbs parent by parent and the pop-up's own texts are left out.
            for (const DisplayObject* o = text.object; o; o = o->parent())
                if (o == app->Toast.get()) message += text.text;
        }
        return message;
    }
};

TEST_F(PopUpScenario, OKPassesANumberInTheRangeRoundedAndRefusesTheRestWithTheBounds) {
    struct Case {
        std::string typed;
        std::optional<double> passed;  // nothing: refused
    };
    // Both bounds belong to the range: 1 and 24 pass, 0 and 24.5 do not. 12.3456 arrives as 12.35,
    // rounded to two decimals. Letters and an empty field get the same message as a number out of
    // range.
    const std::vector<Case> cases = {
        {"1", 1},         {"24", 24}, {"0", std::nullopt}, {"24.5", std::nullopt}, {"abc", std::nullopt},
        {"", std::nullopt}, {"12.3456", 12.35},
    };
    for (const Case& c : cases) {
        delivered.clear();
        app->Toast->clearToast();
        open({1, 24});
        EXPECT_EQ(popUp->field->text(), "") << "the field starts empty";
        tapField();
        app->driver.type(c.typed);
        tapOK();
        app->virtualClock()->advance(300);
        if (c.passed) {
            ASSERT_EQ(delivered.size(), 1u) << c.typed;
            EXPECT_DOUBLE_EQ(delivered[0].value(), *c.passed) << c.typed;
            EXPECT_FALSE(popUp->inStage()) << "removed by its clean-up";
            EXPECT_EQ(popUp->numChildren(), 0u);
            EXPECT_EQ(toastText(), "");
        } else {
            EXPECT_TRUE(delivered.empty()) << "'" << c.typed << "' is refused";
            EXPECT_TRUE(popUp->inStage()) << "the pop-up stays";
            EXPECT_EQ(popUp->field->text(), c.typed) << "with the text as typed";
            EXPECT_EQ(toastText(), "Value should be between 1 and 24") << c.typed;
            // No listener call has removed this pop-up, so it goes by hand; otherwise it would
            // still be on stage when the next case opens its own.
            popUp->cleanUp();
        }
    }
}

TEST_F(PopUpScenario, CancelPassesNothingOnce) {
    open({1, 24});
    tapField();
    app->driver.type("5");
    // The 5 already typed is within the bounds, yet Cancel must deliver an empty value and not the
    // number.
    tapCancel();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_FALSE(delivered[0].has_value());
    EXPECT_FALSE(popUp->inStage());
    EXPECT_FALSE(popUp->field->isEditing()) << "the keyboard is gone";
}

TEST_F(PopUpScenario, EditingRaisesTheBoxOnceAndEveryWayOutBringsItBack) {
    open({1, 24});
    EXPECT_EQ(popUp->field->keyboardType, "decimal");
    // Positions at rest, taken before the first tap. Each later check measures from these, so a
    // second raise would show up as a shift of twice kRaise.
    const float boxY = popUp->box->y, titleY = popUp->title->y, okY = popUp->okButton->y, field = fieldY();
    auto expectRaised = [&](bool raised, const char* when) {
        const float by = raised ? InputPopUp::kRaise : 0;
        EXPECT_FLOAT_EQ(popUp->box->y, boxY - by) << when;
        EXPECT_FLOAT_EQ(popUp->title->y, titleY - by) << when;
        EXPECT_FLOAT_EQ(popUp->okButton->y, okY - by) << when;
        // Cancel is measured from OK's resting height, which also checks that the two buttons
        // share a line.
        EXPECT_FLOAT_EQ(popUp->cancelButton->y, okY - by) << when;
        EXPECT_FLOAT_EQ(fieldY(), field - by) << when;
    };

    tapField();
    expectRaised(true, "editing");
    tapField();
    popUp->field->beginEditing();
    expectRaised(true, "never raised twice");

    app->driver.key("enter");  // an empty field is refused: it still edits
    expectRaised(true, "return pressed on nothing");
    EXPECT_TRUE(popUp->field->isEditing());

    tap(240, 50);  // the backdrop, above the box
    expectRaised(false, "backdrop tapped");
    EXPECT_FALSE(popUp->field->isEditing());

    tapField();
    app->driver.type("99");
    tapOK();  // refused: the pop-up stays, still editing over the keyboard
    expectRaised(true, "after a refused OK");
    EXPECT_TRUE(popUp->field->isEditing());
    EXPECT_TRUE(delivered.empty());
}

TEST_F(PopUpScenario, TheBackdropTakesEveryTouch) {
    int behind = 0;
    auto button = app->display.newRect(480, 800);
    button->x = 240;
    button->y = 400;
    button->setTouchHandler([&](const TouchEvent&) {
        ++behind;
        return true;
    });
    // Index 0 puts the full-screen button beneath the pop-up opened next. Its handler accepts what
    // it gets, so a touch let through would raise the counter.
    app->display.root().insert(0, button);
    open({1, 24});
    tap(240, 100);
    tap(30, 700);
    // A drag from the backdrop at 700 to 300, which lies on the box (250 to 550), must not reach
    // the button either.
    app->display.touch("began", 0, 240, 700);
    app->display.touch("moved", 0, 240, 300);
    app->display.touch("ended", 0, 240, 300);
    EXPECT_EQ(behind, 0);
}

// A tap anywhere on the pop-up, centred or raised, ends there: on its buttons (also when OK or
// Cancel closes it), its card, its title, its field and its backdrop.
TEST_F(PopUpScenario, EveryTapOnThePopUpReachesNothingBeneath) {
    auto beneath = test::touchProbe(app->display);
    app->display.root().insert(0, beneath->rect);
    struct Case {
        const char* where;
        std::function<Point(InputPopUp&)> point;
    };
    // Middle of the drawn bounds: a box from 40 to 440 across gives 240.
    auto centreOf = [](const DisplayObject& o) {
        const Bounds b = o.contentBounds();
        return Point{(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
    };
    const Case cases[] = {
        {"OK", [&](InputPopUp& p) { return centreOf(*p.okButton); }},
        {"Cancel", [&](InputPopUp& p) { return centreOf(*p.cancelButton); }},
        {"card", [&](InputPopUp& p) { return Point{p.box->contentBounds().xMin + 8, centreOf(*p.box).y}; }},
        {"title", [&](InputPopUp& p) { return centreOf(*p.title); }},
        {"field", [&](InputPopUp& p) { return centreOf(*p.field); }},
        {"backdrop above", [&](InputPopUp&) { return Point{240, 40}; }},
        {"backdrop below", [&](InputPopUp&) { return Point{20, 790}; }},
    };
    for (bool raised : {false, true}) {
        // 5 is accepted and 99 refused, so OK is tapped both when it closes the pop-up and when it
        // leaves it open.
        for (const char* typed : {"5", "99"}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.where) + (raised ? " raised " : " centred ") + typed);
                open({1, 24});
                popUp->field->setText(typed);
                if (raised) popUp->moveInputBoxUp();
                // Worked out after the raise, since the box and its controls may have moved by
                // then.
                const Point p = c.point(*popUp);
                tap(p.x, p.y);
                EXPECT_EQ(beneath->touches, 0);
                EXPECT_EQ(beneath->taps, 0);
                if (popUp->inStage()) popUp->cleanUp();
                app->Toast->clearToast();
                beneath->touches = beneath->taps = 0;
            }
        }
    }
}

}  // namespace
}  // namespace quellon
