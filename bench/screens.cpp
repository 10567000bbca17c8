// The app's real screens, as a person reaches them, at the shipped catalogue (x1) and at ten
// times its size (x10, from the catalogue generator). Virtual time costs nothing here, so the
// designed waits (the 100 ms step before a change, the slides, the loading bar's timeline) drop
// out of every figure and what is left is the app's own work.
//
// - BM_LaterStart/scale: a later start, from creating the App to the selector showing.
// - BM_ScreenChange/screen/scale: the tap that changes the screen (a menu entry, a detail button,
//   Compare, a picker row, Submit, a history entry, Contact) to the first frame of the new screen.
// - BM_FrameAtRest/screen/scale: one drawn frame of a screen that does not move.
// - BM_FrameScrolling/screen/scale: one frame while a finger drags the screen's list.
// - BM_VisitEveryScreen/scale: every first-level screen visited ten times; the resident memory
//   after each round (rss_round2_mb ... rss_round10_mb) and the peak of the process.
//
//     ./build/bench_screens --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//     ./build/bench_screens --benchmark_filter=BM_VisitEveryScreen/1   (peak memory at x1 alone)

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "platform/Renderer.h"
#include "shell/App.h"
#include "shell/SeceneController.h"

namespace quellon {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The first-level screens and the menu entry that shows each.
struct FirstLevel {
    const char* scenePath;
    const char* menuEntry;
};
const std::vector<FirstLevel> kFirstLevel = {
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

AppOptions optionsFor(const Site& site) {
    AppOptions options = AppOptions::forTest(site.dirs);
    options.serverUrl = "http://127.0.0.1:9";  // refused at once: the quiet check shows nothing
    options.probeUrl = "http://127.0.0.1:9/";
    return options;
}

bool showsScreen(App& app, const std::string& scenePath) {
    return app.SeceneController && app.sceneManager.currentScene() == scenePath &&
           !app.sceneManager.transitioning() && app.SeceneController->navigationGroup()->isVisible;
}

bool runUntil(App& app, const std::function<bool()>& done, int64_t limitMs = 60000) {
    const int64_t end = app.clock().nowMs() + limitMs;
    while (!done()) {
        if (app.clock().nowMs() >= end) return false;
        app.driver.advance(1000 / quellon::Clock::kFramesPerSecond + 1);
    }
    return true;
}

bool startToSelector(App& app) {
    app.start();
    app.onSystemEvent("applicationStart");
    return runUntil(app, [&] { return showsScreen(app, "SelectorViewController"); });
}

Site& site(int scale) {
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
    s.dirs.temporary = root / "tmp";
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

Running startRunning(int scale) {
    Running r;
    r.app = std::make_unique<App>(optionsFor(site(scale)));
    if (!startToSelector(*r.app)) return {};
    r.renderer = Renderer::offscreen(r.app->display);
    return r;
}

void settle(App& app) { app.driver.advance(800); }

// Opens the menu and chooses an entry, unless its screen shows already; true once it shows.
bool chooseFromMenu(App& app, const FirstLevel& screen) {
    if (showsScreen(app, screen.scenePath)) return true;  // its title would be the text tapped
    app.SeceneController->toSlideMenu();
    app.driver.advance(400);
    if (!app.driver.tapText(screen.menuEntry)) return false;
    return runUntil(app, [&] { return showsScreen(app, screen.scenePath); }) && (settle(app), true);
}

double residentMb() {
    long pages = 0, resident = 0;
    std::ifstream statm("/proc/self/statm");
    statm >> pages >> resident;
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double peakMb() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void BM_LaterStart(benchmark::State& state) {
    Site& s = site(int(state.range(0)));
    if (!s.ready) return state.SkipWithError("the catalogue could not be built");
    for (auto _ : state) {
        const auto begin = Clock::now();
        auto app = std::make_unique<App>(optionsFor(s));
        const bool shown = startToSelector(*app);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
        if (!shown) return state.SkipWithError("the selector never showed");
        app->onSystemEvent("applicationExit");
    }
}
BENCHMARK(BM_LaterStart)->Arg(1)->Arg(10)->UseManualTime()->Unit(benchmark::kMillisecond);

const FirstLevel* firstLevel(const std::string& menuEntry) {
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

void openMenu(App& app) {
    app.SeceneController->toSlideMenu();
    app.driver.advance(400);
}
std::function<bool(App&)> tapText(const char* text) {
    return [text](App& app) { return app.driver.tapText(text); };
}
std::function<bool(App&)> tapAt(float x, float y) {
    return [x, y](App& app) {
        app.driver.tap(x, y);
        return true;
    };
}

std::vector<ScreenCase> screenCases() {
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
const std::vector<ScreenCase> kScreens = screenCases();

// Shows the case's parent afresh (by way of another first-level screen, so it is built anew)
// and runs the set-up there.
bool prepare(App& app, const ScreenCase& screen) {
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
bool actToScreen(App& app, const ScreenCase& screen) {
    return screen.act(app) && runUntil(app, [&] { return app.sceneManager.currentScene() == screen.scenePath; });
}

void BM_ScreenChange(benchmark::State& state) {
    const ScreenCase& screen = kScreens[size_t(state.range(0))];
    Running r = startRunning(int(state.range(1)));
    if (!r.app) return state.SkipWithError("the selector never showed");
    App& app = *r.app;
    state.SetLabel(screen.scenePath);
    for (auto _ : state) {
        if (!prepare(app, screen)) return state.SkipWithError("could not reach the screen changed from");
        const auto begin = Clock::now();
        if (!actToScreen(app, screen)) return state.SkipWithError("the screen never showed");
        r.renderer->render();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
        settle(app);
    }
}

// The app started at the case's catalogue size and showing the case's screen; empty (and the
// case skipped) when it never shows.
Running runningOnScreen(benchmark::State& state) {
    const ScreenCase& screen = kScreens[size_t(state.range(0))];
    Running r = startRunning(int(state.range(1)));
    if (!r.app || !prepare(*r.app, screen) || !actToScreen(*r.app, screen)) {
        state.SkipWithError("the screen never showed");
        return {};
    }
    settle(*r.app);
    state.SetLabel(screen.scenePath);
    r.renderer->render();
    return r;
}

// What the frames drew, and how many texts and pictures they had to make anew per frame (a
// screen at rest makes none).
void countFrames(benchmark::State& state, const Renderer& renderer, const RenderStats& before) {
    const double frames = double(std::max<int64_t>(state.iterations(), 1));
    state.counters["drawn"] = renderer.stats().drawn;
    state.counters["texts_made_per_frame"] = double(renderer.stats().textRasterised - before.textRasterised) / frames;
    state.counters["pictures_made_per_frame"] = double(renderer.stats().imageUploads - before.imageUploads) / frames;
}

void BM_FrameAtRest(benchmark::State& state) {
    Running r = runningOnScreen(state);
    if (!r.app) return;
    const RenderStats before = r.renderer->stats();
    for (auto _ : state) {
        r.app->driver.advance(1000 / quellon::Clock::kFramesPerSecond);
        r.renderer->render();
    }
    countFrames(state, *r.renderer, before);
}

// A finger drags the middle of the screen up and down by a few points a frame; on a screen
// without a list nothing moves and this is a frame at rest with touches.
void BM_FrameScrolling(benchmark::State& state) {
    Running r = runningOnScreen(state);
    if (!r.app) return;
    App& app = *r.app;
    Display& display = app.display;
    constexpr float kTop = 250, kBottom = 650, kStep = 6;
    float y = kBottom, step = -kStep;
    display.touch("began", 0, 240, y);
    const RenderStats before = r.renderer->stats();
    for (auto _ : state) {
        y += step;
        if (y < kTop || y > kBottom) {
            // Lift the finger and put it down again, so the list keeps following it.
            display.touch("ended", 0, 240, y - step);
            step = -step;
            y += 2 * step;
            display.touch("began", 0, 240, y - step);
        }
        display.touch("moved", 0, 240, y);
        app.driver.advance(1000 / quellon::Clock::kFramesPerSecond);
        r.renderer->render();
    }
    display.touch("ended", 0, 240, y);
    countFrames(state, *r.renderer, before);
}

void BM_VisitEveryScreen(benchmark::State& state) {
    Running r = startRunning(int(state.range(0)));
    if (!r.app) return state.SkipWithError("the selector never showed");
    App& app = *r.app;
    for (auto _ : state) {
        for (int round = 1; round <= 10; ++round) {
            for (size_t i = 1; i <= kFirstLevel.size(); ++i) {
                // Start each round from the second entry, so the selector is changed to as well.
                const FirstLevel& screen = kFirstLevel[i % kFirstLevel.size()];
                if (!chooseFromMenu(app, screen)) return state.SkipWithError("a screen never showed");
                r.renderer->render();
            }
            state.counters["rss_round" + std::to_string(round) + "_mb"] = residentMb();
        }
    }
    state.counters["peak_rss_mb"] = peakMb();
}
BENCHMARK(BM_VisitEveryScreen)->Arg(1)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);

// One case per screen at both sizes.
void screensAtBothSizes(benchmark::internal::Benchmark* b) {
    for (int scale : {1, 10})
        for (size_t i = 0; i < kScreens.size(); ++i) b->Args({int64_t(i), scale});
}
BENCHMARK(BM_ScreenChange)->Apply(screensAtBothSizes)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameAtRest)->Apply(screensAtBothSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameScrolling)->Apply(screensAtBothSizes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quellon

BENCHMARK_MAIN();
