#pragma once
// Shared by the benchmarks: a headless, quiet App over scratch folders of this benchmark
// process, peak memory measured in a fresh process, and generated catalogues.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/Renderer.h"
#include "app/App.h"

namespace quellon::bench {

inline std::unique_ptr<App> makeScratchApp(const std::string& benchName) {
    static const std::filesystem::path dir = [&] {
        auto path = std::filesystem::temp_directory_path() /
                    ("quellon-bench-" + benchName + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    Directories dirs = Directories::defaults();
    dirs.documents = dir / "documents";
    dirs.giveTemporary(dir / "tmp");
    return std::make_unique<App>(AppOptions::forTest(dirs));
}

// Milliseconds on the steady clock.
inline double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Shows a new screen as the menu does and draws its first frame; milliseconds.
inline double showAndDrawMs(App& app, Renderer& renderer, const std::string& scene) {
    const double start = nowMs();
    app.sceneManager.gotoScene(scene, {}, "");
    renderer.render();
    return nowMs() - start;
}

// The median of several runs' figures.
inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A figure in KiB of this process's /proc/self/status ("VmHWM", "VmRSS"); -1 when unknown.
inline long statusKib(const std::string& field) {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return -1;
    char line[256];
    long kib = -1;
    const std::string format = field + ": %ld kB";
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, format.c_str(), &kib) == 1) break;
    std::fclose(status);
    return kib;
}

// This process's peak resident set size in KiB (VmHWM: it belongs to the process's own memory
// map, which a new program gets fresh, whereas getrusage's figure survives exec).
inline long ownPeakKib() { return statusKib("VmHWM"); }

// Runs this benchmark program again as a fresh process with `args` and returns the number it
// prints on stdout; -1 when it cannot start or does not exit with status 0. A measurement of
// peak memory so starts from a memory map of its own.
inline long numberFromChild(const char* self, const std::vector<std::string>& args) {
    int out[2];
    if (::pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> words = {self};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int spawned = ::posix_spawn(&pid, self, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    char buffer[64];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    ::close(out[0]);
    int status = 0;
    if (spawned != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::atol(text.c_str());
}

inline std::filesystem::path executableDir() {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path() : self.parent_path();
}

// Writes the catalogue generator's table files of `scale` into `out`; false without the tool.
inline bool generateCatalogue(int scale, const std::filesystem::path& out) {
    const std::filesystem::path tool = executableDir() / "tools" / "quellon-catalogue" / "quellon-catalogue";
    if (!std::filesystem::exists(tool)) return false;
    std::filesystem::create_directories(out);
    std::string program = tool.string(), scaleText = std::to_string(scale), outText = out.string();
    std::string scaleFlag = "--scale", outFlag = "--out";
    char* argv[] = {program.data(), scaleFlag.data(), scaleText.data(), outFlag.data(), outText.data(), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace quellon::bench
