// A site plan of 200 cameras among 500 wall segments on the shipped catalogue's cameras: the
// recomputation after a camera is dragged (its coverage among the walls and the shares of an
// area to cover), a frame of the plan screen showing everything, and the report with the plan's
// page. Each figure is the median
// of its runs.
//
//     ./build/bench_siteplan [--runs N] [--frames N]

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "export/ExportSources.h"
#include "BenchSupport.h"
#include "ScreenCases.h"
#include "app/App.h"
#include "catalogue/ProductDataController.h"
#include "export/PdfExport.h"
#include "export/ProjectExport.h"
#include "platform/Renderer.h"
#include "projects/ProjectDataController.h"
#include "siteplan/PlanLens.h"
#include "projects/PlanStore.h"
#include "siteplan/SitePlanViewController.h"

namespace quellon {
namespace {

constexpr int kRoomsAcross = 20, kRoomsDown = 15;  // rooms of 10 x 10 m
constexpr double kRoom = 10 / kGridMetresPerUnit;  // in plan units

// Three groups of catalogue cameras with lens figures, 70 + 70 + 60 cameras.
std::vector<ProjectGroup> makeGroups(App& app, long long projectId) {
    ProjectDataController& projects = *app.ProjectDataController;
    const long long quantities[] = {70, 70, 60};
    size_t made = 0;
    for (const Row& product : app.DataController->getProductListData()) {
        if (made == 3) break;
        ProjectGroup group;
        group.modelNo = product.text("ModelNO");
        group.productName = product.text("ProductName");
        group.productClass = "Network Camera";
        group.quantity = quantities[made];
        group.settings.bandwidth.Model = Choice{group.productName, group.modelNo};
        if (product.text("ProductName").find("Network Camera") == std::string::npos) continue;
        if (!lensOfGroup(*app.DBController, group)) continue;
        projects.addGroup(projectId, group);
        ++made;
    }
    return projects.view(projectId)->groups;
}

// A floor of 20 x 15 rooms whose walls have a 2 m door each: 500 segments, and a camera in a
// corner of each of 200 rooms looking across it.
long long makePlan(App& app, long long projectId, const std::vector<ProjectGroup>& groups) {
    PlanStore store(app.ProjectDataController->database());
    PlanRecord plan;
    plan.projectId = projectId;
    plan.name = "Warehouse";
    plan.width = kRoomsAcross * kRoom;
    plan.height = kRoomsDown * kRoom;
    plan.metresPerUnit = kGridMetresPerUnit;
    const long long planId = store.createPlan(plan, 1).id;
    int segments = 0;
    for (int x = 1; x < kRoomsAcross && segments < 500; ++x)
        for (int y = 0; y < kRoomsDown && segments < 500; ++y, ++segments)
            store.saveShape({0, planId, ShapeKind::Wall, "", {{x * kRoom, y * kRoom + 200}, {x * kRoom, (y + 1) * kRoom}}}, 2);
    for (int y = 1; y < kRoomsDown && segments < 500; ++y)
        for (int x = 0; x < kRoomsAcross && segments < 500; ++x, ++segments)
            store.saveShape({0, planId, ShapeKind::Wall, "", {{x * kRoom + 200, y * kRoom}, {(x + 1) * kRoom, y * kRoom}}}, 2);
    store.saveShape({0, planId, ShapeKind::Area, "Entrance", {{100, 100}, {900, 100}, {900, 600}, {100, 600}}}, 3);
    int room = 0;
    for (const ProjectGroup& group : groups)
        for (int n = 1; n <= group.quantity; ++n, ++room) {
            const int rx = room % kRoomsAcross, ry = room / kRoomsAcross;
            store.placeCamera({group.id, n, planId, {rx * kRoom + 30, ry * kRoom + 30}, 135, {}, std::nullopt}, 4);
        }
    std::printf("plan of %d wall segments and %d cameras\n", segments, room);
    return planId;
}

}  // namespace
}  // namespace quellon

