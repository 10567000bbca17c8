// The list, the picker and the number pop-up on screens like the app's, driven by touches and
// saved as screenshots (build/screenshots/) for people to look at.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "SceneStandIn.h"
#include "TestSupport.h"
#include "platform/TextField.h"
#include "ui/NormalTableView.h"
#include "ui/PickWheelViewController.h"
#include "ui/TextFieldViewController.h"

namespace quellon {
namespace {

// Builds three full screens out of real widgets, brings each into a telling state with touches,
// typing and clock steps, checks a few positions or values, and saves a picture. The fixture holds
// one app and a screen group that already carries the background; tests add their content to that
// group and put the navigation bar into the display root above it. Time moves only when a test
// advances it, so widgets that depend on it must be given their milliseconds before the checks and
// the screenshot. The scene object stands in for the app's own scene where the picker and the
// pop-up need one.
constexpr Color kWhite{255, 255, 255, 255};
constexpr Color kMuted{170, 182, 200, 255};
constexpr float kBarBottom = 92;  // status bar and title bar

class ScreensTest : public ::testing::Test {
protected:
    // Must stay above app, and app above screen: each initializer uses the member before it, and
    // destruction runs the other way round.
    test::TempDir root;
    std::unique_ptr<App> app = test::makeApp(root);
    std::shared_ptr<Group> screen = app->display.newGroup();
    test::SceneStandIn scene;

