// A test screen with the widgets of this layer on the app's pictures, driven by touches and
// saved as a screenshot (build/screenshots/widgets.png) for people to look at.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "TestSupport.h"
#include "platform/Renderer.h"
#include "ui/CheckBox.h"
#include "ui/TextCommon.h"
#include "ui/Toast.h"

namespace quellon {
namespace {

constexpr Color kWhite{255, 255, 255, 255};
constexpr Color kInk{27, 36, 48, 255};

class WidgetScreenTest : public ::testing::Test {
protected:
    test::TempDir root;
    std::unique_ptr<App> app = test::makeApp(root);
    // Holds what a test lays out. It is not on the display until the test inserts it into the
    // root.
    std::shared_ptr<Group> screen = app->display.newGroup();

    // A picture with its top-left corner at x, y.
    std::shared_ptr<Image> picture(const char* name, float x, float y) {
        auto image = app->display.newImage(name);
        // A missing picture fails the test but does not stop it, so the rest of the screen is
        // still laid out and saved.
        EXPECT_TRUE(image->loaded()) << name;
        image->setReferencePoint(ReferencePoint::TopLeft);
        image->x = x;
        image->y = y;
        screen->insert(image);
        return image;
    }
    // Returns the text so that a caller can adjust it, as those do that set anchorX to 0 to start
    // the line at x.
    std::shared_ptr<Text> text(std::string s, float x, float y, float size, Color color,
                               const char* font = Fonts::kSystemFont) {
        auto t = app->display.newText(std::move(s), font, size);
        t->setFillColor(color);
        t->x = x;
        t->y = y;
        screen->insert(t);
        return t;
    }
};

TEST_F(WidgetScreenTest, ShowsTheWidgetsOnTheAppsPictures) {
    app->display.root().insert(screen);
    app->display.root().insert(app->Toast);

    // Children go in from back to front: the background, the bar, then what lies on the bar. The
    // same holds for each row below, whose strip is inserted before its label and value.
    picture("image/common/bg.png", 0, 0);
    auto bar = picture("image/common/title.png", 0, 0);
    text("Widgets", 240, bar->height() / 2, 26, kWhite);
    // Half of what the bar's height leaves over 56 goes above the picture, which centres a button
    // of that height; the next line does the same for 44.
    picture("image/button/up.png", 8, (bar->height() - 56) / 2);
    picture("image/button/compare.png", 360, (bar->height() - 44) / 2);
    const float top = bar->height() + 20;  // where the navigation bar's lists begin

    // A data-sheet section: white rows, labels and values wrapped by wDivider.
    picture("image/common/line.png", 0, top);
    text("Sensor", 12, top + 20, 26, kWhite, Fonts::kSystemFontBold)->anchorX = 0;
    struct SheetLine {
        const char* label;
        const char* value;  // "true"/"false" show as marks
    };
    // The section's heading strip takes 40, with its text at the middle, 20.
    float y = top + 40;
    for (SheetLine line : {SheetLine{"Minimum Illumination", "0.05 Lux @ F1.2 (color), 0.005 Lux @ F1.2 (B/W)"},
                      SheetLine{"WDR", "true"}, SheetLine{"Day & Night", "false"}}) {
        WDividerParams label;
        label.Str = line.label;
        label.Width = 160;
        label.Size = 22;
        label.Color = kInk;
        label.EngMode = true;
        auto labelBlock = app->textCommon->wDivider(label);
        // The 16 is a margin of 8 above and below the block, and 68 is the least height. A label
        // block 70 high would give a row of 86.
        float rowHeight = std::max(68.f, labelBlock->height() + 16);
        std::shared_ptr<DisplayObject> valueObject;
        if (std::string(line.value) == "true" || std::string(line.value) == "false") {
            valueObject = app->display.newImage(std::string(line.value) == "true" ? "image/common/xo.png"
                                                                                  : "image/common/x.png");
        } else {
            // Starts as a copy of the label's settings, so the value shares its color and EngMode,
            // and only the text, width and size differ.
            WDividerParams value = label;
            value.Str = line.value;
            value.Width = 250;
            value.Size = 20;
            valueObject = app->textCommon->wDivider(value);
            // The taller of label and value decides the row's height, so the strip can only be
            // sized after both blocks exist.
            rowHeight = std::max(rowHeight, valueObject->height() + 16);
        }
        auto row = picture("image/common/o1.png", 0, y);
        row->setSize(480, rowHeight);
        // The separator lies just below the row, in the gap of 2 that the step to the next row
        // leaves.
        picture("image/common/o2.png", 0, y + rowHeight);
        labelBlock->x = 12;
        labelBlock->y = y + 8;
        screen->insert(labelBlock);
        // A mark sits on the row's middle line, while a text block starts 8 below the row's top,
        // level with the label.
        if (valueObject->kind() == DisplayObject::Kind::Image) {
            valueObject->x = 300;
            valueObject->y = y + rowHeight / 2;
        } else {
            valueObject->x = 200;
            valueObject->y = y + 8;
        }
        screen->insert(valueObject);
        y += rowHeight + 2;
    }

    // Filter rows with check boxes.
    picture("image/common/blue.png", 0, y);
    text("Basic Filter", 12, y + 20, 26, kWhite, Fonts::kSystemFontBold)->anchorX = 0;
    y += 40;
    std::vector<std::shared_ptr<BiButton>> boxes;
    std::vector<std::pair<int, Value>> changes;
    for (const char* name : {"WDR", "PoE", "Audio"}) {
        picture("image/common/black.png", 0, y);
        text(name, 24, y + 44, 28, kWhite)->anchorX = 0;
        BiButtonParams params;
        params.image1 = "image/button/right.png";
        params.image2 = "image/button/right_press.png";
        params.id1 = 0;
        params.id2 = 1;
        // The callback writes to the local `changes` by reference, so touches may only be sent
        // while this test body runs.
        params.onTouchEvent = [&changes](BiButton& button) {
            changes.emplace_back(button.tag, button.targetId());
            return true;
        };
        auto box = app->checkBox->newBiButton(params);
        // The index the box is about to get in `boxes`, so the first box reports tag 0.
        box->tag = static_cast<int>(boxes.size());
        box->x = 430;
        box->y = y + 44;
        screen->insert(box);
        boxes.push_back(box);
        y += 88;
    }
    // Setting the state from code does not call onTouchEvent: `changes` below holds the touch on
    // the first box and nothing for the third.
    boxes[2]->setBtn(1);
    app->display.touch("began", 0, 430, boxes[0]->y);
    // Lifting the finger 1 and 2 units away from where it landed still counts as a press.
    app->display.touch("ended", 0, 431, boxes[0]->y + 2);
    // Tag 0 with target 1: the box started at id1 and moves to id2.
    EXPECT_EQ(changes, (std::vector<std::pair<int, Value>>{{0, 1}}));

    app->Toast->makeToast("Saved in viewing history successfully", "mid");
    // 400 ms lies after the fade-in, which ends at 200, and before the fade-out at 1600, so the
    // picture shows the toast at full alpha.
    app->virtualClock()->advance(400);

    std::vector<std::string> shown;
    for (const ShownText& t : app->display.shownTexts()) shown.push_back(t.text);
    // Each text is one wrapped line. Finding this one means the sensor value broke after its
    // comma, and the next check finds the second line of the toast's message.
    EXPECT_NE(std::find(shown.begin(), shown.end(), "0.005 Lux @ F1.2 (B/W)"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "history successfully"), shown.end());

    auto renderer = Renderer::offscreen(app->display);
    renderer->render();
    std::filesystem::path out = test::binaryDir() / "screenshots";
    std::filesystem::create_directories(out);
    std::string reason;
    // Only the saving is checked. No pixels are compared, so a change in looks does not fail the
    // test.
    EXPECT_TRUE(renderer->savePNG((out / "widgets.png").string(), &reason)) << reason;
}

}  // namespace
}  // namespace quellon
