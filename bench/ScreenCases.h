#pragma once
// Shared by the screen benchmarks: folders of a catalogue size with documents built by a first
// start, an App started to the selector over them, and every screen with how a person reaches
// it (a first-level screen from the menu, then one tap).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "BenchSupport.h"
#include "platform/Renderer.h"
#include "app/App.h"
#include "shell/SeceneController.h"

namespace quellon::bench {

namespace fs = std::filesystem;

// The first-level screens and the menu entry that shows each.
struct FirstLevel {
    const char* scenePath;
    const char* menuEntry;
};
inline const std::vector<FirstLevel> kFirstLevel = {
    {"SelectorViewController", "Selector"},
    {"FilterViewController", "Filter"},
    {"BandwidthAndStorageViewController", "Storage"},
    {"PowerViewController", "Power"},
    {"LensViewController", "Lens"},
    {"SystemSelectorViewController", "System Selector"},
    {"ViewingHistoryViewController", "Viewing History"},
    {"AboutViewController", "About"},
};

// The folders of one catalogue size: the shipped pictures, fonts and sounds, the table files
// of that size, and documents already built by a first start.
struct Site {
    Directories dirs;
    bool ready = false;
};

inline AppOptions optionsFor(const Site& site) {
    AppOptions options = AppOptions::forTest(site.dirs);
    options.serverUrl = "http://127.0.0.1:9";  // refused at once: the quiet check shows nothing
    options.probeUrl = "http://127.0.0.1:9/";
    return options;
}

inline bool showsScreen(App& app, const std::string& scenePath) {
    return app.SeceneController && app.sceneManager.currentScene() == scenePath &&
           !app.sceneManager.transitioning() && app.SeceneController->navigationGroup()->isVisible;
}

inline bool runUntil(App& app, const std::function<bool()>& done, int64_t limitMs = 60000) {
    const int64_t end = app.clock().nowMs() + limitMs;
    while (!done()) {
        if (app.clock().nowMs() >= end) return false;
        app.driver.advance(1000 / quellon::Clock::kFramesPerSecond + 1);
    }
    return true;
}

inline bool startToSelector(App& app) {
    app.start();
    app.onSystemEvent("applicationStart");
    return runUntil(app, [&] { return showsScreen(app, "SelectorViewController"); });
}

inline Site& site(int scale) {
    static std::map<int, Site> sites;
    Site& s = sites[scale];
    if (s.ready) return s;
    const fs::path root = fs::temp_directory_path() /
                          ("quellon-bench-screens-" + std::to_string(::getpid()) + "-" + std::to_string(scale));
    fs::remove_all(root);
    const Directories shipped = Directories::defaults();
    s.dirs = shipped;
    s.dirs.resource = root / "resources";
    s.dirs.documents = root / "documents";
    s.dirs.giveTemporary(root / "tmp");
    fs::create_directories(s.dirs.resource);
    for (const char* part : {"fonts", "image", "sound"})
        fs::create_directory_symlink(shipped.resource / part, s.dirs.resource / part);
    if (scale == 1 || !bench::generateCatalogue(scale, s.dirs.resource / "update_url")) {
        if (scale != 1) std::fprintf(stderr, "bench screens: no catalogue generator; x%d is the shipped catalogue\n", scale);
        fs::create_directory_symlink(shipped.resource / "update_url", s.dirs.resource / "update_url");
    }
    App first(optionsFor(s));  // the first start builds the catalogue
    s.ready = startToSelector(first);
    if (!s.ready) std::fprintf(stderr, "bench screens: the first start at x%d never reached the selector\n", scale);
    first.onSystemEvent("applicationExit");
    return s;
}

// A started App on the selector, with an offscreen renderer over its display.
struct Running {
    std::unique_ptr<App> app;
    std::unique_ptr<Renderer> renderer;
};

inline Running startRunning(int scale) {
    Running r;
    r.app = std::make_unique<App>(optionsFor(site(scale)));
    if (!startToSelector(*r.app)) return {};
    r.renderer = Renderer::offscreen(r.app->display);
    return r;
}

inline void settle(App& app) { app.driver.advance(800); }

// Opens the menu and chooses an entry, unless its screen shows already; true once it shows.
inline bool chooseFromMenu(App& app, const FirstLevel& screen) {
    if (showsScreen(app, screen.scenePath)) return true;  // its title would be the text tapped
    app.SeceneController->toSlideMenu();
    app.driver.advance(400);
    if (!app.driver.tapText(screen.menuEntry)) return false;
    return runUntil(app, [&] { return showsScreen(app, screen.scenePath); }) && (settle(app), true);
}

inline const FirstLevel* firstLevel(const std::string& menuEntry) {
    for (const FirstLevel& screen : kFirstLevel)
        if (menuEntry == screen.menuEntry) return &screen;
    return nullptr;
}

// One screen and how a person reaches it: from a first-level screen (`parent`), after an
// untimed set-up there (opening the menu, selecting two rows), by one tap (`act`).
struct ScreenCase {
    const char* scenePath;
    const char* parent;
    std::function<void(App&)> setUp;
    std::function<bool(App&)> act;
};

inline void openMenu(App& app) {
    app.SeceneController->toSlideMenu();
    app.driver.advance(400);
}
inline std::function<bool(App&)> tapText(const char* text) {
    return [text](App& app) { return app.driver.tapText(text); };
}
inline std::function<bool(App&)> tapAt(float x, float y) {
    return [x, y](App& app) {
        app.driver.tap(x, y);
        return true;
    };
}

inline std::vector<ScreenCase> screenCases() {
    std::vector<ScreenCase> cases;
    for (const FirstLevel& screen : kFirstLevel)
        cases.push_back({screen.scenePath, screen.scenePath == kFirstLevel[0].scenePath ? "Filter" : "Selector",
                         openMenu, tapText(screen.menuEntry)});
    cases.push_back({"ProductDetailViewController", "Selector", nullptr, tapAt(443, 176)});  // a detail button
    cases.push_back({"ProductCompareViewController", "Selector",
                     [](App& app) {  // two cameras of the same type, then Compare
                         app.driver.tap(240, 264);
                         app.driver.tap(240, 352);
                         app.driver.advance(300);
                     },
                     tapAt(416, 56)});
    cases.push_back({"PickWheelViewController", "Filter", nullptr, tapText("Type")});
    cases.push_back({"SubmitViewController", "Storage", nullptr, tapAt(416, 56)});  // Submit
    cases.push_back({"HistoryViewController", "Viewing History", nullptr, tapText("Power")});
    cases.push_back({"ContactViewController", "About", nullptr, tapText("Contact")});
    return cases;
}
inline const std::vector<ScreenCase> kScreens = screenCases();

// Shows the case's parent afresh (by way of another first-level screen, so it is built anew)
// and runs the set-up there.
inline bool prepare(App& app, const ScreenCase& screen) {
    const FirstLevel* parent = firstLevel(screen.parent);
    const FirstLevel* other = firstLevel(std::string(screen.parent) == "About" ? "Selector" : "About");
    if (!parent || !other) return false;
    while (app.SeceneController->sceneStackDepth() > 0) {
        app.driver.pressBack();
        settle(app);
    }
    if (!chooseFromMenu(app, *other) || !chooseFromMenu(app, *parent)) return false;
    if (screen.setUp) screen.setUp(app);
    return true;
}

// The tap that shows the case's screen; true once the scene manager has it.
inline bool actToScreen(App& app, const ScreenCase& screen) {
    return screen.act(app) && runUntil(app, [&] { return app.sceneManager.currentScene() == screen.scenePath; });
}

// Frames of a finger dragging the product list upwards, 20 points a frame, lifting near the top
// and starting again below, so the list moves on through new rows (and their pictures) all
// along: each frame's milliseconds (the finger step, the frame loops and the drawing).
inline std::vector<double> selectorScrollFrames(App& app, Renderer& renderer, int frames) {
    std::vector<double> times;
    float y = 750;
    app.display.touch("began", 0, 240, y);
    for (int frame = 0; frame < frames; ++frame) {
        if (y < 150) {
            app.display.touch("ended", 0, 240, y);
            y = 750;
            app.display.touch("began", 0, 240, y);
        }
        y -= 20;
        const double start = nowMs();
        app.display.touch("moved", 0, 240, y);
        app.virtualClock()->advance(33);
        renderer.render();
        times.push_back(nowMs() - start);
    }
    app.display.touch("ended", 0, 240, y);
    return times;
}

// The figure below which `share` (0.95: the 95th percentile) of the values lie.
inline double percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(double(values.size()) * share))];
}

}  // namespace quellon::bench