    void SetUp() override {
        app->display.root().insert(screen);
        picture(*screen, "image/common/bg.png", 0, 0);
    }
    // Places an image by its top left corner, so x and y can be read straight off the layout. A
    // picture that fails to load is reported by name, but the test carries on.
    std::shared_ptr<Image> picture(Group& group, const char* name, float x, float y) {
        auto image = app->display.newImage(name);
        EXPECT_TRUE(image->loaded()) << name;
        image->setReferencePoint(ReferencePoint::TopLeft);
        image->x = x;
        image->y = y;
        group.insert(image);
        return image;
    }
    // Places text by its centre unless another point is given; rows use CenterLeft so that texts
    // of different length start at the same x.
    std::shared_ptr<Text> text(Group& group, std::string s, float x, float y, float size, Color color,
                               ReferencePoint point = ReferencePoint::Center) {
        auto t = app->display.newText(std::move(s), Fonts::kSystemFont, size);
        t->setReferencePoint(point);
        t->setFillColor(color);
        t->x = x;
        t->y = y;
        group.insert(t);
        return t;
    }
    // The navigation bar over everything, with its title and the right-hand button.
    void navigationBar(const std::string& title, const char* rightButton) {
        // The bar goes into the root, not into screen, so content a test adds to screen afterwards
        // still lies beneath it.
        auto bar = app->display.newGroup();
        picture(*bar, "image/common/title.png", 0, 20);
        text(*bar, title, 240, 56, 26, kWhite);
        picture(*bar, "image/button/up.png", 8, 28);
        if (rightButton) picture(*bar, rightButton, 360, 34);
        app->display.root().insert(bar);
    }
    // Creates the directory when needed and overwrites nothing else there; a failed screenshot
    // fails the test with the driver's reason.
    void save(const std::string& name) {
        auto dir = test::binaryDir() / "screenshots";
        std::filesystem::create_directories(dir);
        std::string reason;
        EXPECT_TRUE(app->driver.screenshot((dir / name).string(), &reason)) << reason;
    }
};

TEST_F(ScreensTest, ALongSectionedListMidScrollWithAStuckHeader) {
    const std::vector<std::pair<std::string, int>> sections = {
        {"New Product", 4}, {"Box Camera", 9}, {"Dome Camera", 9}, {"Video Server", 6}};
    Rows data;
    // Counts on across the sections, so the 28 names are all different: the first is HM-3107 and
    // the last HM-3296.
    int n = 0;
    for (auto& [category, count] : sections)
        for (int i = 1; i <= count; ++i)
            data.push_back(Row{{"name", "HM-" + std::to_string(3100 + 7 * ++n)},
                               {"detail", category + " " + std::to_string(i)},
                               {"category", category}});
    std::vector<std::string> order;
    ListParams params;
    params.data = data;
    params.defaultImage = "image/common/black.png";
    params.overImage = "image/common/black_press.png";
    params.onRelease = [](const TouchEvent&) { return true; };
    params.top = kBarBottom;
    params.bottom = 0;
    params.cat = "category";
    params.order = &order;
    params.categoryBackground = "image/common/blue.png";
    params.callback = [this](const Row& record) {
        auto row = app->display.newGroup();
        text(*row, record.text("name"), 24, 32, 26, kWhite, ReferencePoint::CenterLeft);
        text(*row, record.text("detail"), 24, 62, 18, kMuted, ReferencePoint::CenterLeft);
        return row;
    };
    auto area = app->display.newGroup();
    // The mask starts at the lower edge of the bar, so rows scrolled above it are cut off instead
    // of showing through.
    area->setMaskBox({0, kBarBottom, 480, 800});
    screen->insert(area);
    auto list = app->normalTableView->newList(std::move(params));
    area->insert(list);
    navigationBar("Selector", "image/button/compare.png");

    // A drag halfway through the box cameras, the finger still down.
    auto& display = app->display;
    // Ten moves of 60 points take the finger from y 700 to 100, with 33 ms passing before each.
    // The list starts at 92 and follows the finger fully, ending at 92 - 600 = -508.
    display.touch("began", 0, 240, 700);
    for (int i = 1; i <= 10; ++i) {
        app->virtualClock()->advance(33);
        display.touch("moved", 0, 240, 700.f - 60.f * static_cast<float>(i));
    }
    app->virtualClock()->advance(33);
    // The header checks below make sense only at this exact scroll position, so a wrong one ends
    // the test here.
    ASSERT_FLOAT_EQ(list->y, kBarBottom - 600);
    EXPECT_FLOAT_EQ(list->c[1]->contentBounds().yMin, kBarBottom) << "Box Camera held at the top edge";
    // The point added to the bar's edge is a tolerance: the first header may end at the edge but
    // must not reach visibly below it.
    EXPECT_LT(list->c[0]->contentBounds().yMax, kBarBottom + 1) << "New Product shoved out";
    // Saved before the finger lifts, so that nothing the release sets off can alter the picture.
    save("list-sticky-header.png");
    display.touch("ended", 0, 240, 100);
}

TEST_F(ScreensTest, ThePickerWheel) {
    navigationBar("Resolution", "image/button/ok2.png");
    PickWheelParams params;
    for (const char* name : {"3840x2160", "2592x1944", "2048x1536", "1920x1080", "1280x960",
                             "1280x720", "640x480", "352x240"})
        params.items.push_back({name, static_cast<int>(params.items.size()) + 1});
    params.itemType = 3;
    params.itemPosition = 4;
    auto picker = PickWheelViewController::create(app->display, app->clock(), app->transition, app->sound, app->screen,
                                                  scene, std::move(params));
    screen->insert(picker);
    app->virtualClock()->advance(100);
    EXPECT_EQ(scene.pressOK().text("name"), "1920x1080");
    save("picker-wheel.png");
}

TEST_F(ScreensTest, TheNumberPopUpRaisedWhileTyping) {
    navigationBar("Bandwidth", "image/button/submit.png");
    const std::vector<std::pair<std::string, std::string>> settings = {
        {"Camera quantity", "16"}, {"Recording hours per day", "24"}, {"Recording days", "30"},
        {"Frame rate", "25"}, {"Motion percentage", "40"}};
    for (size_t i = 0; i < settings.size(); ++i) {
        // Rows are 88 points apart, so the five start at y 92, 180, 268, 356 and 444; adding 44
        // puts the texts on each row's middle line.
        const float y = kBarBottom + 88.f * static_cast<float>(i);
        picture(*screen, "image/common/black.png", 0, y);
        text(*screen, settings[i].first, 24, y + 44, 24, kWhite, ReferencePoint::CenterLeft);
        picture(*screen, "image/common/box1.png", 310, y + 18);
        text(*screen, settings[i].second, 385, y + 44, 24, Color{27, 36, 48, 255});
    }
    InputSceneParams params;
    params.bound = {1, 64};
    params.title = "Camera quantity";
    params.inputType = "number";
    params.listener = [](std::optional<double>) {};
    auto popUp = app->inputScene->create(scene, std::move(params));
    // Inserted into the root after the navigation bar, so the pop-up lies over the bar as well as
    // the rows.
    app->display.root().insert(popUp);
    // Editing has to begin before anything is typed, as the typed text goes to the field being
    // edited. The 12 lies within the bound of 1 to 64.
    popUp->field->beginEditing();
    app->driver.type("12");
    EXPECT_TRUE(popUp->raised());
    app->driver.advance(NativeOverlay::kKeyboardRiseMs);  // the number pad has risen beneath the box
    ASSERT_EQ(app->nativeOverlay.keyboardLayout(), "number");
    // Compares the box's lower edge with the top of the risen keyboard, so the box must be wholly
    // visible above it.
    EXPECT_LT(popUp->box->contentBounds().yMax, Display::kContentHeight - NativeOverlay::kKeyboardHeight);
    save("number-popup-raised.png");
}

}  // namespace
}  // namespace quellon
