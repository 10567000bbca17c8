#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "SceneStandIn.h"
#include "TestSupport.h"
#include "platform/DisplayFixture.h"
#include "ui/PickWheelViewController.h"

namespace quellon {
namespace {

using test::TempDir;

// The frame picture is 400 x 320, centred on the screen: the wheel's area spans y 240 to 560,
// rows are 64 high and the selection line is the band from 368 to 432.
constexpr float kRow = 64;
constexpr float kLineY = 400;

class PickerScenario : public ::testing::Test {
protected:
    TempDir dir;
    std::unique_ptr<App> app = test::makeApp(dir);
    test::SceneStandIn scene;
    std::shared_ptr<PickWheelViewController> screen;

    void open(int count, int itemPosition, std::vector<std::string> names = {}) {
        PickWheelParams params;
        for (int i = 1; i <= count; ++i) {
            std::string name = i <= static_cast<int>(names.size()) ? names[static_cast<size_t>(i - 1)]
                                                                    : "Value " + std::to_string(i);
            params.items.push_back({name, i * 10});
        }
        params.itemType = 7;
        params.itemPosition = itemPosition;
        screen = PickWheelViewController::create(app->display, app->clock(), app->transition, app->sound, app->screen,
                                                 scene, std::move(params));
        app->display.root().insert(screen);
    }
    WheelColumn& column() { return *screen->wheel().columns().front(); }
    int rowOnLine() { return screen->wheel().GetRowPosition(column()); }
    void advance(int64_t ms) { app->virtualClock()->advance(ms); }
    void touch(const char* phase, float y) { app->display.touch(phase, 0, 240, y); }
    // Moves the finger by `step` per event, one event a frame, `events` times.
    void spin(float step, int events, float from = kLineY) {
        touch("began", from);
        for (int i = 1; i <= events; ++i) {
            advance(33);
            touch("moved", from + step * static_cast<float>(i));
        }
    }
    std::string valueName() { return scene.pressOK().text("name"); }
};

TEST_F(PickerScenario, OpensAtItsPositionClampedIntoTheList) {
    struct Case {
        int itemPosition;
        std::string shown;
    };
    for (const Case& c : std::vector<Case>{{3, "Value 3"}, {0, "Value 1"}, {-4, "Value 1"}, {11, "Value 10"},
                                          {10, "Value 10"}}) {
        open(10, c.itemPosition);
        EXPECT_EQ(scene.okShown, 1) << "OK shown through the scene controller";
        Row value = scene.pressOK();
        EXPECT_EQ(value.text("name"), c.shown) << "itemPosition " << c.itemPosition;
        EXPECT_EQ(value.get("itemType"), Value(7));
        EXPECT_EQ(value.text("value"), c.shown.substr(6) + "0");
        screen->removeSelf();
        scene = {};
    }
}

TEST_F(PickerScenario, ARowIsExactlyOnTheLineAndItsTextIsCentredThere) {
    open(10, 3);
    EXPECT_DOUBLE_EQ(screen->wheel().rowHeight(), kRow);
    EXPECT_FLOAT_EQ(column().y, -2 * kRow);
    bool found = false;
    for (const ShownText& text : app->display.shownTexts()) {
        if (text.text != "Value 3") continue;
        found = true;
        EXPECT_NEAR((text.bounds.yMin + text.bounds.yMax) / 2, kLineY, 1);
        EXPECT_NEAR((text.bounds.xMin + text.bounds.xMax) / 2, 240, 1);
    }
    EXPECT_TRUE(found);
}

TEST_F(PickerScenario, AChineseValueDrawsAsTextOnTheLine) {
    if (auto reason = test::noFallbackFont(app->fonts); !reason.empty()) GTEST_SKIP() << reason;
    // The row on the line, drawn for one value and then for another of as many characters:
    // boxes for missing glyphs would draw both the same.
    auto linePixels = [&](const std::string& value) {
        open(3, 1, {value, "HC-1200", "HD-2320"});
        auto renderer = Renderer::offscreen(app->display);
        renderer->render();
        std::vector<Color> pixels;
        for (const ShownText& text : app->display.shownTexts())
            if (text.text == value) pixels = test::pixelsIn(*renderer, text.bounds);
        screen->removeSelf();
        scene = {};
        return pixels;
    };
    const auto camera = linePixels("网络摄像机");
    EXPECT_TRUE(test::hasInk(camera));
    EXPECT_NE(camera, linePixels("红外半球机"));
}

TEST_F(PickerScenario, AReleaseAtRestSettlesOnTheNearestRowWithin400MsClickingEachNewRow) {
    open(10, 1);
    spin(-20, 5);  // the column stands at -100: row 3 nearest the line (1.56 rows down)
    advance(33);
    advance(33);  // the finger rests: the sampled velocity falls to 0
    touch("ended", kLineY - 100);
    EXPECT_EQ(screen->wheel().clicks(), 2) << "rows 2 and 3 passed the line";
    advance(400 + 34);
    EXPECT_FLOAT_EQ(column().y, -2 * kRow);
    EXPECT_FALSE(screen->wheel().gliding());
    EXPECT_EQ(column().tween, 0);
    EXPECT_EQ(screen->wheel().clicks(), 2) << "landing on the row last clicked does not click again";
    EXPECT_EQ(valueName(), "Value 3");
}

TEST_F(PickerScenario, AFlickPastEitherEndSettlesOnThatEndAtOnce) {
    struct Case {
        const char* name;
        int start;
        float step;
        std::string rests;
        float restY;
    };
    const std::vector<Case> cases = {
        {"past the first", 2, 60, "Value 1", 0},
        {"past the last", 9, -60, "Value 10", -9 * kRow},
    };
    for (const Case& c : cases) {
        open(10, c.start);
        spin(c.step, 3);
        touch("ended", kLineY + 3 * c.step);
        advance(34);
        EXPECT_FALSE(screen->wheel().gliding()) << c.name << ": the glide ends on its first frame";
        advance(500);
        EXPECT_FLOAT_EQ(column().y, c.restY) << c.name;
        EXPECT_EQ(valueName(), c.rests) << c.name;
        screen->removeSelf();
    }
}

TEST_F(PickerScenario, AFlickGlidesOnAndComesToRestOnARowBetweenTheEnds) {
    open(40, 1);
    spin(-50, 4);
    touch("ended", kLineY - 200);
    ASSERT_TRUE(screen->wheel().gliding());
    std::vector<float> ys;
    for (int i = 0; i < 300 && (screen->wheel().gliding() || column().tween); ++i) {
        advance(33);
        ys.push_back(column().y);
    }
    for (size_t i = 1; i < ys.size(); ++i) EXPECT_LE(ys[i - 1] - ys[i], kRow + 0.01) << "at most a row per frame";
    EXPECT_LT(column().y, -200);
    EXPECT_GE(column().y, column().lowerLimit);
    EXPECT_FLOAT_EQ(column().y, -(rowOnLine() - 1) * kRow) << "exactly on a row";
}

TEST_F(PickerScenario, OKWhileGlidingReturnsTheRowBeingPassedAndSettlesThere) {
    open(30, 1);
    spin(-60, 4);
    touch("ended", kLineY - 240);
    advance(200);
    ASSERT_TRUE(screen->wheel().gliding());
    const int passing = rowOnLine();
    EXPECT_EQ(valueName(), "Value " + std::to_string(passing));
    EXPECT_FALSE(screen->wheel().gliding());
    advance(400 + 34);
    EXPECT_EQ(rowOnLine(), passing);
    EXPECT_FLOAT_EQ(column().y, -(passing - 1) * kRow);
    EXPECT_EQ(valueName(), "Value " + std::to_string(passing)) << "a second call has no further effect";
}

TEST_F(PickerScenario, ClicksComeAtMostEvery34Ms) {
    open(60, 1);
    std::vector<int64_t> clickTimes;
    int seen = 0;
    auto record = [&] {
        for (; seen < screen->wheel().clicks(); ++seen) clickTimes.push_back(app->clock().nowMs());
    };
    touch("began", kLineY);
    float y = kLineY;
    for (int i = 0; i < 12; ++i) {  // three row-sized moves per frame
        for (int k = 0; k < 3; ++k) {
            y -= 60;
            if (y < 250) y += 300;  // lift and come back: keep the finger on the wheel
            touch("moved", y);
            record();
        }
        advance(33);
    }
    touch("ended", y);
    // Added after the glide's own listener, so it sees each frame's click in that frame.
    int listener = app->clock().addFrameListener([&](int64_t) { record(); });
    advance(3000);
    app->clock().removeFrameListener(listener);
    ASSERT_GT(clickTimes.size(), 5u);
    for (size_t i = 1; i < clickTimes.size(); ++i) EXPECT_GE(clickTimes[i] - clickTimes[i - 1], 34);
}

// A value wider than the wheel is set smaller, then cut at its end: every row shows its own
// beginning inside the wheel, and values that differ at their start read differently.
TEST_F(PickerScenario, LongValuesAreSetSmallerThenCutAtTheirEndNeverAtTheirStart) {
    const std::vector<std::string> names = {
        "Lens",
        "1-Channel Video Server with PoE",
        "4-Channel Video Server with PoE",
        "2.8-12 mm Vari-focal DC-iris Lens, 1/3\" for sensors up to 1/3\" with IR correction",
    };
    open(4, 2, names);
    const Bounds wheel = screen->wheel().params().Bg->contentBounds();
    for (size_t i = 0; i < names.size(); ++i) {
        const Text* row = nullptr;
        for (const ObjectPtr& child : column().children())
            if (child->kind() == DisplayObject::Kind::Text && std::abs(child->y - (kLineY + kRow * float(i))) < 1)
                row = static_cast<const Text*>(child.get());
        ASSERT_TRUE(row) << names[i];
        const Bounds box = row->contentBounds();
        EXPECT_GE(box.xMin, wheel.xMin) << names[i] << " starts inside the wheel";
        EXPECT_LE(box.xMax, wheel.xMax) << names[i] << " ends inside the wheel";
        EXPECT_GE(row->size(), 20) << names[i] << " stays readable";
        const std::string& shown = row->text();
        const bool cut = shown.size() >= 3 && shown.compare(shown.size() - 3, 3, "\u2026") == 0;
        const std::string kept = cut ? shown.substr(0, shown.size() - 3) : shown;
        EXPECT_EQ(names[i].compare(0, kept.size(), kept), 0) << "'" << shown << "' begins as '" << names[i] << "'";
        EXPECT_EQ(cut, i == 3) << shown;
        EXPECT_EQ(row->size() < PickWheelViewController::kFontSize, i > 0) << names[i];
    }
}

TEST_F(PickerScenario, TheGlideStopsByItselfWhenTheScreenIsRemoved) {
    open(40, 1);
    spin(-50, 4);
    touch("ended", kLineY - 200);
    ASSERT_TRUE(screen->wheel().gliding());
    screen->removeSelf();
    advance(33);
    EXPECT_FALSE(screen->wheel().gliding());
}

// A bare wheel on a 400 x 300 area centred on the screen (rows of 60, the line at 370-430).
class BareWheel : public ::testing::Test {
protected:
    TempDir dir;
    std::unique_ptr<App> app = test::makeApp(dir);
    PickerWheel wheel{app->display, app->clock(), app->transition, app->sound};

