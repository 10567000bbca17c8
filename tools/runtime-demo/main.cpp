// quellon-runtime-demo [--headless] [--screenshot FILE] [--size WxH]: the runtime's demo screen. In a window,
// drag the list, tap a row for the second screen (Escape comes back), tap "compare" for an
// alert, tap the field and type. Headless, it runs a few seconds of virtual time, opens the
// alert and saves two screenshots (FILE, and FILE-alert.png with the alert open).

#include <cstdio>
#include <string>

#include "platform/Button.h"
#include "platform/Desktop.h"
#include "platform/Renderer.h"
#include "platform/Sprite.h"
#include "platform/TextField.h"
#include "app/App.h"
#include "ui/Toast.h"

using namespace quellon;

namespace {

// Adds one line of text to `parent`. The anchor is set before the position because `x` and `y`
// place that point of the text: with CenterLeft at x 90, a row's texts start at the same left edge
// whatever their length.
std::shared_ptr<Text> text(App& app, Group& parent, const std::string& s, float size, Color c, float x, float y,
                           ReferencePoint anchor = ReferencePoint::Center, bool bold = false) {
    auto t = app.display.newText(s, bold ? Fonts::kSystemFontBold : Fonts::kSystemFont, size);
    t->setFillColor(c);
    t->setReferencePoint(anchor);
    t->x = x;
    t->y = y;
    parent.insert(t);
    return t;
}

// Builds a new home screen on each call, so nothing here, the list's scroll position included, is
// kept from an earlier visit. The handlers made below hold `app` by reference, so it must outlive
// the screen.
std::shared_ptr<Group> homeScreen(App& app) {
    auto screen = app.display.newGroup();
    auto bg = app.display.newImage("image/common/bg.png");
    bg->setReferencePoint(ReferencePoint::TopLeft);
    screen->insert(bg);

    // A list of products under the title bar, clipped to its area and dragged by the finger.
    auto area = app.display.newGroup();
    area->setMaskBox({0, 92, 480, 560});
    screen->insert(area);
    auto list = app.display.newGroup();
    // The top position of the list, and also the upper limit in the drag handler below; the two
    // must agree.
    list->y = 92;
    area->insert(list);
    const char* models[] = {"HB-1101", "HB-1202", "HB-1303", "HB-2104", "HB-2150"};
    // Twenty rows, 80 apart. The drag limit below repeats both numbers, so a change here needs one
    // there. The five models take turns: row 7 has i = 6, and 6 % 5 = 1 gives HB-1202.
    for (int i = 0; i < 20; ++i) {
        auto row = app.display.newGroup();
        row->y = 80.f * i;
        // One unit shorter than the row's 80, which leaves a thin line between rows where the
        // background shows.
        auto face = app.display.newRect(480, 79);
        face->setReferencePoint(ReferencePoint::TopLeft);
        face->setFillColor(i % 2 ? Color{245, 247, 250} : Color{255, 255, 255});
        row->insert(face);
        auto picture = app.display.newImageRect(std::string("image/product/") + models[i % 5] + ".png",
                                                BaseDir::Resource, 64, 64);
        picture->x = 44;
        picture->y = 40;
        row->insert(picture);
        text(app, *row, std::string(models[i % 5]) + " Network Camera", 22, {20, 30, 40}, 90, 28,
             ReferencePoint::CenterLeft);
        text(app, *row, "1080p · H.264 · PoE · row " + std::to_string(i + 1), 16, {110, 115, 125}, 90, 56,
             ReferencePoint::CenterLeft);
        // Only this button opens the detail screen; the rest of the row has no handler of its own.
        // `i` is captured by value because the loop is long over when a tap comes, and i + 1
        // matches the row number printed in the text above.
        auto go = Button::create(app.display, {.id = "row", .defaultFile = "image/button/b3.png",
                                               .overFile = "image/button/b3_press.png",
                                               .onRelease = [&app, i](const TouchEvent&) {
                                                   app.sceneManager.gotoScene(
                                                       "DemoDetail", {{"row", i + 1}}, "moveFromRight");
                                                   return true;
                                               }});
        go->x = 440;
        go->y = 40;
        row->insert(go);
        list->insert(row);
    }
    // The handler below moves the list through this plain pointer, so the list must stay alive in
    // `area` for as long as touches can arrive. The drag offset is shared instead, as it has to
    // outlast this function and be the same in every copy of the handler.
    Group* raw = list.get();
    auto drag = std::make_shared<float>(0);
    area->setTouchHandler([&app, raw, drag](const TouchEvent& e) {
        if (e.phase == "began") {
            app.display.setFocus(e.target, e.id);
            *drag = raw->y - e.y;
        } else if (e.phase == "moved") {
            // The offset kept at "began" holds the list under the finger without a jump. From y
            // 92, a touch at 500 stores 92 - 500 = -408, and moving to 380 gives -28, so the list
            // rises by the same 120. The limits are 92, with the first row at its start, and 92 -
            // 1600 + 468 = -1040, where the last row ends at 560.
            raw->y = std::clamp(*drag + e.y, 92.f - 80 * 20 + 468, 92.f);
        } else {
            // Reached in every phase other than "began" and "moved", so a touch that ends in an
            // unusual way gives up the focus too.
            app.display.setFocus(nullptr, e.id);
        }
        return true;
    });

    auto title = app.display.newImage("image/common/title.png");
    title->setReferencePoint(ReferencePoint::TopLeft);
    screen->insert(title);
    text(app, *screen, "Selector", 26, {255, 255, 255}, 240, 36, ReferencePoint::Center, true);
    auto compare = Button::create(app.display, {.id = "compare", .defaultFile = "image/button/compare.png",
                                                .overFile = "image/button/compare_press.png",
                                                .onRelease = [&app](const TouchEvent&) {
                                                    app.native.showAlert("System", "New database available, download it now?",
                                                                         {"NO", "YES"});
                                                    return true;
                                                }});
    // The headless run in main() taps exactly this point, 410, 36, to open the alert; move both
    // together.
    compare->x = 410;
    compare->y = 36;
    screen->insert(compare);

    auto field = TextField::create(app.display, 300, 40);
    field->setPlaceholder("Type a number");
    field->keyboardType = "decimal";
    field->x = 240;
    field->y = 690;
    screen->insert(field);
    text(app, *screen, "Please do not close app", 20, {255, 255, 255}, 240, 765);

    SpriteSheet sheet{.image = "image/common/loadingBar.png", .sheetContentWidth = 340, .sheetContentHeight = 802};
    // The frames run up the sheet from its bottom: n = 1 has y 782 and n = 40 has 782 - 780 = 2.
    // The sequence below plays 40 of them, so its count must not exceed what this loop adds.
    for (int n = 1; n <= 40; ++n) sheet.frames.push_back({2, 782 - 20 * (n - 1), 336, 18, 39, 57, 416, 130});
    auto bar = Sprite::create(app.display, sheet, {{.name = "start", .count = 40, .time = 18000, .loopCount = 0}});
    bar->x = 240;
    bar->y = 720;
    bar->play();
    screen->insert(bar);
    return screen;
}

// `params` carries the "row" number that the home screen's button passes to gotoScene. Going back
// is left to the key handler set in main().
std::shared_ptr<Group> detailScreen(App& app, const SceneParams& params) {
    auto screen = app.display.newGroup();
    auto bg = app.display.newImage("image/common/whitebg.png");
    bg->setReferencePoint(ReferencePoint::TopLeft);
    screen->insert(bg);
    auto title = app.display.newImage("image/common/title.png");
    title->setReferencePoint(ReferencePoint::TopLeft);
    screen->insert(title);
    text(app, *screen, "Detail", 26, {255, 255, 255}, 240, 36, ReferencePoint::Center, true);
    text(app, *screen, "Row " + params.get("row").text(), 40, {20, 30, 40}, 240, 300);
    text(app, *screen, "Press Escape to go back", 20, {110, 115, 125}, 240, 360);
    return screen;
}

}  // namespace

