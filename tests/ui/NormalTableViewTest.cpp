#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/DisplayFixture.h"
#include "platform/Transition.h"
#include "ui/ListMotion.h"
#include "ui/NormalTableView.h"

namespace quellon {
namespace {

using test::TempDir;

constexpr float kRowHeight = 88;     // image/common/black.png
constexpr float kHeaderHeight = 40;  // image/common/blue.png

// A list on the root layer, driven by touches on the virtual clock.
class ListScenario : public ::testing::Test {
protected:
    TempDir dir;
    std::unique_ptr<App> app = test::makeApp(dir);
    std::vector<int> tapped;  // ids of the tapped rows
    float listTop = 20;

    std::shared_ptr<ListView> build(NormalTableView& table, Rows data, std::string cat = "",
                                    std::vector<std::string>* order = nullptr, bool buildWhenShown = false) {
        ListParams params;
        params.data = std::move(data);
        params.defaultImage = "image/common/black.png";
        params.overImage = "image/common/black_press.png";
        params.onRelease = [this](const TouchEvent& event) {
            tapped.push_back(ListRow::from(event)->id);
            return true;
        };
        params.top = listTop;
        params.bottom = 48;
        params.cat = std::move(cat);
        params.order = order;
        if (!params.cat.empty()) params.categoryBackground = "image/common/blue.png";
        params.buildRowsWhenShown = buildWhenShown;
        params.callback = [this](const Row& record) {
            auto label = app->display.newText(record.text("name"), Fonts::kSystemFont, 24);
            label->setReferencePoint(ReferencePoint::CenterLeft);
            label->x = 20;
            label->y = kRowHeight / 2;
            return label;
        };
        auto list = table.newList(std::move(params));
        app->display.root().insert(list);
        return list;
    }
    static Rows rows(int count, const std::vector<std::string>& categories = {}) {
        Rows data;
        for (int i = 1; i <= count; ++i) {
            Row record{{"name", "Row " + std::to_string(i)}, {"itemType", i}};
            if (!categories.empty()) record.set("category", categories[static_cast<size_t>(i - 1) % categories.size()]);
            data.push_back(record);
        }
        return data;
    }

