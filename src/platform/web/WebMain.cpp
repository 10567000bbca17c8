// quellon in a browser page (the WebAssembly build). The page (web/pre.js) mounts the folders
// and passes the site's settings (config.json) as flags; the app then runs as on the desktop,
// its frames driven by the page (platform/web/Browser).

#include <cstdio>

#include "platform/FlagReader.h"
#include "platform/Files.h"
#include "platform/web/Browser.h"
#include "platform/web/SiteFallbackFont.h"
#include "app/App.h"

namespace {

constexpr const char* kUsage =
    "usage: quellon (in a browser page) [--server URL] [--probe URL] [--store-url URL] [--platform NAME]\n";

// The folders the page mounted: the packaged resources, the documents on the browser's storage,
// the downloads in memory.
quellon::Directories pageFolders() { return {"/resources", "/documents", "/temp"}; }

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
    app.start();
    app.onSystemEvent("applicationStart");
    quellon::Browser browser(app.display, app.clock(), app.native,
                             {.systemEvent = [&](const std::string& type) { app.onSystemEvent(type); },
                              .exited = [&] { return app.exited(); }});
    std::string reason;
    const bool ran = browser.run(&reason);
    if (!ran) std::fprintf(stderr, "quellon: cannot draw on the page (%s)\n", reason.c_str());
    if (!app.exited()) app.onSystemEvent("applicationExit");
    return ran ? 0 : 1;
}
