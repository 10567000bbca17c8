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
#include "ScreenCases.h"
#include "platform/Renderer.h"
#include "app/App.h"
#include "shell/SeceneController.h"

namespace quellon {
namespace {

using namespace bench;
using Clock = std::chrono::steady_clock;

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