int main(int argc, char** argv) {
    using namespace quellon;
    int runs = 40, frames = 100;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
        else if (arg == "--frames") frames = std::max(1, std::atoi(argv[i + 1]));
        else {
            std::fprintf(stderr, "usage: bench_siteplan [--runs N] [--frames N]\n");
            return 2;
        }
    }
    bench::Running running = bench::startRunning(1);
    if (!running.app) return 1;
    App& app = *running.app;
    app.ProjectDataController->ensureOpen();
    const long long projectId = app.ProjectDataController->createProject("Bench warehouse").id;
    const std::vector<ProjectGroup> groups = makeGroups(app, projectId);
    if (groups.size() != 3) return 1;
    const long long planId = makePlan(app, projectId, groups);
    app.ProjectDataController->showProject(projectId);

    double start = bench::nowMs();
    app.sceneManager.gotoScene(SitePlanViewController::kScenePath, SceneParams{{"planId", planId}}, "");
    running.renderer->render();
    const double opened = bench::nowMs() - start;
    auto* screen = dynamic_cast<SitePlanViewController*>(app.sceneManager.currentGroup());
    if (!screen || !screen->content() || screen->content()->cameras.size() != 200) return 1;

    // A camera dragged a step at a time across its room: its coverage among the walls, then the
    // area's shares from every camera's.
    std::vector<double> drags;
    const PlanPoint from = screen->content()->cameras[25].at;
    for (int run = 0; run < runs; ++run) {
        start = bench::nowMs();
        screen->dragCameraTo(25, {from.x + 10.0 * (run % 40), from.y + 5.0 * (run % 40)});
        const std::vector<std::string> shares = screen->shareLines();
        drags.push_back(bench::nowMs() - start);
        if (shares.empty()) return 1;
    }
    const CameraCoverage& dragged = screen->coverages()[25];
    std::printf("  the dragged camera sees %.0f m2 at its lowest level, its visibility polygon has %zu corners\n",
                dragged.levels.empty() ? 0.0 : area(dragged.levels.back().ground), dragged.visible.size());
    screen->redraw();
    running.renderer->render();
    // Frames as the main loop runs them: the input's handling, the check for a change, the
    // drawing. Each gesture's moves go back and forth, so the view stays about where it was.
    struct Frames {
        std::vector<double> drawn, whole;
    };
    auto frame = [&](Frames& into, const std::function<void()>& input) {
        const double begun = bench::nowMs();
        input();
        app.display.frameDone();
        const double drawing = bench::nowMs();
        running.renderer->render();
        const double done = bench::nowMs();
        into.drawn.push_back(done - drawing);
        into.whole.push_back(done - begun);
    };
    Frames still, pan, pinch, drag, wheel;
    for (int i = 0; i < frames; ++i) frame(still, [] {});
    // A pan from the backdrop under the plan (at the fitting zoom a touch on the plan lands on a
    // camera's marker).
    const PlanPoint roomMiddle = screen->contentPoint({10 * kRoom, kRoomsDown * kRoom + 1000});
    const auto x = [](PlanPoint p, double dx = 0) { return static_cast<float>(p.x + dx); };
    const auto y = [](PlanPoint p) { return static_cast<float>(p.y); };
    app.display.touch("began", 1, x(roomMiddle), y(roomMiddle));
    for (int i = 0; i < frames; ++i)
        frame(pan, [&] { app.display.touch("moved", 1, x(roomMiddle, 20 + (i % 2) * 6), y(roomMiddle)); });
    app.display.touch("ended", 1, x(roomMiddle, 20), y(roomMiddle));
    app.display.touch("began", 1, x(roomMiddle, -40), y(roomMiddle));
    app.display.touch("began", 2, x(roomMiddle, 40), y(roomMiddle));
    for (int i = 0; i < frames; ++i)
        frame(pinch, [&] { app.display.touch("moved", 2, x(roomMiddle, 40 + (i % 2) * 8), y(roomMiddle)); });
    app.display.touch("ended", 2, x(roomMiddle, 40), y(roomMiddle));
    app.display.touch("ended", 1, x(roomMiddle, -40), y(roomMiddle));
    // A notch of the wheel at a time, in and out: each draws the plan's layer at the new zoom.
    for (int i = 0; i < frames; ++i)
        frame(wheel, [&] { app.display.wheel(x(roomMiddle), y(roomMiddle), i % 2 ? -1.f : 1.f); });
    const PlanPoint marker = screen->contentPoint(screen->content()->cameras[25].at);
    app.display.touch("began", 1, x(marker), y(marker));
    for (int i = 0; i < frames; ++i)
        frame(drag, [&] { app.display.touch("moved", 1, x(marker, 20 + (i % 2) * 6), y(marker)); });
    app.display.touch("ended", 1, x(marker, 20), y(marker));
    // The report's page of the plan: the project's report with and without the plan, the
    // difference its page.
    std::vector<double> withPlan, withoutPlan;
    for (int run = 0; run < std::max(3, runs / 10); ++run) {
        start = bench::nowMs();
        ExportBuild build = projectDocument(app.exportSources(), "Bench warehouse", exportStamp(app.exportSources(), exportTimeNow()));
        std::string problem;
        if (!build.document || !documentPdf(app.exportSources(), *build.document, &problem)) return 1;
        withPlan.push_back(bench::nowMs() - start);
        for (ExportSection& section : build.document->sections) section.sitePlan.reset();
        start = bench::nowMs();
        if (!documentPdf(app.exportSources(), *build.document, &problem)) return 1;
        withoutPlan.push_back(bench::nowMs() - start);
    }
    std::printf("  plan screen opened and drawn: %.0f ms\n", opened);
    std::printf("  report with the plan's page (its coverage computed and drawn): median %.0f ms; its PDF without the "
                "drawing %.0f ms\n",
                bench::median(withPlan), bench::median(withoutPlan));
    std::printf("  recompute after a drag (coverage among the walls, the area's shares): median %.2f ms over %d runs\n",
                bench::median(drags), runs);
    auto report = [&](const char* what, const Frames& f) {
        std::printf("  frame of the plan screen, %s: drawn median %.3f ms, with the input and the change check %.3f ms "
                    "(%d frames)\n",
                    what, bench::median(f.drawn), bench::median(f.whole), frames);
    };
    report("nothing changed", still);
    report("panned by a finger", pan);
    report("pinched (zoomed)", pinch);
    report("a camera dragged", drag);
    report("zoomed a notch by the wheel", wheel);
    std::printf("  the plan's layer drawn %lld times in all\n", static_cast<long long>(running.renderer->stats().layersDrawn));
    return 0;
}
