// quellon: the application. A window by default; --headless runs the same App offscreen on a
// virtual clock, for scripts and tests.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <thread>

#include "app/ExportCommand.h"
#include "app/ImportCommand.h"
#include "app/SubCommand.h"
#include "platform/Desktop.h"
#include "platform/FlagReader.h"
#include "platform/Files.h"
#include "platform/FolderLock.h"
#include "platform/InstanceChannel.h"
#include "platform/ScriptRunner.h"
#include "app/App.h"
#include "projects/ProjectDataController.h"
#include "projects/ProjectFileOpener.h"
#include "projects/ProjectListViewController.h"
#include "shell/ScreenContext.h"
#include "update/UpdateDataController.h"

namespace {

struct CommandLine {
    quellon::AppOptions options;
    long long exitAfterMs = -1;
    std::string script;       // --script FILE: run it headless, then exit with its outcome
    std::string screenshots;  // --screenshots DIR: where the script's screenshots go
    std::string windowStateFile;  // the window's place and size, for the next start
    std::optional<int> exitStatus;  // set when the program ends before the app starts
    std::filesystem::path projectFile;  // a project file to offer (what a double-click hands over)
};

// The usage --help prints: the app's options, every export and import form from the tables
// their parsers read, the documents folder's files and the one-copy rule.
std::string usage() {
    std::string text =
        "usage: quellon [--headless] [--verbose | --quiet] [--resources DIR] [--documents DIR] [--temp DIR]\n"
        "               [--exit-after MS] [--server URL] [--probe URL] [--store-url URL]\n"
        "               [--ca-file FILE] [--platform NAME] [--script FILE [--screenshots DIR]] [PROJECT-FILE]\n";
    text += quellon::usageLines(quellon::exportForms(), false) + quellon::usageLines(quellon::importForms(), false);
    text += "       quellon --help | --version\n";
    text += quellon::exportOptionsUsage() + quellon::importOptionsUsage();
    text +=
        "The documents folder (--documents; default $XDG_DATA_HOME/quellon, else ~/.local/share/quellon):\n"
        "  product.db     the catalogue, built from the shipped tables (init.txt once it is built,\n"
        "                 copyproduct.db its backup while an update runs)\n"
        "  history.db     the saved results\n"
        "  projects.db    the projects and their site plans (plans/: the plans' pictures)\n"
        "  prices.db      the price list quotes are priced from\n"
        "  settings.txt   the units and the density levels' edition\n"
        "  MODEL.*        the products' pictures that updates fetched\n"
        "  .quellon.lock  the lock the app holds, shared by export and import\n"
        "Reports, quotes and project files made in the app go to the Quellon folder of the desktop's\n"
        "documents folder (XDG_DOCUMENTS_DIR, else ~/Documents).\n"
        "One copy of the app runs on a documents folder at a time: a second one brings the running\n"
        "window to the front, or says why and ends with status 1. export and import work beside it:\n"
        "export changes nothing, import adds its project to projects.db.\n";
    return text;
}

CommandLine parse(int argc, char** argv) {
    CommandLine cl;
    quellon::FlagReader flags("quellon", usage(), argc, argv);
    auto text = [&](auto& out) {
        if (auto value = flags.value()) out = *value;
    };
    bool verbose = false, quiet = false;
    while (auto flag = flags.next()) {
        if (*flag == "--headless") cl.options.headless = true;
        else if (*flag == "--verbose") verbose = true;
        else if (*flag == "--quiet") quiet = true;
        else if (*flag == "--resources") text(cl.options.dirs.resource);
        else if (*flag == "--documents") text(cl.options.dirs.documents);
        else if (*flag == "--temp") {
            if (auto value = flags.value()) cl.options.dirs.giveTemporary(*value);
        }
        else if (*flag == "--server") text(cl.options.serverUrl);
        else if (*flag == "--probe") text(cl.options.probeUrl);
        else if (*flag == "--store-url") text(cl.options.storeUrl);
        else if (*flag == "--ca-file") text(cl.options.caFile);
        else if (*flag == "--platform") text(cl.options.platform);
        else if (*flag == "--script") text(cl.script);
        else if (*flag == "--screenshots") text(cl.screenshots);
        else if (!flag->empty() && flag->front() != '-' && cl.projectFile.empty()) cl.projectFile = *flag;
        else if (*flag == "--exit-after") {
            if (auto ms = flags.number(0, std::numeric_limits<long long>::max())) cl.exitAfterMs = *ms;
        } else flags.unknown();
    }
    if (!flags.status()) {
        if (!cl.script.empty() && !cl.options.headless) flags.fail("--script runs headless; add --headless");
        else if (!cl.screenshots.empty() && cl.script.empty()) flags.fail("--screenshots goes with --script FILE");
        else if (verbose && quiet) flags.fail("--verbose and --quiet contradict each other");
    }
    cl.exitStatus = flags.status();
    cl.options.dirs.followDocuments();
    // The console lines always go to the log; on standard output only where they are read
    // (headless runs, for scripts and CI) unless --quiet, and in a window only with --verbose.
    cl.options.echoConsole = cl.options.headless ? !quiet : verbose;
    cl.options.consoleLog = quellon::Directories::defaultState() / "console.log";
    cl.windowStateFile = (quellon::Directories::defaultState() / "window.txt").string();
    return cl;
}

// A project file the program was started with (what the desktop hands it for a double-clicked
// one): offered once the selector shows, when the catalogue is there to compute its figures.
void offerAtStart(quellon::App& app, const std::filesystem::path& file) {
    if (file.empty()) return;
    app.whenStarted = [&app, file] {
        quellon::ProjectFileOpener(*app.ProjectDataController, app.native, app.console,
                                   [&app](long long id, const std::string& name) {
                                       quellon::openProjectScreen(app.screenContext(), *app.ProjectDataController, id,
                                                                  name);
                                   })
            .offer(file);
    };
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

// Checks the script before anything else is done, so that a script that cannot run says so at
// once; it is read line by line, never held whole, and then read again from its start as it
// runs. Nothing when it can run; else the exit status.
std::optional<int> openScript(const CommandLine& cl, std::ifstream& script) {
    std::error_code ec;
    if (std::filesystem::is_directory(cl.script, ec)) {
        std::fprintf(stderr, "quellon: cannot read the script %s: is a directory, not a file\n", cl.script.c_str());
        return 1;
    }
    script.open(cl.script, std::ios::binary);
    if (!script) {
        std::fprintf(stderr, "quellon: cannot read the script %s: %s\n", cl.script.c_str(), std::strerror(errno));
        return 1;
    }
    quellon::ScriptResult checked = quellon::ScriptRunner::check(script, cl.script, cl.screenshots);
    if (!checked.ok) {
        std::fprintf(stderr, "%s", checked.report.c_str());
        return 1;
    }
    script.clear();
    if (!script.seekg(0)) {
        std::fprintf(stderr, "quellon: the script %s must be a file: it is read twice, to check it and to run it\n",
                     cl.script.c_str());
        return 1;
    }
    return std::nullopt;
}

// Starts the app, runs the script and ends the app; a termination signal stops the script.
// Returns the exit status.
int runScript(const CommandLine& cl, std::istream& script, const sigset_t& signals) {
    quellon::App app(cl.options);
    offerAtStart(app, cl.projectFile);
    quellon::ScriptRunner runner(app.driver, cl.screenshots);
    app.driver.setStopCheck([&signals] { return terminationRequested(signals); });
    app.start();
    app.onSystemEvent("applicationStart");
    quellon::ScriptResult result = runner.run(script, cl.script);
    if (!app.exited()) app.onSystemEvent("applicationExit");
    if (!result.ok) {
        std::fprintf(stderr, "%s", result.report.c_str());
        return 1;
    }
    std::printf("script passed: %d commands\n", result.commands);
    return 0;
}

// How long a starting app waits for `quellon export` runs that read the folder.
constexpr int kWaitForReadersMs = 10000;

// Ends a start that cannot go on: the reason on stderr, and for a window in a message box as
// well, since whoever started it sees no stderr. Scripts and headless runs only have stderr.
int endTheStart(const CommandLine& cl, const std::string& reason) {
    std::fprintf(stderr, "quellon: %s\n", reason.c_str());
    if (!cl.options.headless && cl.script.empty()) quellon::Desktop::showMessage("Quellon", reason);
    return 1;
}

// A second copy started for a window asks the running one to come to the front; when that
// cannot be done it ends with the reason.
int refuseSecondCopy(const CommandLine& cl, const std::string& reason) {
    const std::filesystem::path& documents = cl.options.dirs.documents;
    const bool windowed = !cl.options.headless && cl.script.empty();
    if (windowed) {
        if (auto socket = quellon::InstanceChannel::socketPath(documents); socket && quellon::InstanceChannel::askToRaise(*socket)) {
            std::fprintf(stderr, "quellon: Quellon is already running on the documents folder %s; its window was "
                         "brought to the front\n", documents.c_str());
            return 0;
        }
    }
    return endTheStart(cl, reason);
}

// Locks the documents folder for this app; `refused` is set to the exit status when another
// app runs on it or exports still read it.
quellon::FolderLock lockDocuments(const CommandLine& cl, std::optional<int>& refused) {
    using Outcome = quellon::FolderLock::Outcome;
    const std::filesystem::path& documents = cl.options.dirs.documents;
    quellon::FolderLock lock = quellon::FolderLock::forApp(documents, kWaitForReadersMs);
    if (lock.outcome() == Outcome::AnotherApp) {
        refused = refuseSecondCopy(cl, "Quellon is already running on the documents folder " + documents.string() +
                                           "; this copy ends and changes nothing there");
    } else if (lock.outcome() == Outcome::ReadersStayed) {
        refused = endTheStart(cl, "quellon export is still reading the documents folder " + documents.string() +
                                      "; start the app again when it has finished");
    } else if (lock.outcome() == Outcome::Refused) {
        refused = endTheStart(cl, "the documents folder " + documents.string() + " cannot be locked: " +
                                      lock.problem() + "; this copy ends and changes nothing there");
    } else if (lock.outcome() == Outcome::Unlocked) {
        std::fprintf(stderr, "quellon: the documents folder cannot be locked (%s); a second copy of the app on it "
                     "would not be noticed\n", lock.problem().c_str());
    }
    return lock;
}

}  // namespace

int main(int argc, char** argv) {
    if (auto status = quellon::runExportCommand(argc, argv)) return *status;  // before any start-up
    if (auto status = quellon::runImportCommand(argc, argv)) return *status;
    CommandLine cl = parse(argc, argv);
    if (cl.exitStatus) return *cl.exitStatus;
    std::ifstream script;
    if (!cl.script.empty())
        if (auto status = openScript(cl, script)) return *status;
    sigset_t signals = terminationSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    // Every database and download lives in these folders: without them nothing can work.
    std::string folderProblem;
    if (!quellon::FileSystem(cl.options.dirs).ensureWritableDirs(&folderProblem)) {
        std::fprintf(stderr, "quellon: %s\n", folderProblem.c_str());
        return 1;
    }
    // One app per documents folder, from here to the exit: a second copy would restore the
    // first one's backup and delete its downloads.
    std::optional<int> refused;
    quellon::FolderLock folderLock = lockDocuments(cl, refused);
    if (refused) return *refused;
    if (!cl.script.empty()) return runScript(cl, script, signals);
    std::string noDisplay;
    if (!cl.options.headless && !quellon::Desktop::hasDisplay(&noDisplay)) {
        std::fprintf(stderr,
                     "quellon: there is no display to open a window on (%s); to run without one, add --headless"
                     " (with --exit-after MS or --script FILE)\n",
                     noDisplay.c_str());
        return 1;
    }

    quellon::App app(cl.options);
    offerAtStart(app, cl.projectFile);
    app.start();
    app.onSystemEvent("applicationStart");

    if (!cl.options.headless) {
        // A second copy started on this folder asks the window to come to the front.
        quellon::InstanceChannel channel = quellon::InstanceChannel::listen(
            quellon::InstanceChannel::socketPath(cl.options.dirs.documents).value_or(""));
        if (!channel.listening())
            app.console.print("a second copy cannot bring this window to the front: " + channel.problem());
        quellon::Desktop desktop(app.display, app.clock(), app.native,
                                 {.systemEvent = [&](const std::string& type) { app.onSystemEvent(type); },
                                  .exited = [&] { return app.exited(); },
                                  .stopRequested = [&] {
                                      return terminationRequested(signals) ||
                                             (cl.exitAfterMs >= 0 && app.clock().nowMs() >= cl.exitAfterMs);
                                  },
                                  .raiseRequested = [&] { return channel.takeRaiseRequest(); },
                                  .windowStateFile = cl.windowStateFile,
                                  .iconFile = app.files.path("image/common/app-icon.png", quellon::BaseDir::Resource).string()});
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