    WheelColumn& build(WheelColumnItems items, bool outerDrag) {
        auto area = app->display.newRect(400, 300);
        area->x = 240;
        area->y = 400;
        app->display.root().insert(area);
        WheelParams params;
        params.Data = {std::move(items)};
        params.Bg = area;
        params.RowNum = 5;
        params.Size = 30;
        params.DivideLen = {20};
        params.Colors = {Color{0, 0, 0, 255}, Color{128, 128, 128, 255}};
        params.Position = {1};
        params.OuterDrag = outerDrag;
        app->display.root().insert(wheel.DisplayDataView(params));
        return *wheel.columns()[0];
    }
};

TEST_F(BareWheel, ARestingColumnPassesOverDisabledItems) {
    WheelColumn& column = build({{"a"}, {"b", true}, {"c", true}, {"d"}}, false);
    column.y = -60;  // row 2 on the line, coming down from row 1
    wheel.LocateTarget(column, wheel.SetRowPosition(column));
    app->virtualClock()->advance(434);
    EXPECT_FLOAT_EQ(column.y, -180);
    std::vector<WheelItem> value = wheel.GetValue();
    ASSERT_EQ(value.size(), 1u);
    EXPECT_EQ(value[0].Value, "d");
    EXPECT_EQ(value[0].Position, 4);
}

TEST_F(BareWheel, WithoutOuterDragAFingerLeavingTheAreaEndsTheDrag) {
    WheelColumn& column = build({{"a"}, {"b"}, {"c"}, {"d"}, {"e"}, {"f"}}, false);
    auto& display = app->display;
    display.touch("began", 0, 240, 400);
    display.touch("moved", 0, 240, 360);
    display.touch("moved", 0, 240, 230);  // above the area: limited to one row, then out
    EXPECT_FLOAT_EQ(column.y, -40 - 60);
    display.touch("moved", 0, 240, 200);  // the drag ends here
    display.touch("moved", 0, 240, 150);
    EXPECT_FLOAT_EQ(column.y, -100) << "later moves do not move it";
    app->virtualClock()->advance(500);
    EXPECT_FLOAT_EQ(column.y, -120) << "it came to rest on a row";
    display.touch("ended", 0, 240, 150);
}


// A click (a touch that ends where it began) on a row in sight brings that row to the line; one on
// a disabled row, or beyond the ends, leaves the wheel where it was. A short drag is no click.
TEST_F(BareWheel, AClickOnARowBringsItToTheLine) {
    WheelColumn& column = build({{"a"}, {"b"}, {"c", true}, {"d"}, {"e"}}, false);
    struct Click {
        float y;      // the band 370 to 430 is the line, rows are 60 high
        float moved;  // how far the finger went before it lifted
        int row;      // on the line once it rests
    };
    const Click clicks[] = {
        {460, 0, 2},   // the row below
        {460, 0, 2},   // c, disabled
        {520, 0, 4},   // two below: d
        {280, 8, 2},   // two above, the finger slipping a little
        {400, 0, 2},   // the line itself
        {320, 0, 1},   // one above: a
        {320, 0, 1},   // above the first row: nothing there
        {460, 20, 1},  // a drag, not a click: it settles back to the nearest row
    };
    for (const Click& click : clicks) {
        SCOPED_TRACE(click.y);
        app->display.touch("began", 0, 240, click.y);
        if (click.moved != 0) app->display.touch("moved", 0, 240, click.y - click.moved);
        app->display.touch("ended", 0, 240, click.y - click.moved);
        app->virtualClock()->advance(wheelmotion::kSettleMs + 600);
        EXPECT_EQ(wheel.GetRowPosition(column), click.row);
        EXPECT_FLOAT_EQ(column.y, -60.f * (click.row - 1));
    }
}

// The mouse wheel turns the column a row a notch (fractions of a touchpad add up), passes over
// disabled rows, stops at the ends, and rests exactly on the row.
TEST_F(BareWheel, TheMouseWheelTurnsTheColumnARowANotch) {
    WheelColumn& column = build({{"a"}, {"b"}, {"c", true}, {"d"}, {"e"}}, false);
    struct Step {
        float notches;
        int row;  // on the line once it rests
    };
    const Step steps[] = {{-1, 2}, {-1, 4}, {-0.5f, 4}, {-0.5f, 5}, {-3, 5}, {2, 2}, {5, 1}};
    for (const Step& step : steps) {
        app->display.wheel(240, 400, step.notches);
        app->virtualClock()->advance(wheelmotion::kSettleMs + 34);
        EXPECT_EQ(wheel.GetRowPosition(column), step.row) << step.notches;
        EXPECT_FLOAT_EQ(column.y, -60.f * (step.row - 1));
    }
    // Turns in quick succession go on from where the last one was heading.
    app->display.wheel(240, 400, -1);
    app->virtualClock()->advance(34);
    app->display.wheel(240, 400, -1);
    app->virtualClock()->advance(wheelmotion::kSettleMs + 34);
    EXPECT_EQ(wheel.GetRowPosition(column), 4);
    EXPECT_EQ(wheel.GetValue()[0].Value, "d");
}

}  // namespace
}  // namespace quellon
