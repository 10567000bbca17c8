#pragma once
// Shared test helpers: fresh folders per test and Apps built over them.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/DataBaseController.h"
#include "app/App.h"

extern char** environ;

namespace quellon::test {

// A temporary folder removed at the end of the test.
class TempDir {
public:
    TempDir() {
        static std::atomic<int> counter{0};
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("quellon-") + (info ? info->name() : "test") + "-" +
                           std::to_string(::getpid()) + "-" + std::to_string(counter++);
        for (char& c : name)
            if (c == '/') c = '_';
        path_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// The checkout and its build folder.
std::filesystem::path sourceDir();
std::filesystem::path binaryDir();

// The project's resource folder (table files, pictures, sound, font).
inline std::filesystem::path sourceResources() { return sourceDir() / "resources"; }

// Documents and temporary folders inside `root`; resources from `resources`.
inline Directories testDirectories(const std::filesystem::path& root,
                                   const std::filesystem::path& resources = sourceResources()) {
    Directories dirs;
    dirs.resource = resources;
    dirs.documents = root / "documents";
    dirs.temporary = root / "tmp";
    return dirs;
}

// Sets (or with nothing, unsets) an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// A folder of another user: made in `root` and given away when the tests run as root, otherwise
// the root folder, which is root's. Empty when it cannot be had.
inline std::filesystem::path foreignFolder(const TempDir& root) {
    if (::geteuid() != 0) return "/";
    std::filesystem::path folder = root / "foreign";
    std::filesystem::create_directories(folder);
    if (::chown(folder.c_str(), 65534, 65534) != 0) return {};
    return folder;
}

// Whether a console line of `app` starts with `start`.
inline bool printedLineStarting(const App& app, std::string_view start) {
    for (const std::string& line : app.console.lines())
        if (line.starts_with(start)) return true;
    return false;
}

// Makes `resources` a resource folder whose shipped catalogue has every table file, each without
// rows, and a version file: the catalogue builds, and a test inserts the rows it needs.
inline std::filesystem::path emptyCatalogueResources(const std::filesystem::path& resources) {
    std::filesystem::create_directories(resources / "update_url");
    for (const char* file : DataBaseController::updateFileList())
        writeFile(resources / "update_url" / file, "<?xml version=\"1.0\"?>\n<Table></Table>\n");
    writeFile(resources / "update_url" / "version.xml",
              "<Version><Info><appVersion>1.1.0.100</appVersion><databaseVersion>1.0.0.0</databaseVersion>"
              "<releaseDate>2026-01-01</releaseDate></Info></Version>\n");
    return resources;
}

// A headless, quiet App over fresh folders.
// A full-screen rectangle that counts the touches and taps reaching it: put it beneath what
// must take them all (a pop-up, an alert) and expect both counts to stay 0.
struct TouchProbe {
    int touches = 0, taps = 0;
    std::shared_ptr<Rect> rect;
};
inline std::shared_ptr<TouchProbe> touchProbe(Display& display) {
    auto probe = std::make_shared<TouchProbe>();
    probe->rect = display.newRect(Display::kContentWidth, Display::kContentHeight);
    probe->rect->setReferencePoint(ReferencePoint::TopLeft);
    TouchProbe* raw = probe.get();
    probe->rect->setTouchHandler([raw](const TouchEvent&) { return ++raw->touches, true; });
    probe->rect->setTapHandler([raw](const TouchEvent&) { return ++raw->taps, true; });
    return probe;
}

inline std::unique_ptr<App> makeApp(const TempDir& root,
                                    const std::filesystem::path& resources = sourceResources()) {
    return std::make_unique<App>(AppOptions::forTest(testDirectories(root.path(), resources)));
}

// The whole file, byte for byte; empty when it cannot be read.
inline std::string slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs `args` (the program's path first) with `extraEnv` ("NAME=value") added to this process's
// environment, its output and error output into `log`, and waits for it: its exit status, or -1
// when it could not be started or did not end normally. `peakKib`, when given, gets the most
// memory the program held at once (its peak resident set, in KiB). The kernel counts into a
// program's peak what its parent held when it was started, so that program is started by a
// small Python process, which reports the peak into a file.
inline int runProgram(const std::vector<std::string>& args, const std::filesystem::path& log,
                      const std::vector<std::string>& extraEnv = {}, long* peakKib = nullptr) {
    std::vector<std::string> strings = args;
    const std::filesystem::path peakFile = log.string() + ".peak";
    if (peakKib) {
        const char* starter =
            "import os, sys\n"
            "pid = os.fork()\n"
            "if pid == 0:\n"
            "    os.execv(sys.argv[2], sys.argv[2:])\n"
            "_, status, usage = os.wait4(pid, 0)\n"
            "open(sys.argv[1], 'w').write(str(usage.ru_maxrss))\n"
            "sys.exit(os.waitstatus_to_exitcode(status))\n";
        strings.insert(strings.begin(), {"/usr/bin/python3", "-c", starter, peakFile.string()});
    }
    std::vector<char*> argv;
    for (std::string& a : strings) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = extraEnv;
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    for (char** e = environ; *e; ++e) envp.push_back(*e);
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    int result = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        if (WIFEXITED(status)) result = WEXITSTATUS(status);
    }
    if (peakKib) {
        std::ifstream peak(peakFile);
        *peakKib = -1;
        peak >> *peakKib;
    }
    posix_spawn_file_actions_destroy(&actions);
    return result;
}

// What the program `args` writes on its output and error output, through `log`; a program that
// cannot run or ends with another status than 0 fails the test.
inline std::string programOutput(const std::vector<std::string>& args, const std::filesystem::path& log) {
    EXPECT_EQ(runProgram(args, log), 0) << slurp(log);
    return slurp(log);
}

// A PDF's text as poppler's pdftotext reads it, in UTF-8, a form feed after each page.
inline std::string pdfText(const std::filesystem::path& pdf, const std::filesystem::path& log) {
    return programOutput({"/usr/bin/pdftotext", "-enc", "UTF-8", pdf.string(), "-"}, log);
}

// One App over the shipped catalogue, built once for a whole suite of read-only tests.
class ShippedCatalogueSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root_ = std::make_unique<TempDir>();
        app_ = makeApp(*root_);
        ASSERT_TRUE(app_->DBController->initDB());
    }
    static void TearDownTestSuite() {
        app_.reset();
        root_.reset();
    }
    static App& app() { return *app_; }

private:
    static inline std::unique_ptr<TempDir> root_;
    static inline std::unique_ptr<App> app_;
};

}  // namespace quellon::test
