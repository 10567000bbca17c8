// The number pop-up over the calculator screen it belongs to: its buttons stand over the
// screen's number boxes, and what they do must stay inside the pop-up.

#include <gtest/gtest.h>

#include <string>

#include "CalculatorScreenSupport.h"
#include "update/UpdateDataController.h"

namespace quellon {
namespace {

class NumberPopUpScreen : public test::CalculatorScreenTest {
protected:
    void SetUp() override {
        CalculatorScreenTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(chooseFromMenu("Bandwidth & Storage"));
    }
    int openPopUps() {
        int count = 0;
        for (const ObjectPtr& child : app->display.root().children())
            if (dynamic_cast<InputPopUp*>(child.get())) ++count;
        return count;
    }
    // Whether a number box of the screen lies at x, y (under the pop-up, which is left out).
    bool numberBoxAt(float x, float y) {
        for (DisplayObject* o : app->display.hitTest(x, y))
            if (o->hasTapHandler() && !(popUp() && isInside(*o, *popUp()))) return true;
        return false;
    }
    // Drags the list until the Quantity box lies under x, y, where a button will stand.
    void bringQuantityBoxTo(float x, float y) {
        scrollToTop();
        if (numberBoxAt(x, y)) return;
        const ShownText label = *rowLabel("Quantity");
        slowDrag(600, 600 + (y - (label.bounds.yMin + label.bounds.yMax) / 2));
    }
};

TEST_F(NumberPopUpScreen, OKAndCancelOverANumberBoxOpenNothingBeneathCentredOrRaised) {
    struct Case {
        const char* button;  // "ok" or "cancel"
        bool raised;         // pressed while the field edits and the box stands higher
        const char* typed;
        int popUpsAfter;     // 1: refused, the pop-up stays alone
    };
    const Case cases[] = {
        {"ok", false, "5", 0},   {"ok", true, "5", 0},   {"ok", false, "0", 1},
        {"ok", true, "0", 1},    {"cancel", false, "5", 0}, {"cancel", true, "5", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.raised ? " raised " : " centred ") + c.typed);
        // Where the button will stand: open once to see, then put a number box under it.
        ASSERT_TRUE(tapBox("Quantity"));
        ASSERT_TRUE(popUp());
        if (c.raised) popUp()->moveInputBoxUp();
        else popUp()->moveInputBoxBack();
        const Bounds where = (std::string(c.button) == "ok" ? popUp()->okButton : popUp()->cancelButton)->contentBounds();
        const float x = std::string(c.button) == "ok" ? where.xMax - 10 : (where.xMin + where.xMax) / 2;
        const float y = (where.yMin + where.yMax) / 2;
        tapCentre(*popUp()->cancelButton);
        driver().advance(100);
        ASSERT_EQ(openPopUps(), 0);
        if (std::string(c.button) == "ok") {
            bringQuantityBoxTo(x, y);
            ASSERT_TRUE(numberBoxAt(x, y)) << "the Quantity box lies under OK at " << x << "," << y;
        }

        ASSERT_TRUE(tapBox("Quantity"));
        ASSERT_EQ(openPopUps(), 1);
        driver().type(c.typed);  // the field edits as soon as the pop-up shows
        if (!c.raised) driver().tap(240, 40);  // the backdrop: the keyboard goes, the box comes down
        ASSERT_EQ(popUp()->raised(), c.raised);
        ASSERT_EQ(popUp()->field->text(), c.typed);
        driver().tap(x, y);
        driver().advance(800);
        EXPECT_EQ(openPopUps(), c.popUpsAfter);
        if (popUp()) {
            tapCentre(*popUp()->cancelButton);
            driver().advance(100);
        }
        app->Toast->clearToast();
        ASSERT_EQ(openPopUps(), 0);
    }
}


// The keyboard of a desktop: the field edits as soon as the pop-up shows, Return presses OK and
// Escape (the back key) presses Cancel, whether the field still edits or not; a decimal comma
// is a decimal point. The screen stays where it is.
TEST_F(NumberPopUpScreen, ReturnPressesOKAndEscapePressesCancel) {
    struct Case {
        const char* key;
        bool editing;        // the field still edits when the key comes
        const char* typed;
        const char* shown;   // in the box afterwards
        bool stays;          // the pop-up stays open (a refused value)
    };
    const Case cases[] = {
        {"enter", true, "2,5", "2.5", false}, {"enter", false, "3", "3", false},
        {"enter", true, "30", "3", true},     {"back", true, "7", "3", false},
        {"back", false, "7", "3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.editing ? " editing " : " not editing ") + c.typed);
        ASSERT_TRUE(tapBox("Hours/day"));
        ASSERT_TRUE(popUp());
        EXPECT_TRUE(popUp()->field->isEditing());
        driver().type(c.typed);
        if (!c.editing) driver().tap(240, 40);  // the backdrop: the keyboard goes
        ASSERT_EQ(popUp()->field->isEditing(), c.editing);
        driver().key(c.key);
        driver().advance(300);
        EXPECT_EQ(popUp() != nullptr, c.stays);
        if (c.stays) {
            EXPECT_EQ(toastText(), "Value should be between 1 and 24");
            driver().key("back");
            driver().advance(300);
            EXPECT_FALSE(popUp()) << "Escape closes it";
            app->Toast->clearToast();
        }
        EXPECT_EQ(rowValue("Hours/day"), c.shown);
        EXPECT_EQ(title(), "Bandwidth & Storage");
    }
    driver().key("back");  // no pop-up: the first-level screen stays
    driver().advance(800);
    EXPECT_EQ(title(), "Bandwidth & Storage");
}

// "YES" to the new catalogue while a number is being typed: the update's start screen takes the
// whole screen, so the pop-up and its keyboard go as a Cancel would, and the screen comes back
// after the update with its setting as it was and no pop-up left over it.
TEST_F(NumberPopUpScreen, AnAcceptedUpdateClosesAnOpenPopUpAsCancelDoes) {
    ASSERT_TRUE(tapBox("Quantity"));
    ASSERT_TRUE(popUp());
    driver().type("7");
    app->UpdateController->listenerOfDB(2);
    EXPECT_EQ(openPopUps(), 0);
    driver().advance(300);  // the keyboard goes down
    EXPECT_FALSE(app->nativeOverlay.keyboardShown());
    ASSERT_TRUE(test::runUntil(*app, [&] { return test::showsScreen(*app, "BandwidthAndStorageViewController"); },
                               60000))
        << driver().dump();
    EXPECT_EQ(openPopUps(), 0);
    EXPECT_EQ(app->CalculatorDataController->BandwidthAndStorageData.Quantity.value.toReal(), 1);
}

}  // namespace
}  // namespace quellon
