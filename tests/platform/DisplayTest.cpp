#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DisplayFixture.h"

namespace quellon {
namespace {

using test::DisplayStack;

// Records the phases an object receives, and answers with `consume`.
struct Recorder {
    std::vector<std::string> seen;
    // The handler keeps a pointer to this recorder, so the recorder must not be moved or destroyed
    // while touches are still sent to the object.
    void attach(DisplayObject& o, const std::string& label, bool consume = true) {
        o.setTouchHandler([this, label, consume](const TouchEvent& e) {
            seen.push_back(label + ":" + e.phase);
            return consume;
        });
    }
};

TEST(DisplayHitTest, EdgesCountAndBordersReachNothing) {
    DisplayStack s;
    auto r = s.box(100, 200, 50, 20);  // spans x 100..150, y 200..220
    struct Case { float x, y; bool hit; };
    for (Case c : {Case{100, 200, true}, Case{150, 220, true}, Case{125, 210, true}, Case{99.9f, 210, false},
                   Case{150.1f, 210, false}, Case{125, 199.9f, false}, Case{125, 220.1f, false}}) {
        auto hits = s.display.hitTest(c.x, c.y);
        // The empty check comes first because front() on an empty result is undefined. Comparing
        // with c.hit makes a false hit fail as well as a missed one.
        EXPECT_EQ(!hits.empty() && hits.front() == r.get(), c.hit) << c.x << "," << c.y;
    }
}

TEST(DisplayHitTest, OnlyWhatIsShownIsHit) {
    DisplayStack s;
    auto group = s.display.newGroup();
    s.display.root().insert(group);
    auto hidden = s.box(0, 0, 100, 100, group.get());
    // Two ways of not being drawn are set up at the same place: isVisible = false here, and alpha
    // 0 on the next box. Only the second can be made touchable again through isHitTestable.
    hidden->isVisible = false;
    auto clear = s.box(0, 0, 100, 100, group.get());
    clear->alpha = 0;
    EXPECT_TRUE(s.display.hitTest(50, 50).empty());
    clear->isHitTestable = true;  // an invisible touch catcher
    EXPECT_EQ(s.display.hitTest(50, 50).front(), clear.get());
    // Hiding a group also takes its children out of hit testing, even a child marked as
    // hit-testable.
    group->isVisible = false;
    EXPECT_TRUE(s.display.hitTest(50, 50).empty());
    group->isVisible = true;
    // A mask clips touches as it clips drawing.
    group->setMaskBox({0, 0, 40, 40});
    EXPECT_EQ(s.display.hitTest(30, 30).size(), 2u);  // the catcher, then its group
    EXPECT_TRUE(s.display.hitTest(60, 60).empty());
}

TEST(DisplayHitTest, GroupsMoveAndScaleTheirChildren) {
    DisplayStack s;
    auto group = s.display.newGroup();
    group->x = 200;
    group->y = 100;
    group->xScale = group->yScale = 2;
    s.display.root().insert(group);
    auto r = s.display.newRect(10, 10);  // centred on the group's origin: 190..210 on screen
    group->insert(r);
    // Half the side is 5, doubled by the scale to 10, so around 200, 100 the rectangle spans x
    // 190..210 and y 90..110.
    Bounds b = r->contentBounds();
    EXPECT_FLOAT_EQ(b.xMin, 190);
    EXPECT_FLOAT_EQ(b.yMax, 110);
    EXPECT_FALSE(s.display.hitTest(210, 110).empty());
    EXPECT_TRUE(s.display.hitTest(211, 110).empty());
}

TEST(DisplayTouch, FrontToBackUntilConsumedGroupsAfterTheirChildren) {
    DisplayStack s;
    Recorder rec;
    auto back = s.box(0, 0, 100, 100);
    auto group = s.display.newGroup();
    s.display.root().insert(group);
    auto inner = s.box(0, 0, 100, 100, group.get());
    auto front = s.box(0, 0, 100, 100);
    rec.attach(*back, "back");
    rec.attach(*group, "group", false);
    rec.attach(*inner, "inner", false);
    rec.attach(*front, "front", false);
    s.display.touch("began", 0, 50, 50);
    // A child comes before its own group, and the group before whatever lies behind it. The begin
    // reaches all four because only the last one, back, consumes it.
    EXPECT_EQ(rec.seen, (std::vector<std::string>{"front:began", "inner:began", "group:began", "back:began"}));

    // An object that swallows touches stops them even without a handler; z-order decides.
    rec.seen.clear();
    // Ends the first touch, so that the taps below start a new one with the same id 0.
    s.display.touch("ended", 0, 50, 50);
    auto blocker = s.box(0, 0, 100, 100);
    blocker->swallowTouches = true;
    // Behind everything the blocker changes nothing: back consumes the touch before the blocker's
    // turn comes.
    blocker->toBack();
    front->toFront();
    s.tap(50, 50);
    EXPECT_EQ(rec.seen.back(), "back:ended");
    rec.seen.clear();
    blocker->toFront();
    s.tap(50, 50);
    EXPECT_TRUE(rec.seen.empty());
}

TEST(DisplayTouch, FocusSendsLaterPhasesToTheFocusedObjectUntilTheTouchEnds) {
    DisplayStack s;
    Recorder rec;
    auto a = s.box(0, 0, 100, 100);
    auto b = s.box(200, 0, 100, 100);
    a->setTouchHandler([&](const TouchEvent& e) {
        rec.seen.push_back("a:" + e.phase);
        // Focus is bound to the touch id, so it redirects this one touch only.
        if (e.phase == "began") s.display.setFocus(e.target, e.id);
        return true;
    });
    rec.attach(*b, "b");
    s.display.touch("began", 0, 50, 50);
    s.display.touch("moved", 0, 250, 50);   // over b, but a holds the touch
    s.display.touch("moved", 0, 900, -40);  // even beyond the content area
    s.display.touch("ended", 0, 250, 50);
    EXPECT_EQ(rec.seen, (std::vector<std::string>{"a:began", "a:moved", "a:moved", "a:ended"}));
    // The next touch is hit-tested again.
    rec.seen.clear();
    s.display.touch("began", 0, 250, 50);
    s.display.touch("moved", 0, 50, 50);
    // b consumed the begin but did not ask for the focus, so the move goes by position and lands
    // on a. Consuming a phase does not hold the touch.
    EXPECT_EQ(rec.seen, (std::vector<std::string>{"b:began", "a:moved"}));

    // Focus released by a handler returns the touch to hit testing; a removed focus too.
    s.display.touch("ended", 0, 50, 50);
    rec.seen.clear();
    s.display.touch("began", 0, 50, 50);
    // a took the focus in its began handler. Once it has left the display, the move at 250, 50 is
    // hit-tested again and finds b.
    a->removeSelf();
    s.display.touch("moved", 0, 250, 50);
    EXPECT_EQ(rec.seen, (std::vector<std::string>{"a:began", "b:moved"}));

    // Phases of a touch that never began (it went down in a border) reach nothing.
    s.display.touch("ended", 0, 250, 50);
    rec.seen.clear();
    s.display.touch("moved", 3, 250, 50);
    s.display.touch("ended", 3, 250, 50);
    EXPECT_TRUE(rec.seen.empty());
}

TEST(DisplayTouch, TapsOnlyWhenTheFingerStaysNearItsStart) {
    DisplayStack s;
    auto r = s.box(0, 0, 200, 200);
    int taps = 0;
    r->setTapHandler([&](const TouchEvent& e) {
        EXPECT_EQ(e.name, "tap");
        ++taps;
        return true;
    });
    struct Case { float toX, toY; const char* end; int taps; };
    // A move to 58, 55 is about 9.4 px from the start and still counts as a tap. A move to 50, 80
    // is 30 px away and rules the tap out for good, even though the finger comes back. A cancelled
    // touch gives no tap wherever it ends.
    for (Case c : {Case{50, 50, "ended", 1}, Case{58, 55, "ended", 1}, Case{50, 80, "ended", 0},
                   Case{50, 50, "cancelled", 0}}) {
        taps = 0;
        s.display.touch("began", 0, 50, 50);
        s.display.touch("moved", 0, c.toX, c.toY);
        s.display.touch("moved", 0, 50, 50);  // coming back does not make a drag a tap
        s.display.touch(c.end, 0, 50, 50);
        EXPECT_EQ(taps, c.taps) << c.toX << "," << c.toY << " " << c.end;
    }
}

// A button over a box that opens on a tap: the tap goes no deeper than what took the touch,
// whether the button stays, closes itself or held the touch's focus.
TEST(DisplayTouch, ATapGoesNoDeeperThanWhatTookTheTouch) {
    struct Case {
        const char* name;
        bool consumes, closes, focuses;
        int boxTaps;
    };
    // Returning true or holding the focus is enough to count as having taken the touch. Only the
    // last case does neither, so only there the tap falls through to the box.
    for (Case c : {Case{"consumes", true, false, false, 0}, Case{"consumes and closes", true, true, false, 0},
                   Case{"holds the focus", false, false, true, 0}, Case{"lets it through", false, false, false, 1}}) {
        DisplayStack s;
        auto box = s.box(0, 0, 200, 200);
        int boxTaps = 0;
        box->setTapHandler([&](const TouchEvent&) { return ++boxTaps, true; });
        auto button = s.box(50, 50, 50, 50);
        button->setTouchHandler([&](const TouchEvent& e) {
            if (e.phase == "began" && c.focuses) s.display.setFocus(e.target, e.id);
            // After this the button is no longer on the display, and a new hit test at 60, 60
            // would find the box. The tap still must not reach it, which the second case checks.
            if (e.phase == "ended" && c.closes) e.target->removeSelf();
            return c.consumes;
        });
        s.tap(60, 60);
        EXPECT_EQ(boxTaps, c.boxTaps) << c.name;
    }
}

TEST(DisplayTouch, HandlersMayRemoveObjectsWhileTouchesAreDelivered) {
    DisplayStack s;
    auto a = s.box(0, 0, 100, 100);
    auto b = s.box(0, 0, 100, 100);
    b->setTouchHandler([&](const TouchEvent& e) {
        // The handler removes the object it is running on and then everything else, including a,
        // which is next in line. Returning false asks delivery to go on all the same.
        e.target->removeSelf();
        s.display.root().removeAll();
        return false;
    });
    // Gives up the test's own references, so that the objects are not kept alive by these locals
    // when the handler empties the root group.
    b.reset();
    a.reset();
    s.display.touch("began", 0, 10, 10);  // must not touch freed objects
    EXPECT_EQ(s.display.root().numChildren(), 0u);
}

TEST(DisplayGroup, InsertAtDepthAndReorder) {
    DisplayStack s;
    auto g = s.display.newGroup();
    auto a = s.display.newRect(1, 1), b = s.display.newRect(1, 1), c = s.display.newRect(1, 1);
    // Index 0 is the back. The order runs a b, then c a b, then c b a after the clamped insert,
    // and b a c once c goes to the front.
    g->insert(a);
    g->insert(b);
    g->insert(0, c);        // behind everything
    g->insert(99, a);       // clamped: moves a to the front
    EXPECT_EQ(g->indexOf(c.get()), 0);
    EXPECT_EQ(g->indexOf(b.get()), 1);
    EXPECT_EQ(g->indexOf(a.get()), 2);
    c->toFront();
    EXPECT_EQ(g->indexOf(c.get()), 2);
    auto other = s.display.newGroup();
    // Moving c leaves b and a in g without an explicit removal there, so the count drops to 2, and
    // to 1 when b removes itself.
    other->insert(c);       // an object lives in one group only
    EXPECT_EQ(g->numChildren(), 2u);
    EXPECT_EQ(c->parent(), other.get());
    b->removeSelf();
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_EQ(g->numChildren(), 1u);
}

TEST(DisplayText, MeasuresWithTheShippedFont) {
    DisplayStack s;
    TextSize wide = s.fonts.measure("WWWW", Fonts::kSystemFont, 20);
    TextSize narrow = s.fonts.measure("iiii", Fonts::kSystemFont, 20);
    TextSize bold = s.fonts.measure("WWWW", Fonts::kSystemFontBold, 20);
    TextSize big = s.fonts.measure("WWWW", Fonts::kSystemFont, 40);
    EXPECT_GT(wide.width, 3 * narrow.width);
    EXPECT_GT(bold.width, wide.width);
    // Width grows in proportion to the font size, with 4 px allowed for deviation.
    EXPECT_NEAR(big.width, 2 * wide.width, 4);
    EXPECT_EQ(s.fonts.measure("", Fonts::kSystemFont, 20).width, 0);
    // An empty text has no width but keeps the height of a line.
    EXPECT_EQ(s.fonts.measure("", Fonts::kSystemFont, 20).height, wide.height);
    // A real face is loaded: four capitals at 20 px are roughly 80 px wide.
    EXPECT_GT(wide.width, 60);
    EXPECT_LT(wide.width, 90);

    auto t = s.display.newText("Lens", Fonts::kSystemFont, 26);
    float before = t->width();
    t->setText("Lens calculator");
    EXPECT_GT(t->width(), before);
    // setText measures again at once, with the same result as a direct call to measure with that
    // font and size.
    EXPECT_EQ(t->width(), s.fonts.measure("Lens calculator", Fonts::kSystemFont, 26).width);
}

// The desktop reads the main faces from fonts-dejavu-core's folder (the source tree and the
// package ship none); a copy in the resource folder's fonts/, as the browser's site has, comes
// first, face by face.
TEST(DisplayText, MainFacesComeFromTheResourceFolderElseFromDebiansPackage) {
    const std::filesystem::path system = Fonts::kMainFaceSystemFolder;
    test::TempDir dir;
    const std::filesystem::path site = dir.path() / "site";
    std::filesystem::create_directories(site / "fonts");
    std::filesystem::copy_file(system / "DejaVuSans.ttf", site / "fonts" / "DejaVuSans.ttf");
    struct Case {
        std::filesystem::path resources;
        std::filesystem::path regular, bold;
    };
    for (const Case& c : {Case{test::sourceResources(), system / "DejaVuSans.ttf", system / "DejaVuSans-Bold.ttf"},
                          Case{site, site / "fonts" / "DejaVuSans.ttf", system / "DejaVuSans-Bold.ttf"}}) {
        FileSystem files(test::testDirectories(dir.path(), c.resources));
        EXPECT_EQ(Fonts::mainFacePath(files, false), c.regular) << c.resources;
        EXPECT_EQ(Fonts::mainFacePath(files, true), c.bold) << c.resources;
    }
}

TEST(DisplayText, ShownTextsLeaveOutHiddenClippedAndOffScreenTexts) {
    DisplayStack s;
    auto list = s.display.newGroup();
    s.display.root().insert(list);
    list->setMaskBox({0, 100, 480, 300});
    // Returns the text so that the caller can still change it, as the hidden one below does after
    // it was inserted.
    auto add = [&](const char* text, float y, Group& parent) {
        auto t = s.display.newText(text);
        t->x = 240;
        t->y = y;
        parent.insert(t);
        return t;
    };
    add("inside", 200, *list);
    add("clipped", 50, *list);
    add("top", 20, s.display.root());
    add("below", 900, s.display.root());
    add("hidden", 300, s.display.root())->isVisible = false;
    std::vector<std::string> shown;
    for (auto& t : s.display.shownTexts()) shown.push_back(t.text);
    // "clipped" lies above the mask, which starts at y 100, and "below" lies under the lower edge
    // of the screen. "inside" comes first because its group was inserted into the root before
    // "top".
    EXPECT_EQ(shown, (std::vector<std::string>{"inside", "top"}));
}

}  // namespace
}  // namespace quellon
