#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/Database.h"
#include "TestSupport.h"

namespace quellon {
namespace {

namespace fs = std::filesystem;

// Starts the app headless over `documents`, with its output in `log` (and its error output in
// `log` followed by ".err"); returns the child's pid. `temp` empty: a folder in `documents`.
pid_t startApp(const fs::path& documents, const fs::path& log, const std::vector<std::string>& extra,
               const fs::path& temp = {}) {
    std::vector<std::string> args = {(test::binaryDir() / "quellon").string(), "--headless",
                                     "--documents", documents.string(), "--temp",
                                     (temp.empty() ? documents / "tmp" : temp).string()};
    args.insert(args.end(), extra.begin(), extra.end());
    pid_t pid = fork();
    if (pid == 0) {
        FILE* out = std::freopen(log.c_str(), "w", stdout);
        FILE* err = std::freopen((log.string() + ".err").c_str(), "w", stderr);
        (void)out;
        (void)err;
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

int waitFor(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string slurp(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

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
    for (int signal : {SIGTERM, SIGINT}) {
        test::TempDir root;
        pid_t pid = startApp(root / "docs", root / "out.txt", {});
        // Wait until the start has built the databases, then ask the app to end.
        for (int i = 0; i < 200 && !fs::exists(root / "docs" / "init.txt"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        kill(pid, signal);
        EXPECT_EQ(waitFor(pid), 0) << "signal " << signal;
        EXPECT_NE(slurp(root / "out.txt").find("onSystemEvent event.type: applicationExit"), std::string::npos);
        EXPECT_TRUE(databasesAreClosedAndWhole(root / "docs"));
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

TEST(AppProcess, BadOptionsAreRefusedWithUsage) {
    test::TempDir root;
    pid_t pid = startApp(root / "docs", root / "out.txt", {"--exit-after", "soon"});
    EXPECT_EQ(waitFor(pid), 2);
    EXPECT_NE(slurp(root / "out.txt").find("usage: quellon"), std::string::npos);
}

}  // namespace
}  // namespace quellon