    void advance(int64_t ms) { app->virtualClock()->advance(ms); }
    void touch(const char* phase, float y, float x = 240) { app->display.touch(phase, 0, x, y); }
    // The finger pressed at `from` and moved in `steps` equal steps, a frame apart, to `to`;
    // it stays down.
    void dragAndHold(float from, float to, int steps) {
        touch("began", from);
        for (int i = 1; i <= steps; ++i) {
            advance(33);
            touch("moved", from + (to - from) * static_cast<float>(i) / static_cast<float>(steps));
        }
    }
    // A drag through the driver: down, one move a frame for `ms`, up at the end.
    void drag(float from, float to, int64_t ms) { app->driver.drag(240, from, 240, to, ms); }
    size_t count(const std::string& line) {
        size_t n = 0;
        for (const std::string& l : app->console.lines()) n += l == line;
        return n;
    }
};

TEST_F(ListScenario, ChineseProductNamesDrawAsTextInTheirRows) {
    if (auto reason = test::noFallbackFont(app->fonts); !reason.empty()) GTEST_SKIP() << reason;
    NormalTableView table(app->display, app->clock(), app->transition, app->console, TableVariant::Main);
    build(table, {Row{{"name", "网络摄像机"}, {"itemType", 1}}, Row{{"name", "红外半球机"}, {"itemType", 2}}});
    auto renderer = Renderer::offscreen(app->display);
    renderer->render();
    std::map<std::string, Bounds> shown;
    for (const ShownText& text : app->display.shownTexts()) shown[text.text] = text.bounds;
    ASSERT_EQ(shown.count("网络摄像机") + shown.count("红外半球机"), 2u);
    // Two rows alike but for their names: boxes for missing glyphs would draw them the same.
    const auto first = test::pixelsIn(*renderer, shown["网络摄像机"]);
    EXPECT_TRUE(test::hasInk(first));
    EXPECT_NE(first, test::pixelsIn(*renderer, shown["红外半球机"]));
}

TEST_F(ListScenario, AHeadingAsLongAsAProductNameStaysOnTheScreenWhole) {
    NormalTableView table(app->display, app->clock(), app->transition, app->console, TableVariant::Main);
    const std::string longName = "Full HD 1080p Day/Night WDR IR Vandal-proof Fixed Dome Network Camera (2)";
    auto list = build(table, rows(2, {"Short", longName}), "category");
    for (const auto& header : list->c) {
        for (const auto& child : header->children()) {
            const auto* text = dynamic_cast<const Text*>(child.get());
            if (!text) continue;
            SCOPED_TRACE(header->category);
            EXPECT_EQ(text->text(), header->category);  // whole, not cut
            const Bounds b = text->contentBounds();
            EXPECT_GE(b.xMin, 0);
            EXPECT_LE(b.xMax, Display::kContentWidth);
            if (header->category == "Short") EXPECT_EQ(text->size(), table.headerFontSize());
            else EXPECT_GE(text->size(), 18);
        }
    }
}

TEST_F(ListScenario, AShortTouchOnOneRowTapsAndAMoveBeyondTwelvePointsNeverDoes) {
    NormalTableView table(app->display, app->clock(), app->transition, app->console, TableVariant::Main);
    struct Case {
        const char* name;
        std::vector<float> moves;  // finger positions after the press at y 300
        float release;
        bool taps;
    };
    const std::vector<Case> cases = {
        {"still", {}, 300, true},
        {"12 points down", {306, 312}, 312, true},
        {"12 points up", {294, 288}, 288, true},
        {"13 points", {306, 313}, 313, false},
        {"13 points and back to the start", {313, 300}, 300, false},
        {"released on another row without moving", {}, 400, false},
    };
    for (const Case& c : cases) {
        tapped.clear();
        auto list = build(table, rows(20));
        touch("began", 300);
        for (float y : c.moves) {
            advance(33);
            touch("moved", y);
        }
        touch("ended", c.release);
        // Row 4 covers content y 284 to 372 at rest.
        EXPECT_EQ(tapped, c.taps ? std::vector<int>{4} : std::vector<int>{}) << c.name;
        if (c.taps) {
            EXPECT_EQ(table.velocity(), 0.0) << "a tap never starts a glide: " << c.name;
        }
        advance(1000);
        list->removeSelf();
    }
    EXPECT_GE(count(" tableView: IsMoved = true"), 2u);
    EXPECT_TRUE(app->console.contains("touch: began"));
    EXPECT_TRUE(app->console.contains("touch: moved"));
    EXPECT_TRUE(app->console.contains("touch: ended"));
}

TEST_F(ListScenario, ThePressedImageShowsFromTheNextFrameUntilTheFirstMove) {
    NormalTableView table(app->display, app->clock(), app->transition, app->console, TableVariant::Main);
    auto list = build(table, rows(20));
    ListRow& row = *list->rows()[3];
    touch("began", 300);
    EXPECT_TRUE(row.defaultImage->isVisible);
    EXPECT_FALSE(row.overImage->isVisible);
    advance(33);
    EXPECT_TRUE(app->console.contains("highlight"));
    EXPECT_FALSE(row.defaultImage->isVisible);
    EXPECT_TRUE(row.overImage->isVisible);
    touch("moved", 301);
    EXPECT_TRUE(row.defaultImage->isVisible);
    EXPECT_FALSE(row.overImage->isVisible);
    touch("ended", 301);
    EXPECT_EQ(tapped, std::vector<int>{4}) << "a one-point move still taps";

    // A move before the next frame disarms the highlight: it never shows.
    app->console.clear();
    touch("began", 300);
    touch("moved", 302);
    advance(100);
    EXPECT_FALSE(app->console.contains("highlight"));
    EXPECT_FALSE(row.overImage->isVisible);
    touch("ended", 302);
}

TEST_F(ListScenario, BeyondEitherEndTheListFollowsAtAThirdAndBouncesBackWithin400Ms) {
    NormalTableView table(app->display, app->clock(), app->transition, app->console, TableVariant::Main);
    auto list = build(table, rows(20));  // 1760 high: lower limit 800 - 1760 - 48 = -1008
    const double lower = listmotion::lowerLimit(800, list->viewPortHeight, 48);
    ASSERT_EQ(lower, -1008);

    dragAndHold(300, 390, 3);  // pulled down past the start: 90 points of finger
    EXPECT_FLOAT_EQ(list->y, 20 + 30 + 10 + 10) << "the first step, from the start, is whole";
    touch("ended", 390);
    advance(400 + 34);
    EXPECT_FLOAT_EQ(list->y, 20);
    EXPECT_FALSE(table.gliding());

    list->scrollTo(lower);
    advance(34);
    ASSERT_FLOAT_EQ(list->y, lower);
    dragAndHold(500, 410, 3);  // pushed up past the end
    EXPECT_FLOAT_EQ(list->y, lower - 30 - 10 - 10);
    touch("ended", 410);
    advance(400 + 34);
    EXPECT_FLOAT_EQ(list->y, lower);
}

TEST_F(ListScenario, AListShorterThanItsAreaAlwaysReturnsToTop) {
    NormalTableView table(app->display, app->clock(), app->transition, app->console, TableVariant::Main);
    for (float to : {500.f, 100.f}) {
        auto list = build(table, rows(3));
        dragAndHold(200, to, 4);
        EXPECT_FLOAT_EQ(list->y, 20 + (to - 200) / 3) << "a third of the finger from the first move";
        touch("ended", to);
        advance(500);
        EXPECT_FLOAT_EQ(list->y, 20) << "dragged to " << to;
        list->removeSelf();
    }
    EXPECT_TRUE(tapped.empty());
}

// Below a title bar the list starts at 110: eight rows (704 points) are taller than the 642
// points of its area although their end stands on the area's lower edge at a y of 48, above 0.
// Pushed up, such a list rests on its end instead of bouncing back to its start.
TEST_F(ListScenario, AListALittleTallerThanItsAreaScrollsToItsEnd) {
    listTop = 110;
    struct Case {
        int rows;
        float rest;  // after a push up past the end
    } cases[] = {
        {7, 110},  // 616 points fit: back to the start
        {8, 48},   // 800 - 704 - 48
        {9, -40},  // 800 - 792 - 48
    };
    for (const Case& c : cases) {
        NormalTableView table(app->display, app->clock(), app->transition, app->console, TableVariant::Main);
        auto list = build(table, rows(c.rows));
        drag(700, 300, 165);
        advance(3000);
        EXPECT_FLOAT_EQ(list->y, c.rest) << c.rows << " rows";
        list->removeSelf();
    }
}

TEST_F(ListScenario, AFlickGlidesOnAndStopsByFriction) {
    NormalTableView table(app->display, app->clock(), app->transition, app->console, TableVariant::Main);
    auto list = build(table, rows(60));
    drag(700, 400, 165);  // about 60 points a frame
    const float released = list->y;
    EXPECT_LT(table.velocity(), -1.5);
    ASSERT_TRUE(table.gliding());

    std::vector<float> ys;
    int listener = app->clock().addFrameListener([&](int64_t) { ys.push_back(list->y); });
    advance(4000);
    app->clock().removeFrameListener(listener);
    EXPECT_FALSE(table.gliding());
    EXPECT_EQ(table.velocity(), 0.0);
    EXPECT_EQ(list->tween, 0) << "no bounce inside the ends";
    EXPECT_LT(list->y, released - 400) << "it glided on";
    for (size_t i = 1; i < ys.size(); ++i) {
        EXPECT_LE(ys[i], ys[i - 1]);
        EXPECT_EQ(ys[i], std::floor(ys[i])) << "whole points";
    }
    EXPECT_EQ(ys.back(), ys[ys.size() - 10]) << "at rest";
    EXPECT_TRUE(tapped.empty());
}

TEST_F(ListScenario, AFlickPastTheEndBouncesToTheLastRow) {
    NormalTableView table(app->display, app->clock(), app->transition, app->console, TableVariant::Main);
    auto list = build(table, rows(12));  // 1056 high: lower limit -304
    drag(700, 400, 165);
    advance(3000);
    EXPECT_FLOAT_EQ(list->y, -304);
}

TEST_F(ListScenario, HeadersStickToTheTopEdgeAndTheNextOneShovesThemOut) {
    NormalTableView table(app->display, app->clock(), app->transition, app->console, TableVariant::Main);
    std::vector<std::string> order;
    // A: rows 1-5 (header at 0, rows to 480), B: rows 6-10 (header at 480), C: 11-15 (at 960).
    Rows data = rows(15);
    for (int i = 0; i < 15; ++i) data[static_cast<size_t>(i)].set("category", std::string(1, char('A' + i / 5)));
    auto list = build(table, data, "category", &order);
    ASSERT_EQ(list->c.size(), 3u);
    auto headerTop = [&](int i) { return list->c[static_cast<size_t>(i)]->contentBounds().yMin; };

    dragAndHold(700, 500, 4);  // list at y -180
    ASSERT_FLOAT_EQ(list->y, -180);
    advance(33);
    EXPECT_FLOAT_EQ(headerTop(0), 20) << "A held at the top edge";
    EXPECT_FLOAT_EQ(headerTop(1), 300) << "B at its place";
    for (int i = 1; i <= 2; ++i) {
        advance(33);
        touch("moved", 500.f - 150.f * static_cast<float>(i));
    }
    ASSERT_FLOAT_EQ(list->y, -480);  // B's natural place is at 0, above the edge
    advance(33);
    EXPECT_FLOAT_EQ(headerTop(1), 20) << "B held";
    EXPECT_FLOAT_EQ(headerTop(0), 20 - kHeaderHeight) << "A shoved out above it";
    touch("moved", 230);  // back down 30: B's natural place 10 points below the edge
    advance(33);
    EXPECT_FLOAT_EQ(headerTop(1), 30);
    EXPECT_FLOAT_EQ(headerTop(0), 30 - kHeaderHeight) << "A still shoved by B";
    touch("ended", 230);
    advance(3000);

    // Far down and back: every header returns to its place.
    list->scrollTo(-900);
    advance(34);
    EXPECT_FLOAT_EQ(headerTop(1), 20) << "B held";
    EXPECT_LT(headerTop(0), 20) << "A out of the area";
    EXPECT_FLOAT_EQ(headerTop(2), 60);
    list->scrollTo(20);
    advance(1000);
    for (auto& header : list->c) EXPECT_FLOAT_EQ(header->y, header->yInit) << header->category;
}

TEST_F(ListScenario, TheMenuVariantsHeadersScrollWithTheirRows) {
    NormalTableView menu(app->display, app->clock(), app->transition, app->console, TableVariant::Menu);
    auto list = build(menu, rows(10, {"A", "B"}), "category");
    drag(700, 500, 132);
    advance(33);
    EXPECT_FLOAT_EQ(list->c[0]->y, 0);
    EXPECT_FLOAT_EQ(list->c[0]->contentBounds().yMin, list->y);
}

// A heading is part of the list to the finger: a drag that starts on it moves, glides and
// bounces the list exactly as the same drag started on a row, and the wheel over it turns the
// list as over a row; a short touch on it taps, presses and selects nothing. For each variant,
// with the heading at its place and (where headings stick) held at the top edge over a row.
TEST_F(ListScenario, ADragFromAHeadingMovesTheListAsFromARowAndATouchThereTapsNothing) {
    struct Case {
        const char* name;
        TableVariant variant;
        float listY;    // where the list lies when the finger comes
        float heading;  // a point on a heading, and one on a row
        float row;
        float moveBy;   // the drag, within the list's ends
    };
    // Rows 1-12 under A, B, C in turn: A at 0 (rows 40-392), B at 392, C at 784; 1176 high.
    const std::vector<Case> cases = {
        {"main, heading at its place", TableVariant::Main, 20, 432, 300, -200},
        {"main, heading held over a row", TableVariant::Main, -300, 40, 560, 200},
        {"menu, heading at its place", TableVariant::Menu, 20, 432, 300, -200},
        {"selector, heading at its place", TableVariant::Selector, 20, 432, 300, -200},
        {"selector, heading held over a row", TableVariant::Selector, -300, 40, 560, 200},
    };
    struct Seen {
        float held = 0;          // the list's y while the finger is still down
        std::vector<float> ys;   // every frame after the release, until the list rests
        float afterWheel = 0;
    };
    auto follow = [&](const Case& c, float from) {
        NormalTableView table(app->display, app->clock(), app->transition, app->console, c.variant);
        std::vector<std::string> order;
        auto list = build(table, rows(12, {"A", "B", "C"}), "category", &order);
        list->scrollTo(c.listY);  // upwards or on the spot: there at once, headers placed
        advance(1000 - app->clock().nowMs() % 1000);  // every run on the same frame phase
        Seen seen;
        dragAndHold(from, from + c.moveBy, 5);
        seen.held = list->y;
        touch("ended", from + c.moveBy);
        const int listener = app->clock().addFrameListener([&](int64_t) { seen.ys.push_back(list->y); });
        advance(3000);
        app->clock().removeFrameListener(listener);
        EXPECT_FALSE(table.gliding());
        list->y = 20;  // a scrollTo from above, as at the start
        list->scrollTo(c.listY);
        advance(34);
        app->display.wheel(240, from, -1);
        advance(3000);
        seen.afterWheel = list->y;
        list->removeSelf();
        return seen;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tapped.clear();
        const Seen onHeading = follow(c, c.heading), onRow = follow(c, c.row);
        EXPECT_FLOAT_EQ(onHeading.held, c.listY + c.moveBy) << "the list follows the finger";
        EXPECT_EQ(onHeading.held, onRow.held);
        EXPECT_EQ(onHeading.ys, onRow.ys) << "the same glide and bounce";
        EXPECT_NE(onHeading.afterWheel, c.listY);
        EXPECT_EQ(onHeading.afterWheel, onRow.afterWheel);
        EXPECT_TRUE(tapped.empty());

        // A short touch on the heading: nothing pressed, tapped or selected, the list still.
        NormalTableView table(app->display, app->clock(), app->transition, app->console, c.variant);
        std::vector<std::string> order;
        auto list = build(table, rows(12, {"A", "B", "C"}), "category", &order);
        list->scrollTo(c.listY);
        advance(34);
        touch("began", c.heading);
        advance(100);
        for (auto& row : list->rows()) EXPECT_FALSE(row->overImage->isVisible) << "row " << row->id;
        touch("ended", c.heading);
        advance(1000);
        EXPECT_TRUE(tapped.empty());
        EXPECT_EQ(list->getSelectedCount(), 0u);
        EXPECT_FLOAT_EQ(list->y, c.listY);
        list->removeSelf();
    }
}

TEST_F(ListScenario, CategoriesFollowTheRecordsAndOrderIsUpdatedInPlace) {
    NormalTableView table(app->display, app->clock(), app->transition, app->console, TableVariant::Main);
    struct Case {
        const char* name;
        std::vector<std::string> recordCategories;  // "" leaves the field out
        std::vector<std::string> order, headers;
        std::vector<int> rowIds;  // in display order
    };
    const std::vector<Case> cases = {
        {"unknown names leave order", {"A", "A"}, {"A", "B"}, {"A"}, {1, 2}},
        {"new names are appended in the order met", {"A", "B", "C"}, {"B"}, {"B", "A", "C"}, {2, 1, 3}},
        {"scattered records under one header", {"A", "B", "A"}, {}, {"A", "B"}, {1, 3, 2}},
        {"records without a category are left out", {"A", "", "A"}, {}, {"A"}, {1, 3}},
        {"no record has one: all listed, no header", {"", ""}, {"X"}, {}, {1, 2}},
    };
    for (const Case& c : cases) {
        Rows data;
        for (size_t i = 0; i < c.recordCategories.size(); ++i) {
            Row record{{"name", "r" + std::to_string(i + 1)}};
            if (!c.recordCategories[i].empty()) record.set("category", c.recordCategories[i]);
            data.push_back(record);
        }
        std::vector<std::string> order = c.order;
        auto list = build(table, data, "category", &order);
        std::vector<std::string> headers;
        for (auto& header : list->c) headers.push_back(header->category);
        EXPECT_EQ(headers, c.headers) << c.name;
        EXPECT_EQ(order, c.headers) << c.name;
        // Display order: by place in the stack.
        std::vector<std::pair<float, int>> placed;
        for (auto& row : list->rows()) placed.push_back({row->y, row->id});
        std::sort(placed.begin(), placed.end());
        std::vector<int> ids;
        for (auto& [y, id] : placed) ids.push_back(id);
        EXPECT_EQ(ids, c.rowIds) << c.name;
        list->removeSelf();
    }
}

TEST_F(ListScenario, BuildingStacksHeadersAndRowsWithHeadersInFront) {
    NormalTableView table(app->display, app->clock(), app->transition, app->console, TableVariant::Main);
    auto list = build(table, rows(4, {"A", "A", "B", "B"}), "category");
    EXPECT_FLOAT_EQ(list->c[0]->yInit, 0);
    EXPECT_FLOAT_EQ(list->rows()[0]->y, kHeaderHeight);
    EXPECT_FLOAT_EQ(list->rows()[1]->y, kHeaderHeight + kRowHeight);
    EXPECT_FLOAT_EQ(list->c[1]->yInit, kHeaderHeight + 2 * kRowHeight);
    EXPECT_FLOAT_EQ(list->viewPortHeight, 2 * kHeaderHeight + 4 * kRowHeight);
    EXPECT_FLOAT_EQ(list->y, 20);
    // Back to front: rows (the last built at the back), then the headers.
    EXPECT_EQ(list->indexOf(list->rows()[3].get()), 0);
    EXPECT_EQ(list->indexOf(list->rows()[0].get()), 3);
    EXPECT_EQ(list->indexOf(list->c[0].get()), 4);
    // A shadow added by the caller does not change the height the glide uses.
    auto shadow = app->display.newImage("image/common/shadow.png");
    shadow->setReferencePoint(ReferencePoint::TopLeft);
    shadow->y = static_cast<float>(list->viewPortHeight);
    list->insert(shadow);
    EXPECT_FLOAT_EQ(list->viewPortHeight, 2 * kHeaderHeight + 4 * kRowHeight);

    // Rows carry their record and the list's top and bottom.
    listTop = 92;
    auto below = build(table, rows(3));
    EXPECT_FLOAT_EQ(below->y, 92);
    EXPECT_EQ(below->rows()[2]->data.text("name"), "Row 3");
    EXPECT_EQ(below->rows()[2]->top, 92);
    EXPECT_EQ(below->rows()[2]->bottom, 48);
}

TEST_F(ListScenario, TheSelectorKeepsTheLastTwoTappedRows) {
    NormalTableView selector(app->display, app->clock(), app->transition, app->console, TableVariant::Selector);
    auto list = build(selector, rows(20));
    auto rowAt = [&](int id) -> ListRow& { return *list->rows()[static_cast<size_t>(id - 1)]; };
    auto tapRow = [&](int id) {
        float y = 20 + kRowHeight * (static_cast<float>(id) - 0.5f);
        touch("began", y);
        EXPECT_TRUE(rowAt(id).overImage->isVisible) << "pressed image at once";
        touch("ended", y);
        advance(100);
    };
    tapRow(1);
    tapRow(2);
    tapRow(3);
    ASSERT_EQ(list->getSelectedCount(), 2u);
    EXPECT_EQ(list->getSelectedObject()[0].get(), &rowAt(2));
    EXPECT_EQ(list->getSelectedObject()[1].get(), &rowAt(3));
    EXPECT_TRUE(rowAt(1).defaultImage->isVisible);
    EXPECT_FALSE(rowAt(1).overImage->isVisible);
    EXPECT_TRUE(rowAt(3).overImage->isVisible);
    EXPECT_TRUE(app->console.contains("#selectedItemTable = 0"));
    EXPECT_EQ(count("#selectedItemTable = 1"), 2u) << "printed after the oldest was dropped";
    EXPECT_EQ(tapped, (std::vector<int>{1, 2, 3}));

    // The caller holds the selection list itself and sees later changes.
    const auto& held = list->getSelectedObject();
    tapRow(2);
    EXPECT_EQ(held.size(), 1u) << "tapping a selected row deselects it";
    EXPECT_TRUE(rowAt(2).defaultImage->isVisible);

    // A drag over a row never changes the selection; a selected row keeps its image.
    drag(20 + kRowHeight * 2.5f, 20 + kRowHeight * 2.5f - 100, 132);
    advance(3000);
    EXPECT_EQ(held.size(), 1u);
    EXPECT_TRUE(rowAt(3).overImage->isVisible);
    list->scrollTo(20);
    advance(3000);
    drag(20 + kRowHeight * 0.5f, 20 + kRowHeight * 0.5f + 100, 132);
    EXPECT_TRUE(rowAt(1).defaultImage->isVisible) << "a dragged unselected row rests again";

    list->clearSelectedObject();
    EXPECT_EQ(held.size(), 0u);
    EXPECT_TRUE(rowAt(3).overImage->isVisible) << "images are left as they are";
}

TEST_F(ListScenario, ScrollToLandsAtOnceUpwardsAndMovesDownAtTwoPointsPerMs) {
    NormalTableView table(app->display, app->clock(), app->transition, app->console, TableVariant::Main);
    auto list = build(table, rows(40));
    list->scrollTo(-1000);
    advance(33);
    EXPECT_FLOAT_EQ(list->y, -1000);
    list->scrollTo(-800);
    advance(33);
    EXPECT_FLOAT_EQ(list->y, -1000 + 66);
    advance(100);
    EXPECT_FLOAT_EQ(list->y, -800);
    advance(100);
    EXPECT_FLOAT_EQ(list->y, -800);
}

TEST_F(ListScenario, RowsAndHeadersFarFromTheScreenAreHiddenAndComeBackWhenNear) {
    NormalTableView table(app->display, app->clock(), app->transition, app->console, TableVariant::Main);
    Rows data = rows(60);
    for (int i = 0; i < 60; ++i) data[static_cast<size_t>(i)].set("category", i < 30 ? "A" : "B");
    auto list = build(table, data, "category");
    auto shown = [&](int id) { return list->rows()[static_cast<size_t>(id - 1)]->isVisible; };
    // Row 30 lies 2500 points down, beyond the band of one screen below the content area.
    EXPECT_TRUE(shown(1));
    EXPECT_TRUE(shown(15)) << "within a screen below the content area";
    EXPECT_FALSE(shown(30));
    EXPECT_FALSE(list->c.back()->isVisible);

    list->scrollTo(-2400);
    advance(34);
    EXPECT_TRUE(shown(30));
    EXPECT_FALSE(shown(1));
    EXPECT_TRUE(list->c[0]->isVisible) << "the held header stays";

    // Moves made by a screen itself are followed on the next frame.
    TweenParams back;
    back.time = 200;
    back.y = 20;
    app->transition.to(list, back);
    advance(300);
    EXPECT_TRUE(shown(1));
    EXPECT_FALSE(shown(30));
    list->y = -2400;
    advance(34);
    EXPECT_TRUE(shown(30));
}

// A list that builds its rows as they come near the screen reads, taps and selects every row
// as one built whole: rows at its start, middle and end, in a list far longer than the band of
// shown rows, under scattered categories (display order is not record order).
TEST_F(ListScenario, RowsBuiltAsTheyComeNearTheScreenReadTapAndSelectAsRowsBuiltAtOnce) {
    const Rows data = rows(200, {"A", "B", "C"});  // 17,600 points of rows
    struct Seen {
        float listHeight = 0, rowY = 0;
        std::vector<std::pair<std::string, std::vector<float>>> texts;  // shown, with their bounds
        std::vector<int> tapped, selected;
        bool pressedImage = false;
    };
    auto see = [&](bool buildWhenShown, int id) {
        NormalTableView selector(app->display, app->clock(), app->transition, app->console, TableVariant::Selector);
        std::vector<std::string> order;
        auto list = build(selector, data, "category", &order, buildWhenShown);
        ListRow& row = *list->rows()[static_cast<size_t>(id - 1)];
        Seen seen{static_cast<float>(list->viewPortHeight), row.y};
        if (buildWhenShown) {
            size_t built = 0;
            for (auto& r : list->rows()) {
                EXPECT_EQ(r->built, r->isVisible) << "row " << r->id << ": only the rows near the screen are built";
                built += r->built;
            }
            EXPECT_LT(built, 40u);
        }
        // The row a little below the top edge, reached by the list moving there.
        list->scrollTo(std::min(20.0, 20.0 + 200 - row.y));
        advance(3000);
        EXPECT_TRUE(row.built);
        for (const ShownText& shown : app->driver.textsInReadingOrder())
            seen.texts.push_back({shown.text, {shown.bounds.xMin, shown.bounds.yMin, shown.bounds.xMax, shown.bounds.yMax}});
        const Bounds box = row.contentBounds();
        touch("began", (box.yMin + box.yMax) / 2);
        touch("ended", (box.yMin + box.yMax) / 2);
        seen.tapped = tapped;
        for (auto& selected : list->getSelectedObject()) seen.selected.push_back(selected->id);
        seen.pressedImage = row.overImage->isVisible;
        tapped.clear();
        list->removeSelf();
        return seen;
    };
    for (int id : {1, 2, 100, 199, 200}) {
        SCOPED_TRACE("row " + std::to_string(id));
        const Seen whole = see(false, id), late = see(true, id);
        EXPECT_FALSE(whole.texts.empty());
        EXPECT_EQ(whole.tapped, std::vector<int>{id});
        EXPECT_EQ(whole.selected, std::vector<int>{id});
        EXPECT_TRUE(whole.pressedImage);
        EXPECT_EQ(late.listHeight, whole.listHeight);
        EXPECT_EQ(late.rowY, whole.rowY);
        EXPECT_EQ(late.texts, whole.texts);
        EXPECT_EQ(late.tapped, whole.tapped);
        EXPECT_EQ(late.selected, whole.selected);
        EXPECT_EQ(late.pressedImage, whole.pressedImage);
    }
}

TEST_F(ListScenario, ClearRuntimeStopsAGlideWhereItIsAndCleanUpEmptiesTheList) {
    NormalTableView table(app->display, app->clock(), app->transition, app->console, TableVariant::Main);
    auto list = build(table, rows(60));
    const size_t idleListeners = app->clock().frameListeners();
    drag(700, 400, 165);
    advance(100);
    ASSERT_TRUE(table.gliding());
    list->clearRuntime();
    const float stopped = list->y;
    advance(1000);
    EXPECT_FLOAT_EQ(list->y, stopped);
    EXPECT_EQ(app->clock().frameListeners(), idleListeners) << "no loop left running";
    touch("began", 300);
    touch("ended", 300);
    EXPECT_TRUE(tapped.empty()) << "rows no longer answer touches";
    EXPECT_EQ(list->numChildren(), 60u) << "the rows stay on screen";

    auto again = build(table, rows(60));
    drag(700, 400, 165);
    again->cleanUp();
    EXPECT_TRUE(app->console.contains("tableView cleanUp"));
    EXPECT_EQ(again->numChildren(), 0u);
    EXPECT_TRUE(again->inStage()) << "the list group itself stays";
    const float left = again->y;
    advance(1000);
    EXPECT_FLOAT_EQ(again->y, left);
}


// The mouse wheel flicks the list: away from the user it moves towards the start, towards the
// user towards the end; it glides, comes to rest, and bounces back from either end.
TEST_F(ListScenario, TheMouseWheelGlidesTheListAndBouncesAtItsEnds) {
    NormalTableView table(app->display, app->clock(), app->transition, app->console, TableVariant::Main);
    auto list = build(table, rows(60));
    const float top = list->y;
    app->display.wheel(240, 400, -1);
    EXPECT_TRUE(table.gliding());
    advance(3000);
    EXPECT_FALSE(table.gliding());
    const float oneNotch = top - list->y;
    EXPECT_GT(oneNotch, 100) << "a notch moves a few rows";
    EXPECT_LT(oneNotch, 400);
    app->display.wheel(240, 400, -1);
    app->display.wheel(240, 400, -1);
    advance(3000);
    EXPECT_GT(top - list->y, 2.5f * oneNotch) << "notches add up";
    app->display.wheel(240, 400, 20);  // far past the start
    advance(3000);
    EXPECT_FLOAT_EQ(list->y, top) << "back on its start";
    EXPECT_TRUE(tapped.empty());
}

TEST_F(ListScenario, TheMouseWheelDoesNotReachAListUnderAPopUp) {
    NormalTableView table(app->display, app->clock(), app->transition, app->console, TableVariant::Main);
    auto list = build(table, rows(60));
    const float top = list->y;
    auto backdrop = app->display.newRect(480, 800);
    backdrop->setReferencePoint(ReferencePoint::TopLeft);
    backdrop->setTouchHandler([](const TouchEvent&) { return true; });
    app->display.root().insert(backdrop);
    app->display.wheel(240, 400, -3);
    advance(3000);
    EXPECT_FLOAT_EQ(list->y, top);
}

}  // namespace
}  // namespace quellon
