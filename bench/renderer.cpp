// The offscreen renderer and the headless driver at the size of a real screen.
//
// - BM_ScrolledFrame: one frame of a selector-like screen (background, title bar with a button,
//   a masked list of 200 rows, each a row picture, a product picture, a name, a detail line and
//   a button) drawn at 480 x 800 while the list scrolls by a few points per frame. Textures are
//   cached, so after the first frames nothing is rasterised or uploaded again.
// - BM_IdleMinute: the driver advancing 60 s of virtual time on that screen, idle.
//
//     ./build/bench_renderer --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "platform/Button.h"
#include "platform/Renderer.h"
#include "BenchSupport.h"
#include "app/App.h"

namespace quellon {
namespace {

std::unique_ptr<App> makeApp() { return bench::makeScratchApp("renderer"); }

constexpr int kRows = 200;
constexpr float kRowHeight = 80;
constexpr float kTop = 72;

// Returns the list group, the part that scrolls.
std::shared_ptr<Group> buildSelectorLikeScreen(App& app) {
    Display& d = app.display;
    auto screen = d.newGroup();
    auto bg = d.newImage("image/common/bg.png");
    bg->setReferencePoint(ReferencePoint::TopLeft);
    screen->insert(bg);
    auto area = d.newGroup();
    area->setMaskBox({0, kTop, 480, 800});
    screen->insert(area);
    auto list = d.newGroup();
    list->y = kTop;
    area->insert(list);
    const char* models[] = {"HB-1101", "HB-1202", "HB-1303", "HB-2104", "HB-2150"};
    for (int i = 0; i < kRows; ++i) {
        auto row = d.newGroup();
        row->y = kRowHeight * i;
        auto face = d.newImageRect("image/common/black.png", BaseDir::Resource, 480, kRowHeight);
        face->setReferencePoint(ReferencePoint::TopLeft);
        row->insert(face);
        auto picture = d.newImageRect(std::string("image/product/") + models[i % 5] + ".png", BaseDir::Resource,
                                      64, 64);
        picture->x = 44;
        picture->y = kRowHeight / 2;
        row->insert(picture);
        auto name = d.newText(std::string(models[i % 5]) + " camera " + std::to_string(i + 1), Fonts::kSystemFont, 22);
        name->setReferencePoint(ReferencePoint::CenterLeft);
        name->x = 90;
        name->y = 28;
        row->insert(name);
        auto detail = d.newText("1080p, H.264, PoE", Fonts::kSystemFont, 16);
        detail->setReferencePoint(ReferencePoint::CenterLeft);
        detail->x = 90;
        detail->y = 56;
        row->insert(detail);
        auto button = Button::create(d, {.id = "pick", .defaultFile = "image/button/b3.png",
                                         .overFile = "image/button/b3_press.png"});
        button->x = 440;
        button->y = kRowHeight / 2;
        row->insert(button);
        list->insert(row);
    }
    auto title = d.newImage("image/common/title.png");
    title->setReferencePoint(ReferencePoint::TopLeft);
    screen->insert(title);
    auto label = d.newText("Selector", Fonts::kSystemFontBold, 26);
    label->x = 240;
    label->y = 36;
    screen->insert(label);
    d.root().insert(screen);
    return list;
}

void BM_ScrolledFrame(benchmark::State& state) {
    auto app = makeApp();
    app->native.setStatusBarHidden(true);
    auto list = buildSelectorLikeScreen(*app);
    auto renderer = Renderer::offscreen(app->display);
    const float lowest = kTop - kRows * kRowHeight + (800 - kTop);
    float step = -7;
    // Warm the caches: one sweep down the whole list and back.
    for (float y = kTop; y > lowest; y -= 40) {
        list->y = y;
        renderer->render();
    }
    list->y = kTop;
    const auto rasterisedBefore = renderer->stats().textRasterised;
    for (auto _ : state) {
        list->y += step;
        if (list->y < lowest || list->y > kTop) step = -step;
        renderer->render();
    }
    state.counters["drawn"] = renderer->stats().drawn;
    state.counters["culled"] = renderer->stats().culled;
    state.counters["rasterised_per_frame"] =
        benchmark::Counter(double(renderer->stats().textRasterised - rasterisedBefore) / double(state.iterations()));
}
BENCHMARK(BM_ScrolledFrame)->Unit(benchmark::kMillisecond);

void BM_IdleMinute(benchmark::State& state) {
    auto app = makeApp();
    buildSelectorLikeScreen(*app);
    for (auto _ : state) app->driver.advance(60000);
}
BENCHMARK(BM_IdleMinute)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quellon

BENCHMARK_MAIN();