// Returns 0 on success, 1 when a picture cannot be saved in the headless run or the window fails
// to run, and 2 for bad arguments.
int main(int argc, char** argv) {
    bool headless = false;
    std::string screenshot;
    int width = 480, height = 800;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // An option whose value is missing or malformed falls through to the usage message:
        // "--size 640" fills only one of the two numbers and is refused. The size is used for the
        // window alone, not with --headless.
        if (a == "--headless") headless = true;
        else if (a == "--screenshot" && i + 1 < argc) screenshot = argv[++i];
        else if (a == "--size" && i + 1 < argc && std::sscanf(argv[i + 1], "%dx%d", &width, &height) == 2) ++i;
        else {
            std::fprintf(stderr, "usage: quellon-runtime-demo [--headless] [--screenshot FILE] [--size WxH]\n");
            return 2;
        }
    }
    AppOptions options;
    options.headless = headless;
    // Both folders lie under the system's temporary directory at fixed names, so successive runs
    // find the same documents folder.
    options.dirs.documents = std::filesystem::temp_directory_path() / "quellon-runtime-demo" / "documents";
    options.dirs.giveTemporary(std::filesystem::temp_directory_path() / "quellon-runtime-demo" / "tmp");
    App app(options);
    app.native.setStatusBarHidden(true);
    app.display.root().insert(app.Toast);
    // The scenes must be registered before the first gotoScene below. Their names are repeated as
    // plain strings in the row button and the key handler.
    app.sceneManager.registerScene("DemoHome", [&](const SceneParams&) { return homeScreen(app); });
    app.sceneManager.registerScene("DemoDetail", [&](const SceneParams& p) { return detailScreen(app, p); });
    // Escape arrives here as "back". It is acted on when released, and only on the detail screen;
    // otherwise false is returned and the key is left unhandled.
    app.display.setKeyHandler([&](const std::string& phase, const std::string& key) {
        if (phase != "up" || key != "back" || app.sceneManager.currentScene() != "DemoDetail") return false;
        app.sceneManager.gotoScene("DemoHome", {}, "moveFromLeft");
        return true;
    });
    app.sceneManager.gotoScene("DemoHome");
    app.Toast->makeToast(Value("Saved to history"), "long");

    if (headless) {
        // Scrolls the list up by 120 and lets time pass before the first picture, which must be
        // taken ahead of the tap that opens the alert.
        app.driver.drag(240, 500, 240, 380, 300);
        app.driver.advance(1500);
        if (!screenshot.empty()) {
            std::string reason;
            if (!app.driver.screenshot(screenshot, &reason)) {
                std::fprintf(stderr, "cannot save %s: %s\n", screenshot.c_str(), reason.c_str());
                return 1;
            }
        }
        // The same screen under the alert that "compare" opens, next to the first picture.
        app.driver.tap(410, 36);
        if (!screenshot.empty()) {
            // "shot.png" becomes "shot-alert.png". Without ".png" in the name, rfind gives npos,
            // substr keeps the whole name, and "shot" also becomes "shot-alert.png".
            std::string alertShot = screenshot.substr(0, screenshot.rfind(".png")) + "-alert.png";
            std::string reason;
            if (!app.driver.screenshot(alertShot, &reason)) {
                std::fprintf(stderr, "cannot save %s: %s\n", alertShot.c_str(), reason.c_str());
                return 1;
            }
        }
        // Printed after the tap, so the dump is taken from the state that tap leaves. The "%s"
        // keeps a percent sign in the dump from being read as a format.
        std::printf("%s", app.driver.dump().c_str());
        return 0;
    }
    Desktop desktop(app.display, app.clock(), app.native,
                    {.systemEvent = [&](const std::string& type) { app.onSystemEvent(type); },
                     .exited = [&] { return app.exited(); },
                     .stopRequested = nullptr,
                     // With --screenshot, the window saves its 45th frame and closes.
                     .afterFrame = [&](Renderer& r, int64_t frame) {
                         // True keeps the window running. At frame 45 the answer is false whether
                         // or not the picture was saved; a failure is only printed and does not
                         // change the exit code.
                         if (screenshot.empty() || frame < 45) return true;
                         std::string reason;
                         if (!r.savePNG(screenshot, &reason)) std::fprintf(stderr, "%s\n", reason.c_str());
                         return false;
                     },
                     .width = width,
                     .height = height});
    std::string reason;
    if (!desktop.run(&reason)) {
        std::fprintf(stderr, "cannot open a window: %s\n", reason.c_str());
        return 1;
    }
    return 0;
}
