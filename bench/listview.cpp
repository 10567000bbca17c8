// The scrolling list at scale: building a list of n rows, and one frame of scrolling (a finger
// step plus the frame's loops: velocity sampling, sticky headers) on a list of n rows. The
// frame should cost the same whatever n is; only the rows on screen may cost.
//
//     ./build/bench_listview --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "platform/Renderer.h"
#include "BenchSupport.h"
#include "app/App.h"
#include "ui/NormalTableView.h"

namespace quellon {
namespace {

std::unique_ptr<App> makeApp() { return bench::makeScratchApp("listview"); }

// A sectioned list like the product selector's: a header every 20 rows, a label per row.
ListParams params(App& app, int rows) {
    ListParams p;
    for (int i = 1; i <= rows; ++i)
        p.data.push_back(Row{{"name", "Camera model " + std::to_string(i)},
                             {"category", "Group " + std::to_string((i - 1) / 20 + 1)}});
    p.defaultImage = "image/common/black.png";
    p.overImage = "image/common/black_press.png";
    p.onRelease = [](const TouchEvent&) { return true; };
    p.top = 72;
    p.cat = "category";
    p.categoryBackground = "image/common/blue.png";
    p.callback = [&app](const Row& record) {
        auto label = app.display.newText(record.text("name"), Fonts::kSystemFont, 24);
        label->setReferencePoint(ReferencePoint::CenterLeft);
        label->x = 20;
        label->y = 44;
        return label;
    };
    return p;
}

void BM_BuildList(benchmark::State& state) {
    auto app = makeApp();
    const int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        ListParams p = params(*app, rows);
        state.ResumeTiming();
        auto list = app->normalTableView->newList(std::move(p));
        app->display.root().insert(list);
        benchmark::DoNotOptimize(list.get());
        state.PauseTiming();
        list->removeSelf();
        list.reset();
        state.ResumeTiming();
    }
    state.SetLabel(std::to_string(rows) + " rows");
}
BENCHMARK(BM_BuildList)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// A list of `rows` in the root layer, scrolled to its middle.
std::shared_ptr<ListView> middleOfList(App& app, int rows) {
    auto list = app.normalTableView->newList(params(app, rows));
    app.display.root().insert(list);
    list->scrollTo(-44.0 * rows);
    app.virtualClock()->advance(34);
    return list;
}

// A finger that steps 20 points a frame up and down between y 200 and 600.
struct Finger {
    float y = 400, step = -20;
    float next() {
        y += step;
        if (y < 200 || y > 600) step = -step;
        return y;
    }
};

void BM_ScrollFrame(benchmark::State& state) {
    auto app = makeApp();
    const int rows = static_cast<int>(state.range(0));
    auto list = middleOfList(*app, rows);
    Finger finger;
    app->display.touch("began", 0, 240, finger.y);
    for (auto _ : state) {
        app->display.touch("moved", 0, 240, finger.next());
        app->virtualClock()->advance(33);  // one frame: sampling and the sticky headers
    }
    app->display.touch("ended", 0, 240, finger.y);
    state.SetLabel(std::to_string(rows) + " rows");
}
BENCHMARK(BM_ScrollFrame)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same frame drawn: the offscreen renderer draws what lies on screen.
void BM_ScrollFrameDrawn(benchmark::State& state) {
    auto app = makeApp();
    const int rows = static_cast<int>(state.range(0));
    auto list = middleOfList(*app, rows);
    auto renderer = Renderer::offscreen(app->display);
    renderer->render();  // the textures of the rows on screen
    Finger finger;
    app->display.touch("began", 0, 240, finger.y);
    for (auto _ : state) {
        app->display.touch("moved", 0, 240, finger.next());
        app->virtualClock()->advance(33);
        renderer->render();
    }
    app->display.touch("ended", 0, 240, finger.y);
    state.counters["drawn"] = renderer->stats().drawn;
    state.counters["culled"] = renderer->stats().culled;
    state.SetLabel(std::to_string(rows) + " rows");
}
BENCHMARK(BM_ScrollFrameDrawn)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quellon

BENCHMARK_MAIN();
