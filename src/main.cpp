// quellon: the application. A window by default; --headless runs the same App offscreen on a
// virtual clock, for scripts and tests.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/Desktop.h"
#include "platform/ScriptRunner.h"
#include "shell/App.h"
#include "update/UpdateDataController.h"

namespace {

struct CommandLine {
    quellon::AppOptions options;
    long long exitAfterMs = -1;
    std::string script;       // --script FILE: run it headless, then exit with its outcome
    std::string screenshots;  // --screenshots DIR: where the script's screenshots go
    bool ok = true;
};

void printUsage() {
    std::puts(
        "usage: quellon [--headless] [--resources DIR] [--documents DIR] [--temp DIR]\n"
        "               [--exit-after MS] [--server URL] [--probe URL] [--store-url URL]\n"
        "               [--platform NAME] [--script FILE [--screenshots DIR]]");
}

CommandLine parse(int argc, char** argv) {
    CommandLine cl;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto next = [&](std::string& out) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "quellon: %s needs a value\n", arg.c_str());
                cl.ok = false;
                return;
            }
            out = argv[++i];
        };
        std::string value;
        if (arg == "--headless") cl.options.headless = true;
        else if (arg == "--resources") { next(value); cl.options.dirs.resource = value; }
        else if (arg == "--documents") { next(value); cl.options.dirs.documents = value; }
        else if (arg == "--temp") { next(value); cl.options.dirs.temporary = value; }
        else if (arg == "--server") next(cl.options.serverUrl);
        else if (arg == "--probe") next(cl.options.probeUrl);
        else if (arg == "--store-url") next(cl.options.storeUrl);
        else if (arg == "--platform") next(cl.options.platform);
        else if (arg == "--script") next(cl.script);
        else if (arg == "--screenshots") next(cl.screenshots);
        else if (arg == "--exit-after") {
            next(value);
            char* end = nullptr;
            cl.exitAfterMs = std::strtoll(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || cl.exitAfterMs < 0) {
                std::fprintf(stderr, "quellon: --exit-after needs a number of milliseconds\n");
                cl.ok = false;
            }
        } else if (arg == "--help" || arg == "-h") {
            printUsage();
            std::exit(0);
        } else {
            std::fprintf(stderr, "quellon: unknown option %s\n", arg.c_str());
            cl.ok = false;
        }
    }
    return cl;
}

// SIGINT and SIGTERM are blocked and polled once per frame, so that they end the app through
// its exit event on the main loop, with both databases closed.
sigset_t terminationSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

bool terminationRequested(const sigset_t& set) {
    timespec zero{0, 0};
    return sigtimedwait(&set, nullptr, &zero) > 0;
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine cl = parse(argc, argv);
    if (!cl.ok) {
        printUsage();
        return 2;
    }
    sigset_t signals = terminationSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    if (!cl.script.empty() && !cl.options.headless) {
        std::fprintf(stderr, "quellon: --script runs headless; add --headless\n");
        return 2;
    }

    // Every database and download lives in these folders: without them nothing can work.
    std::string folderProblem;
    if (!quellon::FileSystem(cl.options.dirs).ensureWritableDirs(&folderProblem)) {
        std::fprintf(stderr, "quellon: %s\n", folderProblem.c_str());
        return 1;
    }

    quellon::App app(cl.options);
    app.start();
    app.onSystemEvent("applicationStart");

    if (!cl.script.empty()) {
        quellon::ScriptRunner runner(app.driver, cl.screenshots);
        quellon::ScriptResult result = runner.runFile(cl.script);
        if (!app.exited()) app.onSystemEvent("applicationExit");
        if (!result.ok) {
            std::fprintf(stderr, "%s", result.report.c_str());
            return 1;
        }
        std::printf("script passed: %d commands\n", result.commands);
        return 0;
    }

    if (!cl.options.headless) {
        quellon::Desktop desktop(app.display, app.clock(), app.native,
                                 {.systemEvent = [&](const std::string& type) { app.onSystemEvent(type); },
                                  .exited = [&] { return app.exited(); },
                                  .stopRequested = [&] {
                                      return terminationRequested(signals) ||
                                             (cl.exitAfterMs >= 0 && app.clock().nowMs() >= cl.exitAfterMs);
                                  }});
        std::string reason;
        if (!desktop.run(&reason)) {
            std::fprintf(stderr, "quellon: cannot open a window (%s); try --headless\n", reason.c_str());
            if (!app.exited()) app.onSystemEvent("applicationExit");
            return 1;
        }
        if (!app.exited()) app.onSystemEvent("applicationExit");
        return 0;
    }

    const auto frame = std::chrono::milliseconds(1000 / quellon::Clock::kFramesPerSecond);
    while (!app.exited()) {
        if (terminationRequested(signals)) break;
        if (cl.exitAfterMs >= 0 && app.clock().nowMs() >= cl.exitAfterMs) break;
        if (auto* virtualClock = app.virtualClock()) {
            virtualClock->advance(frame.count() + 1);
            if (cl.exitAfterMs < 0) std::this_thread::sleep_for(frame);
        } else {
            app.clock().runFrame();
            std::this_thread::sleep_for(frame);
        }
    }
    if (!app.exited()) app.onSystemEvent("applicationExit");
    return 0;
}
