// The product selector on a generated catalogue (x10 unless told: about 730 products, every
// one with a cached picture): building the screen and drawing its first frame, and one frame
// of scrolling it with the finger, drawn. Each figure is the median of its runs; the first
// build, which decodes every picture, is reported on its own.
//
//     ./build/bench_selector [--scale N] [--runs N] [--frames N]

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "BenchSupport.h"
#include "ScreenCases.h"
#include "CatalogueGenerator.h"
#include "catalogue/ProductDataController.h"
#include "catalogue/SelectorViewController.h"
#include "platform/Renderer.h"
#include "app/App.h"
#include "shell/SeceneController.h"

namespace quellon {
namespace {

namespace fs = std::filesystem;

// Scratch folders: resources with the catalogue of that scale (and the shipped pictures, fonts
// and sounds linked), documents with a cached picture for every product.
struct Scratch {
    fs::path root = fs::temp_directory_path() / ("quellon-bench-selector-" + std::to_string(::getpid()));
    explicit Scratch(int scale) {
        fs::remove_all(root);
        fs::create_directories(root / "resources");
        const fs::path shipped = Directories::defaults().resource;
        for (const char* folder : {"image", "fonts", "sound"})
            fs::create_directory_symlink(shipped / folder, root / "resources" / folder);
        catalogue::GeneratorOptions options;
        options.scale = scale;
        catalogue::Catalogue generated = catalogue::generateCatalogue(options);
        std::string reason;
        if (!catalogue::writeCatalogue(generated, root / "resources" / "update_url", &reason) ||
            !catalogue::writePictures(generated, QUELLON_CATALOGUE_DRAWINGS_DIR, root / "documents", false, &reason)) {
            std::fprintf(stderr, "bench_selector: %s\n", reason.c_str());
            std::exit(1);
        }
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

std::unique_ptr<App> startedApp(const Scratch& scratch) {
    Directories dirs;
    dirs.resource = scratch.root / "resources";
    dirs.documents = scratch.root / "documents";
    dirs.temporary = scratch.root / "tmp";
    auto app = std::make_unique<App>(AppOptions::forTest(dirs));
    app->start();
    app->onSystemEvent("applicationStart");
    for (int frame = 0; frame < 30 * 60; ++frame) {
        if (app->sceneManager.currentScene() == "SelectorViewController" && !app->sceneManager.transitioning() &&
            app->SeceneController->navigationGroup()->isVisible)
            return app;
        app->virtualClock()->advance(34);
    }
    std::fprintf(stderr, "bench_selector: the selector did not show\n");
    std::exit(1);
}

// Shows a new selector screen as the menu does and draws it; milliseconds.
double buildAndDraw(App& app, Renderer& renderer) {
    return bench::showAndDrawMs(app, renderer, "SelectorViewController");
}

}  // namespace
}  // namespace quellon

int main(int argc, char** argv) {
    using namespace quellon;
    int runs = 10, frames = 300, scale = 10;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
        else if (arg == "--frames") frames = std::max(1, std::atoi(argv[i + 1]));
        else if (arg == "--scale") scale = std::max(1, std::atoi(argv[i + 1]));
        else {
            std::fprintf(stderr, "usage: bench_selector [--scale N] [--runs N] [--frames N]\n");
            return 2;
        }
    }
    Scratch scratch(scale);
    auto app = startedApp(scratch);
    auto renderer = Renderer::offscreen(app->display);
    const size_t products = app->DataController->getProductListData().size();

    std::vector<double> builds;
    for (int run = 0; run < runs; ++run) builds.push_back(buildAndDraw(*app, *renderer));
    // A build that decodes every picture again, as the first one after the start does.
    for (const Row& product : app->DataController->getProductListData())
        app->images.forget(product.text("ModelNO") + ".png", BaseDir::Documents);
    const double coldBuild = buildAndDraw(*app, *renderer);

    auto* screen = dynamic_cast<SelectorViewController*>(app->sceneManager.currentGroup());
    if (!screen) return 1;
    std::vector<double> scrolls = bench::selectorScrollFrames(*app, *renderer, frames);
    const double listMoved = screen->list()->top - screen->list()->y;

    std::printf("selector on x%d: %zu products, %zu rows in the list\n", scale, products, screen->list()->rows().size());
    std::printf("  build + first frame: median %.2f ms over %d runs; with every picture decoded again %.2f ms\n",
                bench::median(builds), runs, coldBuild);
    std::printf("  scrolling frame (finger step, frame loops, pictures coming in, drawn): median %.3f ms, "
                "95th percentile %.3f ms over %d frames (%.0f points of list)\n",
                bench::median(scrolls), bench::percentile(scrolls, 0.95), frames, listMoved);
    return 0;
}
