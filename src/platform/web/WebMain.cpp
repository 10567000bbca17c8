// quellon in a browser page (the WebAssembly build). The page (web/pre.js) mounts the folders
// and passes the site's settings (config.json) as flags; the app then runs as on the desktop,
// its frames driven by the page (platform/web/Browser).

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/FlagReader.h"
#include "platform/Files.h"
#include "platform/web/Browser.h"
#include "platform/web/SiteFallbackFont.h"
#include "app/App.h"
#include "projects/ProjectFileOpener.h"
#include "projects/ProjectListViewController.h"
#include "shell/ScreenContext.h"

namespace {

constexpr const char* kUsage =
    "usage: quellon (in a browser page) [--server URL] [--probe URL] [--store-url URL] [--platform NAME]\n";

// The folders the page mounted: the packaged resources, the documents on the browser's storage,
// the downloads in memory.
quellon::Directories pageFolders() { return {"/resources", "/documents", "/temp"}; }

// Project files shared to the site (Android's share sheet): offered as a double-clicked file is
// on the desktop, once the selector shows and the catalogue is there to compute their figures;
// one shared while the app starts waits under a name of its own, since the page removes its copy.
class SharedProjects {
public:
    explicit SharedProjects(quellon::App& app) : app_(app) {
        app_.whenStarted = [this] {
            started_ = true;
            for (const quellon::PickedFile& file : waiting_) {
                offer(file);
                std::error_code ec;
                if (!file.path.empty()) std::filesystem::remove(file.path, ec);
            }
            waiting_.clear();
        };
    }

    void take(const quellon::PickedFile& file) {
        if (started_) {
            offer(file);
            return;
        }
        quellon::PickedFile kept = file;
        if (!file.path.empty()) {
            kept.path += ".waiting";
            std::error_code ec;
            std::filesystem::rename(file.path, kept.path, ec);
            if (ec) {
                kept.path.clear();
                kept.problem = ec.message();
            }
        }
        waiting_.push_back(std::move(kept));
    }

private:
    void offer(const quellon::PickedFile& file) {
        if (file.path.empty()) {
            const std::string why = file.problem.empty() ? "it is larger than 200 MB" : file.problem;
            app_.native.showAlert("Open project file", file.name + " cannot be opened: " + why, {"OK"});
            return;
        }
        quellon::ProjectFileOpener(*app_.ProjectDataController, app_.native, app_.console,
                                   [this](long long id, const std::string& name) {
                                       quellon::openProjectScreen(app_.screenContext(), *app_.ProjectDataController,
                                                                  id, name);
                                   })
            .offer(file.path, file.name);
    }

    quellon::App& app_;
    bool started_ = false;
    std::vector<quellon::PickedFile> waiting_;
};

}  // namespace

int main(int argc, char** argv) {
    quellon::AppOptions options;
    options.dirs = pageFolders();
    options.fallbackFontSource = quellon::siteFallbackFont;
    quellon::FlagReader flags("quellon", kUsage, argc, argv);
    auto text = [&](std::string& out) {
        if (auto value = flags.value()) out = *value;
    };
    while (auto flag = flags.next()) {
        if (*flag == "--server") text(options.serverUrl);
        else if (*flag == "--probe") text(options.probeUrl);
        else if (*flag == "--store-url") text(options.storeUrl);
        else if (*flag == "--platform") text(options.platform);
        else flags.unknown();
    }
    if (flags.status()) return *flags.status();

    std::string folderProblem;
    if (!quellon::FileSystem(options.dirs).ensureWritableDirs(&folderProblem)) {
        std::fprintf(stderr, "quellon: %s\n", folderProblem.c_str());
        return 1;
    }
    quellon::App app(options);
    SharedProjects shared(app);
    app.start();
    app.onSystemEvent("applicationStart");
    quellon::Browser browser(app.display, app.clock(), app.native,
                             {.systemEvent = [&](const std::string& type) { app.onSystemEvent(type); },
                              .exited = [&] { return app.exited(); },
                              .fileShared = [&](const quellon::PickedFile& file) { shared.take(file); }});
    std::string reason;
    const bool ran = browser.run(&reason);
    if (!ran) std::fprintf(stderr, "quellon: cannot draw on the page (%s)\n", reason.c_str());
    if (!app.exited()) app.onSystemEvent("applicationExit");
    return ran ? 0 : 1;
}
