#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include "DatabaseLockHolder.h"
#include "TestSupport.h"
#include "calculators/CalculatorDataController.h"
#include "platform/Database.h"
#include "records/AppConstant.h"
#include "update/FeedTestSupport.h"

namespace quellon {
namespace {

namespace fs = std::filesystem;

// Environment variables a child gets: a value, or nothing to remove the variable.
using Environment = std::vector<std::pair<std::string, std::optional<std::string>>>;

// Starts `args` (the program first) with no display to reach (unless `env` gives one), its
// output in `log` and its error output in `log` followed by ".err"; returns the child's pid.
pid_t spawnProgram(std::vector<std::string> args, const fs::path& log, const Environment& env = {}) {
    pid_t pid = fork();
    if (pid == 0) {
        FILE* out = std::freopen(log.c_str(), "w", stdout);
        FILE* err = std::freopen((log.string() + ".err").c_str(), "w", stderr);
        (void)out;
        (void)err;
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) unsetenv(name);
        for (const auto& [name, value] : env) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// Starts the app headless over `documents`, with its output in `log` (and its error output in
// `log` followed by ".err"); returns the child's pid. `temp` empty: a folder in `documents`.
pid_t startApp(const fs::path& documents, const fs::path& log, const std::vector<std::string>& extra,
               const fs::path& temp = {}) {
    std::vector<std::string> args = {(test::binaryDir() / "quellon").string(), "--headless",
                                     "--documents", documents.string(), "--temp",
                                     (temp.empty() ? documents / "tmp" : temp).string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return spawnProgram(std::move(args), log);
}

int waitFor(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

using test::slurp;

bool databasesAreClosedAndWhole(const fs::path& documents) {
    for (const char* name : {"product.db", "history.db"}) {
        if (fs::exists(documents / (std::string(name) + "-journal"))) return false;
        Database db;
        if (db.open((documents / name).string(), Database::OpenMode::ReadOnly) != Database::kOk || !db.isUsable())
            return false;
    }
    return true;
}

TEST(AppProcess, ExitAfterBuildsTheDatabasesAndEndsThroughTheExitEvent) {
    test::TempDir root;
    // A first start builds after 9.5 s of (virtual) start screen.
    pid_t pid = startApp(root / "docs", root / "out.txt", {"--exit-after", "12000"});
    EXPECT_EQ(waitFor(pid), 0);
    std::string out = slurp(root / "out.txt");
    EXPECT_NE(out.find("createTalbeProduct, result = 0"), std::string::npos);
    EXPECT_NE(out.find("onSystemEvent event.type: applicationExit"), std::string::npos);
    EXPECT_TRUE(fs::exists(root / "docs" / "init.txt"));
    EXPECT_TRUE(databasesAreClosedAndWhole(root / "docs"));
}

TEST(AppProcess, TerminationSignalsEndTheAppCleanly) {
    test::TempDir scripts;
    writeFile(scripts / "long.script", "wait 100\nwait 360000000\n");  // 100 virtual hours
    struct Case {
        int signal;
        std::vector<std::string> args;
        int status;  // a script cut off has not passed
    } cases[] = {{SIGTERM, {}, 0}, {SIGINT, {}, 0}, {SIGTERM, {"--script", (scripts / "long.script").string()}, 1},
                 {SIGINT, {"--script", (scripts / "long.script").string()}, 1}};
    for (const Case& c : cases) {
        test::TempDir root;
        pid_t pid = startApp(root / "docs", root / "out.txt", c.args);
        // Wait until the start has built the databases, then ask the app to end.
        // (The build takes seconds under the sanitizers on a busy machine: allow a minute.)
        for (int i = 0; i < 1200 && !fs::exists(root / "docs" / "init.txt"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        kill(pid, c.signal);
        EXPECT_EQ(waitFor(pid), c.status) << "signal " << c.signal << " " << c.args.size();
        EXPECT_NE(slurp(root / "out.txt").find("onSystemEvent event.type: applicationExit"), std::string::npos);
        EXPECT_TRUE(databasesAreClosedAndWhole(root / "docs"));
        if (!c.args.empty()) {
            EXPECT_NE(slurp(root / "out.txt.err").find("long.script:2: wait 360000000"), std::string::npos);
        }
    }
}

TEST(AppProcess, FoldersThatCannotBeUsedEndTheAppWithOneLineBeforeAnyDatabaseWork) {
    test::TempDir root;
    writeFile(root / "plain-file", "x");
    const fs::path foreign = test::foreignFolder(root);
    ASSERT_FALSE(foreign.empty());
    struct Case {
        const char* what;
        fs::path documents, temp;
        std::string line;
    } cases[] = {
        {"documents cannot be created", root / "plain-file" / "docs", root / "tmp",
         "quellon: the documents folder " + (root / "plain-file" / "docs").string() + " cannot be created"},
        {"temporary folder of another user", root / "docs", foreign,
         "quellon: the temporary folder " + foreign.string() + " belongs to another user"},
    };
    for (const Case& c : cases) {
        pid_t pid = startApp(c.documents, root / "out.txt", {"--exit-after", "500"}, c.temp);
        EXPECT_EQ(waitFor(pid), 1) << c.what;
        std::string err = slurp(root / "out.txt.err");
        EXPECT_EQ(err.rfind(c.line, 0), 0u) << c.what << ": " << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(slurp(root / "out.txt").find("createTalbe"), std::string::npos) << c.what;
        EXPECT_FALSE(fs::exists(root / "docs" / "product.db")) << c.what;
    }
}

TEST(AppProcess, AScriptWalksFromTheStartScreenThroughEveryMenuEntryBackToTheSelector) {
    test::TempDir root;
    const std::string refused = "http://127.0.0.1:9/";
    pid_t pid = startApp(root / "docs", root / "out.txt",
                         {"--server", refused, "--probe", refused, "--script",
                          (test::sourceDir() / "tests" / "scripts" / "shell-walk.script").string(), "--screenshots",
                          (root / "shots").string()});
    EXPECT_EQ(waitFor(pid), 0) << slurp(root / "out.txt.err");
    EXPECT_NE(slurp(root / "out.txt").find("script passed"), std::string::npos);
    for (const char* shot : {"start-screen-loading.png", "navigation-bar.png", "slide-menu.png"})
        EXPECT_TRUE(fs::exists(root / "shots" / shot)) << shot;
}

// Runs `program` with `args` as spawnProgram() does; returns its exit status.
int runProgram(const fs::path& program, const std::vector<std::string>& args, const fs::path& log) {
    std::vector<std::string> all = {program.string()};
    all.insert(all.end(), args.begin(), args.end());
    return waitFor(spawnProgram(std::move(all), log));
}

TEST(AppProcess, EveryProgramAnswersHelpVersionAndBadFlagsAlike) {
    test::TempDir root;
    struct Program {
        fs::path path;
        std::string name;
        std::vector<std::string> badNumber;  // a flag whose value must be a number
    } programs[] = {
        {test::binaryDir() / "quellon", "quellon", {"--exit-after", "1x"}},
        {test::binaryDir() / "quellon-feed-server", "quellon-feed-server", {"--port", "abc"}},
        {test::binaryDir() / "tools" / "quellon-catalogue" / "quellon-catalogue", "quellon-catalogue",
         {"--scale", "1x"}},
    };
    for (const Program& p : programs) {
        ASSERT_TRUE(fs::exists(p.path)) << p.path;
        const fs::path log = root / (p.name + ".txt");
        EXPECT_EQ(runProgram(p.path, {"--help"}, log), 0) << p.name;
        EXPECT_EQ(slurp(log).rfind("usage: " + p.name, 0), 0u) << p.name;
        EXPECT_EQ(slurp(log.string() + ".err"), "") << p.name;
        EXPECT_EQ(runProgram(p.path, {"--version"}, log), 0) << p.name;
        EXPECT_EQ(slurp(log), p.name + " " + HALMORA_APP_VERSION + "\n");

        struct Bad {
            std::vector<std::string> args;
            std::string line;
        } bads[] = {{p.badNumber, p.name + ": " + p.badNumber[0] + " " + p.badNumber[1] + ": not a whole number"},
                    {{"--bogus"}, p.name + ": unknown option --bogus"},
                    {{p.badNumber[0]}, p.name + ": " + p.badNumber[0] + " needs a value"}};
        for (const Bad& bad : bads) {
            EXPECT_EQ(runProgram(p.path, bad.args, log), 2) << p.name << " " << bad.line;
            const std::string err = slurp(log.string() + ".err");
            EXPECT_EQ(err.substr(0, err.find('\n')), bad.line);
            EXPECT_NE(err.find("usage: " + p.name), std::string::npos) << err;
            EXPECT_EQ(slurp(log), "") << p.name;
        }
    }
}

TEST(AppProcess, AnInstalledAppReadsTheResourcesBesideItUnlessToldOtherwise) {
    test::TempDir root;
    const fs::path prefix = root / "prefix";
    fs::create_directories(prefix / "bin");
    std::error_code linked;
    fs::create_hard_link(test::binaryDir() / "quellon", prefix / "bin" / "quellon", linked);
    if (linked) fs::copy_file(test::binaryDir() / "quellon", prefix / "bin" / "quellon");
    // Installed resources told apart by a table file they lack: the start names where it looked.
    const fs::path installed = test::emptyCatalogueResources(prefix / "share" / "quellon");
    fs::remove(installed / "update_url" / "Label.xml");
    const auto run = [&](const std::string& name, std::vector<std::string> extra) {
        std::vector<std::string> args = {(prefix / "bin" / "quellon").string(), "--headless", "--documents",
                                         (root / name).string(), "--temp", (root / name / "tmp").string(),
                                         "--exit-after", "12000"};
        args.insert(args.end(), extra.begin(), extra.end());
        EXPECT_EQ(waitFor(spawnProgram(args, root / (name + ".txt"))), 0) << name;
        return slurp(root / (name + ".txt"));
    };
    EXPECT_NE(run("beside", {}).find("the shipped file " + (installed / "update_url" / "Label.xml").string()),
              std::string::npos);
    EXPECT_FALSE(fs::exists(root / "beside" / "init.txt"));
    run("told", {"--resources", test::sourceResources().string()});
    EXPECT_TRUE(fs::exists(root / "told" / "init.txt"));
}

// The console lines always go to the log in the user's state folder; on standard output only in
// a headless run (scripts and CI read them there) unless --quiet, and in a window only with
// --verbose. The run before is kept once; a relative XDG setting is ignored.
TEST(AppProcess, ConsoleLinesGoToTheLogAlwaysAndToStandardOutputWhereTheyAreRead) {
    test::TempDir root;
    const std::string line = "onSystemEvent event.type: applicationStart";
    const fs::path state = root / "state", log = state / "quellon" / "console.log";
    // An offscreen window; the graphics libraries it loads keep memory that the leak check would
    // count as the app's (the window test checks the window's leaks with those kept loaded).
    const Environment window = {{"SDL_VIDEODRIVER", "offscreen"},
                                {"ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1"},
                                {"XDG_STATE_HOME", state.string()}};
    struct Case {
        std::string name;
        std::vector<std::string> args;
        Environment env;
        bool printed;
    } cases[] = {
        {"headless", {"--headless", "--exit-after", "12000"}, {{"XDG_STATE_HOME", state.string()}}, true},
        {"headless-quiet", {"--headless", "--quiet", "--exit-after", "2000"}, {{"XDG_STATE_HOME", state.string()}},
         false},
        {"window", {"--exit-after", "1500"}, window, false},
        {"window-verbose", {"--verbose", "--exit-after", "1500"}, window, true},
    };
    std::string previousLog, logBeforeThat;
    for (const Case& c : cases) {
        std::vector<std::string> args = {(test::binaryDir() / "quellon").string(), "--documents",
                                         (root / "docs").string(), "--temp", (root / "tmp").string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const fs::path out = root / (c.name + ".txt");
        ASSERT_EQ(waitFor(spawnProgram(args, out, c.env)), 0) << c.name << slurp(out.string() + ".err");
        EXPECT_EQ(slurp(out.string() + ".err"), "") << c.name;
        const std::string logged = slurp(log);
        EXPECT_NE(logged.find(line), std::string::npos) << c.name;
        EXPECT_EQ(slurp(out).find(line) != std::string::npos, c.printed) << c.name;
        if (c.printed && c.name == "headless") EXPECT_EQ(slurp(out), logged);  // the same lines
        if (!previousLog.empty()) EXPECT_EQ(slurp(log.string() + ".1"), previousLog) << c.name;
        if (!logBeforeThat.empty()) EXPECT_EQ(slurp(log.string() + ".2"), logBeforeThat) << c.name;
        logBeforeThat = previousLog;
        previousLog = logged;
    }
    EXPECT_FALSE(fs::exists(log.string() + ".3")) << "three runs are kept";

    // Relative settings are ignored: the folders are made under HOME, none where the app started.
    const fs::path home = root / "home";
    const std::string relative = "relative-" + std::to_string(getpid());
    const Environment env = {{"HOME", home.string()}, {"XDG_STATE_HOME", relative}, {"XDG_DATA_HOME", relative}};
    EXPECT_EQ(waitFor(spawnProgram({(test::binaryDir() / "quellon").string(), "--headless", "--quiet", "--temp",
                                    (root / "tmp").string(), "--exit-after", "12000"},
                                   root / "relative.txt", env)),
              0);
    EXPECT_NE(slurp(home / ".local" / "state" / "quellon" / "console.log").find(line), std::string::npos);
    EXPECT_TRUE(fs::exists(home / ".local" / "share" / "quellon" / "init.txt"));
    EXPECT_FALSE(fs::exists(fs::current_path() / relative));
}

// Each of these ends at once, before the app builds anything: with a line saying why.
TEST(AppProcess, AScriptThatCannotRunAndAWindowWithoutADisplayAreRefusedAtOnce) {
    test::TempDir root;
    writeFile(root / "key.script", "wait 100\nkey menu\n");
    writeFile(root / "shot.script", "screenshot start\n");
    const fs::path docs = root / "docs";
    const std::vector<std::string> folders = {"--documents", docs.string(), "--temp", (root / "tmp").string()};
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string says;
    } cases[] = {
        {{"--headless", "--script", (root / "key.script").string()}, 1, "key.script:2: key menu"},
        {{"--headless", "--script", (root / "shot.script").string()}, 1, "--screenshots DIR"},
        {{"--headless", "--script", (root / "absent.script").string()}, 1, "cannot read the script"},
        {{"--headless", "--screenshots", (root / "shots").string()}, 2, "--screenshots goes with --script"},
        {{"--exit-after", "500"}, 1, "there is no display"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = folders;
        args.insert(args.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(runProgram(test::binaryDir() / "quellon", args, root / "out.txt"), c.status) << c.says;
        const std::string err = slurp(root / "out.txt.err");
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_EQ(slurp(root / "out.txt").find("createTalbe"), std::string::npos) << c.says;
        EXPECT_FALSE(fs::exists(docs / "product.db")) << c.says;
    }
    EXPECT_NE(slurp(root / "out.txt.err").find("--headless"), std::string::npos);
}

}  // namespace
}  // namespace quellon

namespace quellon {
namespace {

// The platform named on the command line is the one the support form's address names; back
// from the contact screen the form is closed.
TEST(AppProcess, AScriptOpensTheSupportFormForThePlatformNamedOnTheCommandLine) {
    test::TempDir root;
    const std::string refused = "http://127.0.0.1:9";
    pid_t pid = startApp(root / "docs", root / "out.txt",
                         {"--server", refused, "--probe", refused + "/", "--platform", "Android", "--script",
                          (test::sourceDir() / "tests" / "scripts" / "about-history-walk.script").string()});
    EXPECT_EQ(waitFor(pid), 0) << slurp(root / "out.txt.err");
    const std::string out = slurp(root / "out.txt");
    EXPECT_NE(out.find("script passed"), std::string::npos);
    const std::string shown =
        "web pop-up: " + refused + "/web/AppForm/TechnicalSupport.aspx?model=QuellonforAndroid&firmware=1.1.0.100";
    const size_t first = out.find(shown);
    EXPECT_NE(first, std::string::npos) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    EXPECT_EQ(out.find("web pop-up:", first + shown.size()), std::string::npos);  // the second dump shows none
}

}  // namespace
}  // namespace quellon

namespace quellon {
namespace {

// The size and bytes of every file directly in `folder` (a folder shows as "<folder>").
std::map<std::string, std::string> folderFiles(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = entry.is_directory() ? "<folder>" : slurp(entry.path());
    return files;
}

// `quellon export ...` over the app's folders, its output in `log`; its exit status.
int runExport(const fs::path& documents, const fs::path& temp, std::vector<std::string> args, const fs::path& log) {
    args.insert(args.begin(), {(test::binaryDir() / "quellon").string(), "--documents", documents.string(), "--temp",
                               temp.string(), "export"});
    return waitFor(spawnProgram(std::move(args), log));
}

// A documents folder with the shipped catalogue and one saved result of each calculator, named
// after it; the names the history lists show.
std::vector<std::string> saveOneResultEach(const fs::path& documents) {
    Directories dirs{test::sourceResources(), documents, documents / "tmp"};
    App app(AppOptions::forTest(dirs));
    EXPECT_TRUE(app.DBController->initDB());
    CalculatorDataController& calc = *app.CalculatorDataController;
    calc.BandwidthAndStorageData.Model = {"Saved bandwidth", "HB-1101"};
    calc.PowerData.Model = {"Saved power", "HB-1101"};
    calc.LensData.Model = {"Saved lens", "HB-1101"};
    calc.SystemSelectorData.Model = {"Saved system", "HB-1101"};
    for (int kind : {HISTORY_BANDWIDTH_AND_STORAGE, HISTORY_POWER, HISTORY_LENS, HISTORY_SYSTEM_SELECTOR}) {
        calc.calculateUserData(kind);
        EXPECT_EQ(calc.saveCurrentRecord(kind), std::optional<int>(0));
    }
    app.onSystemEvent("applicationExit");
    return {"Saved bandwidth", "Saved power", "Saved lens", "Saved system"};
}

// The sample feed with its last table file 8 s late, so that an update stays in its downloads
// while other programs start, and a script that takes the update to "Update Complete!".
struct SlowUpdate {
    explicit SlowUpdate(const fs::path& root)
        : server(test::sourceDir() / "tools" / "quellon-feed-server" / "sample-feed", lastTableLate(),
                 root / "support.db"),
          script(root / "update.script") {
        writeFile(script, "wait 20000\nexpect \"Selector\"\nexpect-alert \"New database available, download it now?\"\n"
                          "answer YES\nwait 120000\nexpect-alert \"Update Complete!\"\nanswer OK\n");
    }
    static feed::Options lastTableLate() {
        feed::Options faults;
        faults.delayMs["SystemSelector.xml"] = 8000;  // the last table file: the import waits for it
        return faults;
    }
    std::vector<std::string> args() {
        return {"--server", server.baseUrl(), "--probe", server.baseUrl() + feed::kSupportFormPath, "--script",
                script.string()};
    }
    static constexpr const char* kLateFile = "SystemSelector.xml";

    test::FeedServerFixture server;
    fs::path script;
};

// Waits until `found` gives a path that exists (the late file's part file once the update is
// downloading it); that path, or nothing after 90 s.
template <class Find>
std::optional<fs::path> waitForFile(Find found) {
    for (int i = 0; i < 1800; ++i) {
        if (std::optional<fs::path> path = found(); path && fs::exists(*path)) return path;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::nullopt;
}

// A second copy of the app and two exports while the first copy downloads an update: the copy
// is refused with one line, the exports read the backup, and nothing of the first copy's is
// touched: its catalogue, history, backup and part file stay, and its update completes.
TEST(AppProcess, WhileAnUpdateRunsASecondStartIsRefusedAndExportsChangeNothing) {
    test::TempDir root;
    SlowUpdate update(root.path());
    const fs::path docs = root / "docs", temp = root / "tmp";
    saveOneResultEach(docs);
    pid_t first = startApp(docs, root / "first.txt", update.args(), temp);
    const fs::path part = temp / FileSystem::partFileName(SlowUpdate::kLateFile);
    ASSERT_TRUE(waitForFile([&] { return std::optional(part); })) << slurp(root / "first.txt.err");
    ASSERT_TRUE(fs::exists(docs / "copyproduct.db"));
    const auto before = folderFiles(docs);

    EXPECT_EQ(waitFor(startApp(docs, root / "second.txt", {"--exit-after", "12000"}, temp)), 1);
    EXPECT_EQ(slurp(root / "second.txt.err"),
              "quellon: Quellon is already running on the documents folder " + docs.string() +
                  "; this copy ends and changes nothing there\n");
    EXPECT_EQ(slurp(root / "second.txt").substr(0, 200), "") << "the second copy started";
    EXPECT_EQ(runExport(docs, temp, {"history", "--format", "csv", "--out", "-"}, root / "history.csv"), 0)
        << slurp(root / "history.csv.err");
    EXPECT_EQ(runExport(docs, temp, {"sheet", "HB-1101", "--format", "csv", "--out", "-"}, root / "sheet.csv"), 0)
        << slurp(root / "sheet.csv.err");
    EXPECT_NE(slurp(root / "history.csv").find("Saved power"), std::string::npos);
    EXPECT_NE(slurp(root / "sheet.csv").find("HB-1101"), std::string::npos);

    ASSERT_TRUE(fs::exists(part)) << "the download ended before the test was done: nothing was shown";
    EXPECT_TRUE(folderFiles(docs) == before) << "the documents folder changed";
    EXPECT_EQ(waitFor(first), 0) << slurp(root / "first.txt.err");
    EXPECT_FALSE(fs::exists(docs / "copyproduct.db"));
    // The folder is free again once the first copy has ended.
    EXPECT_EQ(waitFor(startApp(docs, root / "third.txt", {"--exit-after", "3000"}, temp)), 0)
        << slurp(root / "third.txt.err");
}

// Two apps on two documents folders with the default temporary folder: the second one's start
// removes what a killed run on its own folder left, and nothing of the first one's, whose update
// is downloading: its part file stays and its update completes. An export on the second folder
// leaves it too.
TEST(AppProcess, AnAppOnAnotherDocumentsFolderLeavesTheRunningUpdatesDownloadsAlone) {
    test::TempDir root;
    SlowUpdate update(root.path());
    fs::create_directories(root / "run");
    fs::permissions(root / "run", fs::perms::owner_all, fs::perm_options::replace);
    const Environment env = {{"XDG_RUNTIME_DIR", (root / "run").string()}, {"XDG_STATE_HOME", (root / "state").string()}};
    const fs::path docsA = root / "a", docsB = root / "b";
    saveOneResultEach(docsA);
    saveOneResultEach(docsB);
    auto app = [&](const fs::path& docs, std::vector<std::string> args, const fs::path& log) {
        args.insert(args.begin(), {(test::binaryDir() / "quellon").string(), "--headless", "--documents", docs.string()});
        return spawnProgram(std::move(args), log, env);
    };
    // What a killed run on the second folder left in its own temporary folder.
    const fs::path leftOver = root / "run" / "quellon" / Directories::temporaryName(docsB) / ".Product.xml.download";
    fs::create_directories(leftOver.parent_path());
    writeFile(leftOver, "part");

    pid_t first = app(docsA, update.args(), root / "first.txt");
    const std::string lateName = FileSystem::partFileName(SlowUpdate::kLateFile);
    const std::optional<fs::path> part = waitForFile([&]() -> std::optional<fs::path> {
        std::error_code ec;
        for (fs::recursive_directory_iterator it(root / "run", ec), end; !ec && it != end; it.increment(ec))
            if (it->path().filename() == lateName) return it->path();
        return std::nullopt;
    });
    ASSERT_TRUE(part) << slurp(root / "first.txt.err");

    const std::string refused = "http://127.0.0.1:9";
    EXPECT_EQ(waitFor(app(docsB, {"--server", refused, "--probe", refused + "/", "--exit-after", "3000"},
                          root / "second.txt")),
              0)
        << slurp(root / "second.txt.err");
    EXPECT_FALSE(fs::exists(leftOver));
    EXPECT_NE(slurp(root / "second.txt").find("removed " + leftOver.string() + ", left unfinished by an earlier run"),
              std::string::npos);
    EXPECT_EQ(waitFor(app(docsB, {"export", "history", "--format", "csv", "--out", "-"}, root / "history.csv")), 0)
        << slurp(root / "history.csv.err");
    EXPECT_NE(slurp(root / "history.csv").find("Saved power"), std::string::npos);

    ASSERT_TRUE(fs::exists(*part)) << "the download ended before the test was done, or was removed";
    EXPECT_EQ(waitFor(first), 0) << slurp(root / "first.txt.err");
    EXPECT_FALSE(fs::exists(docsA / "copyproduct.db"));
}

// Another program holds a database locked for 3 s as the app starts: the app waits for it, and
// every saved result shows in Viewing History; nothing is moved aside or rebuilt.
TEST(AppProcess, ADatabaseLockedAtStartIsWaitedForAndEverySavedResultShows) {
    const char* menu[] = {"Bandwidth & Storage", "Power", "Lens", "System Selector"};
    for (const char* file : {"history.db", "product.db"}) {
        SCOPED_TRACE(file);
        test::TempDir root;
        const fs::path docs = root / "docs";
        const std::vector<std::string> names = saveOneResultEach(docs);
        std::string script = "wait 15000\nexpect \"Selector\"\ntap 40 56\nwait 300\ntap \"Viewing History\"\nwait 800\n";
        for (size_t i = 0; i < names.size(); ++i)
            script += std::string("tap \"") + menu[i] + "\"\nwait 800\nexpect \"" + names[i] + "\"\nkey back\nwait 800\n";
        writeFile(root / "history.script", script);
        const std::string history = slurp(docs / "history.db"), product = slurp(docs / "product.db");

        test::DatabaseLockHolder holder(docs / file, 3000);
        ASSERT_TRUE(holder.held());
        const std::string refused = "http://127.0.0.1:9";
        pid_t app = startApp(docs, root / "out.txt",
                             {"--server", refused, "--probe", refused + "/", "--script",
                              (root / "history.script").string()});
        EXPECT_EQ(waitFor(app), 0) << slurp(root / "out.txt.err");
        EXPECT_TRUE(holder.release());
        EXPECT_TRUE(slurp(docs / "history.db") == history) << "the history was moved or changed";
        EXPECT_TRUE(slurp(docs / "product.db") == product) << "the catalogue was rebuilt or changed";
        for (const auto& entry : fs::directory_iterator(docs))
            EXPECT_EQ(entry.path().filename().string().find("-unreadable-"), std::string::npos) << entry.path();
    }
}

// A history.db that cannot be read whole: no database at all; one whose header reads and whose
// table page is so damaged that SQLite's quick check itself fails; and one whose only damage is
// in the cells of a table page the start never reads, which the quick check answers with rows
// that name it (and its status OK). The app keeps each under a new name, says so on screen
// naming that file, and starts a new history.
TEST(AppProcess, ADamagedHistoryIsKeptAsideWithAnAlertNamingTheKeptFile) {
    // A database of one table over several pages; argv[2] bytes of 'x' written at argv[3].
    const char* damageATablePage =
        "import sqlite3, sys\n"
        "c = sqlite3.connect(sys.argv[1])\n"
        "c.execute('PRAGMA page_size = 4096')\n"
        "c.execute('CREATE TABLE Filler (x TEXT)')\n"
        "c.executemany('INSERT INTO Filler VALUES (?)', [('y' * 500,) for _ in range(100)])\n"
        "c.commit()\n"
        "c.close()\n"
        "with open(sys.argv[1], 'r+b') as f:\n"
        "    f.seek(int(sys.argv[3]))\n"
        "    f.write(b'\\xff' * int(sys.argv[2]))\n";
    struct Case {
        const char* what;
        int damagedBytes;  // 0: a file of garbage
        int at;
    } cases[] = {
        {"a file of garbage", 0, 0},
        {"a database whose table page is garbage", 4096, 4096 * 3},
        {"a database whose only damage is in a table page's cells", 100, 4096 * 3 + 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir root;
        const fs::path docs = root / "docs";
        fs::create_directories(docs);
        if (c.damagedBytes > 0)
            ASSERT_EQ(test::runProgram({"/usr/bin/python3", "-c", damageATablePage, (docs / "history.db").string(),
                                        std::to_string(c.damagedBytes), std::to_string(c.at)},
                                       root / "python.log"),
                      0);
        else writeFile(docs / "history.db", std::string(4096, 'x'));
        const std::string before = slurp(docs / "history.db");
        writeFile(root / "start.script",
                  "wait 15000\nexpect-alert \"history.db could not be read. It was kept as history-unreadable-\"\n"
                  "dump\nanswer OK\nexpect \"Selector\"\n");
        const std::string refused = "http://127.0.0.1:9";
        EXPECT_EQ(waitFor(startApp(docs, root / "out.txt",
                                   {"--server", refused, "--probe", refused + "/", "--script",
                                    (root / "start.script").string()})),
                  0)
            << slurp(root / "out.txt.err") << slurp(root / "out.txt");
        std::vector<fs::path> kept;
        for (const auto& entry : fs::directory_iterator(docs))
            if (entry.path().filename().string().rfind("history-unreadable-", 0) == 0) kept.push_back(entry.path());
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(slurp(kept[0]), before);
        EXPECT_NE(slurp(root / "out.txt").find("It was kept as " + kept[0].filename().string()), std::string::npos);
        EXPECT_TRUE(databasesAreClosedAndWhole(docs));
    }
}

}  // namespace
}  // namespace quellon
