#pragma once
// The running app for scenario tests: started as a person starts it, on the virtual clock,
// reaching no server (the quiet update check fails at once and shows nothing), and driven
// through the headless driver by what shows on screen.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/Button.h"
#include "shell/SeceneController.h"
#include "shell/SlideMenuViewController.h"
#include "ui/Toast.h"
#include "update/FeedTestSupport.h"

namespace quellon::test {

// A headless, quiet App whose server and probe addresses refuse every connection.
inline AppOptions offlineOptions(const TempDir& root, const std::filesystem::path& resources = sourceResources()) {
    AppOptions options = AppOptions::forTest(testDirectories(root.path(), resources));
    options.serverUrl = refusedUrl("");
    options.probeUrl = refusedUrl("/");
    options.storeUrl = "https://store.test/app";
    return options;
}

// Runs the virtual clock frame by frame until `done` holds; false after `limitMs` of virtual time.
inline bool runUntil(App& app, const std::function<bool()>& done, int64_t limitMs = 60000) {
    const int64_t end = app.clock().nowMs() + limitMs;
    while (!done()) {
        if (app.clock().nowMs() >= end) return false;
        app.driver.advance(1000 / Clock::kFramesPerSecond + 1);
        if (app.http.busy()) app.http.waitForActivity(5);
    }
    return true;
}

// Waits for the app's next alert (a question of the update check, an outcome); false after 20 s.
inline bool waitForAlert(App& app) {
    return runUntil(app, [&] { return app.native.currentAlert() != nullptr; }, 20000);
}

// True once the first-level screen `scenePath` shows under a visible navigation bar.
inline bool showsScreen(App& app, const std::string& scenePath) {
    return app.SeceneController && app.sceneManager.currentScene() == scenePath &&
           !app.sceneManager.transitioning() && app.SeceneController->navigationGroup()->isVisible;
}

// Starts the app (start and the start event, as the program does) and waits for the selector.
inline bool startToSelector(App& app) {
    app.start();
    app.onSystemEvent("applicationStart");
    return runUntil(app, [&] { return showsScreen(app, "SelectorViewController"); });
}

// Waits out a change of screen: the 100 ms step, the 300 ms slide and the 300 ms locks.
inline void settle(App& app) { app.driver.advance(800); }

// A started app, first level, selector showing.
class ShellTest : public ::testing::Test {
protected:
    TempDir root;
    std::unique_ptr<App> app;

    void SetUp() override {
        app = std::make_unique<App>(offlineOptions(root));
        ASSERT_TRUE(startToSelector(*app)) << app->driver.dump();
    }

    Driver& driver() { return app->driver; }
    SeceneController& scenes() { return *app->SeceneController; }

    // Taps a navigation-bar button where it shows (false when it is hidden).
    bool tapBarButton(const std::string& id) {
        Button* button = scenes().button(id);
        if (!button || !button->isShown()) return false;
        Bounds box = button->contentBounds();
        driver().tap((box.xMin + box.xMax) / 2, (box.yMin + box.yMax) / 2);
        return true;
    }
    // Opens the slide menu with the menu button and lets it slide in.
    bool openMenu() {
        if (!tapBarButton("menu")) return false;
        driver().advance(SeceneController::kMenuSlideMs + 100);
        return scenes().menuOpen();
    }
    // Chooses a slide-menu entry by its text and waits for the change.
    // A long name wraps over two lines: its first line is tapped.
    bool chooseFromMenu(const std::string& entry) {
        if (!openMenu()) return false;
        const float menuRight = scenes().slideMenu()->menuWidth();
        for (const ShownText& shown : driver().textsInReadingOrder()) {
            if (shown.bounds.xMax > menuRight || shown.text.empty() || entry.rfind(shown.text, 0) != 0) continue;
            if (shown.bounds.yMin < app->screen.navigationBarHeight) continue;  // the bar's title
            driver().tap((shown.bounds.xMin + shown.bounds.xMax) / 2, (shown.bounds.yMin + shown.bounds.yMax) / 2);
            settle(*app);
            return true;
        }
        return false;
    }
    std::string title() { return scenes().titleText(); }
    // Texts joined by single spaces, runs of blanks as one: a wrapped message reads whole.
    static std::string joinTexts(const std::vector<std::string>& texts) {
        std::string all;
        for (const std::string& text : texts) {
            for (char c : " " + text) {
                if (c == ' ' && (all.empty() || all.back() == ' ')) continue;
                all += c;
            }
        }
        while (!all.empty() && all.back() == ' ') all.pop_back();
        return all;
    }
    // Every text on screen in reading order, joined by single spaces: finds a wrapped message whole.
    std::string screenText() {
        std::vector<std::string> texts;
        for (const ShownText& shown : driver().textsInReadingOrder()) texts.push_back(shown.text);
        return joinTexts(texts);
    }
    bool screenHas(const std::string& text) { return screenText().find(text) != std::string::npos; }
    // Every text a group holds, shown or not, front to back.
    static void collectTexts(const DisplayObject& object, std::vector<std::string>& texts) {
        if (const auto* text = dynamic_cast<const Text*>(&object)) texts.push_back(text->text());
        if (const auto* group = dynamic_cast<const Group*>(&object))
            for (const ObjectPtr& child : group->children()) collectTexts(*child, texts);
    }
    // The toast's message while it shows ("" when none shows): a list behind it would mix its
    // rows into screenText().
    std::string toastText() {
        if (!app->Toast->showing()) return "";
        std::vector<std::string> lines;
        collectTexts(app->Toast->inner(), lines);
        return joinTexts(lines);
    }
    void saveScreenshot(const std::string& name) {
        auto path = binaryDir() / "screenshots" / name;
        std::filesystem::create_directories(path.parent_path());
        std::string reason;
        EXPECT_TRUE(driver().screenshot(path.string(), &reason)) << reason;
    }
};

}  // namespace quellon::test
