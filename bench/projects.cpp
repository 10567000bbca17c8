// A project of 500 groups on the shipped catalogue: the project screen built and its first
// frame drawn (the screen change), a frame of scrolling its list with the finger, and the
// report of the 500 groups written as PDF and as CSV. Each figure is the median of its runs.
//
//     ./build/bench_projects [--runs N] [--frames N] [--groups N]

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "export/ExportSources.h"
#include "BenchSupport.h"
#include "ScreenCases.h"
#include "calculators/CalculatorDataController.h"
#include "catalogue/ProductDataController.h"
#include "export/CsvExport.h"
#include "export/PdfExport.h"
#include "export/ProjectExport.h"
#include "platform/Renderer.h"
#include "projects/ProjectDataController.h"
#include "projects/ProjectViewController.h"
#include "app/App.h"
#include "records/AppConstant.h"
#include "shell/SeceneController.h"
#include "ui/NormalTableView.h"

namespace quellon {
namespace {

// A project of `count` groups: the catalogue's cameras in turn, each with a bit rate of its own,
// so no two groups are one.
long long fillProject(App& app, int count) {
    ProjectDataController& projects = *app.ProjectDataController;
    CalculatorDataController& calculators = *app.CalculatorDataController;
    const StoreOutcome created = projects.createProject("Bench site " + std::to_string(bench::nowMs()));
    const Rows& products = app.DataController->getProductListData();
    for (int i = 0; i < count; ++i) {
        const Row& product = products[static_cast<size_t>(i) % products.size()];
        ProjectGroup group;
        group.modelNo = product.text("ModelNO");
        group.productName = product.text("ProductName");
        group.productClass = "Network Camera";
        group.quantity = 1 + i % 7;
        group.settings.bandwidth = calculators.defaultBASDataFor(Choice{group.productName, group.modelNo});
        group.settings.bandwidth.CBR = Choice{std::to_string(i), static_cast<double>(i) / 100 + 1};
        projects.addGroup(created.id, group);
    }
    return created.id;
}

// Shows the project screen as the project list does and draws it; milliseconds.
double buildAndDraw(App& app, Renderer& renderer, long long projectId) {
    const double start = bench::nowMs();
    app.ProjectDataController->showProject(projectId);
    const double chosen = bench::nowMs() - start;
    return chosen + bench::showAndDrawMs(app, renderer, "ProjectViewController");
}

}  // namespace
}  // namespace quellon

int main(int argc, char** argv) {
    using namespace quellon;
    int runs = 10, frames = 300, groups = 500;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
        else if (arg == "--frames") frames = std::max(1, std::atoi(argv[i + 1]));
        else if (arg == "--groups") groups = std::max(1, std::atoi(argv[i + 1]));
        else {
            std::fprintf(stderr, "usage: bench_projects [--runs N] [--frames N] [--groups N]\n");
            return 2;
        }
    }
    bench::Running running = bench::startRunning(1);
    if (!running.app) return 1;
    App& app = *running.app;
    app.ProjectDataController->ensureOpen();
    const double fillStart = bench::nowMs();
    const long long projectId = fillProject(app, groups);
    const double fillMs = bench::nowMs() - fillStart;

    std::vector<double> reads;
    for (int run = 0; run < runs; ++run) {
        const double start = bench::nowMs();
        app.ProjectDataController->view(projectId);
        reads.push_back(bench::nowMs() - start);
    }
    std::vector<double> builds;
    for (int run = 0; run < runs; ++run) builds.push_back(buildAndDraw(app, *running.renderer, projectId));
    auto* screen = dynamic_cast<ProjectViewController*>(app.sceneManager.currentGroup());
    if (!screen || !screen->list()) return 1;
    // The groups begin below the project's fields and totals: scroll among them.
    screen->list()->y = -2000;
    std::vector<double> scrolls = bench::selectorScrollFrames(app, *running.renderer, frames);

    std::vector<double> pdfs, csvs;
    const std::string name = app.ProjectDataController->project(projectId)->name;
    for (int run = 0; run < runs; ++run) {
        double start = bench::nowMs();
        ExportBuild build = projectDocument(app.exportSources(), name,
                                            exportStamp(app.exportSources(), exportTimeNow()));
        std::string problem;
        std::optional<PdfFile> pdf = documentPdf(app.exportSources(), *build.document, &problem);
        pdfs.push_back(bench::nowMs() - start);
        if (!pdf) {
            std::fprintf(stderr, "bench_projects: %s\n", problem.c_str());
            return 1;
        }
        start = bench::nowMs();
        build = projectDocument(app.exportSources(), name, exportStamp(app.exportSources(), exportTimeNow()));
        const std::string csv = documentCsv(*build.document, CsvCells::Safe);
        csvs.push_back(bench::nowMs() - start);
        if (run == 0)
            std::printf("project of %d groups (%zu rows in the list; added in %.0f ms), report of %d pages\n", groups,
                        screen->list()->rows().size(), fillMs, pdf->pages);
    }
    std::printf("  project screen build + first frame: median %.2f ms over %d runs (reading the project and "
                "its figures: %.2f ms)\n",
                bench::median(builds), runs, bench::median(reads));
    std::printf("  scrolling frame (finger step, frame loops, drawn): median %.3f ms, 95th percentile %.3f ms over %d frames\n",
                bench::median(scrolls), bench::percentile(scrolls, 0.95), frames);
    std::printf("  report: PDF median %.0f ms, CSV median %.1f ms over %d runs\n", bench::median(pdfs),
                bench::median(csvs), runs);
    return 0;
}
