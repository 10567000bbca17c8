#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "TestSupport.h"
#include "platform/SystemBrowser.h"

namespace quellon {
namespace {

namespace fs = std::filesystem;

// The app runs with SIGINT and SIGTERM blocked (it polls them); the browser it opens must start
// with no signal blocked or ignored, or Ctrl+C and the session's end could not stop it.
TEST(SystemBrowser, TheOpenedBrowserStartsWithACleanSignalMask) {
    test::TempDir root;
    const fs::path report = root / "status.txt";
    // A stand-in xdg-open that writes down its own signal state and the address it was given.
    // It reads /proc/$$ with the shell's built-ins only: a command the shell started (grep of
    // /proc/self) would show the mask the shell's fork gives it, which dash clears, so it would
    // pass with any mask; and /proc/$$ read by such a command can catch the shell while it
    // blocks every signal around that fork.
    writeFile(root / "xdg-open",
              "#!/bin/sh\nwhile IFS= read -r line; do case \"$line\" in Sig[BI][lg][kn]:*) echo \"$line\";; esac; "
              "done < /proc/$$/status > '" + report.string() + ".part'\n"
              "echo \"$1\" >> '" + report.string() + ".part'\nmv '" + report.string() + ".part' '" +
                  report.string() + "'\n");
    fs::permissions(root / "xdg-open", fs::perms::owner_all);
    const std::string path = root.path().string() + ":" + std::getenv("PATH");
    setenv("PATH", path.c_str(), 1);

    sigset_t blocked, before;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGINT);
    sigaddset(&blocked, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &blocked, &before);
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGHUP, &ignore, &previous);

    SystemBrowser browser;
    std::string reason;
    const bool opened = browser.open("https://example.invalid/form?a=1", &reason);
    sigaction(SIGHUP, &previous, nullptr);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    ASSERT_TRUE(opened) << reason;
    for (int i = 0; i < 200 && !fs::exists(report); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    std::ifstream in(report);
    std::string blockedLine, ignoredLine, address;
    std::getline(in, blockedLine);
    std::getline(in, ignoredLine);
    std::getline(in, address);
    // The masks in hexadecimal, bit n-1 for signal n; only the standard signals (1-31) count,
    // the C library keeps some of the real-time ones for itself.
    const auto standard = [](const std::string& line) {
        return std::stoull(line.substr(line.find('\t') + 1), nullptr, 16) & 0x7fffffffULL;
    };
    ASSERT_EQ(blockedLine.rfind("SigBlk:", 0), 0u) << blockedLine;
    ASSERT_EQ(ignoredLine.rfind("SigIgn:", 0), 0u) << ignoredLine;
    EXPECT_EQ(standard(blockedLine), 0u) << blockedLine;
    EXPECT_EQ(standard(ignoredLine), 0u) << ignoredLine;
    EXPECT_EQ(address, "https://example.invalid/form?a=1");
}

// Without an opener on the path the open fails at once and says why; a refused address never starts one.
TEST(SystemBrowser, AMissingOpenerOrARefusedAddressIsReported) {
    test::TempDir root;
    setenv("PATH", root.path().c_str(), 1);
    SystemBrowser browser;
    std::string reason;
    EXPECT_FALSE(browser.open("https://example.invalid/", &reason));
    EXPECT_EQ(reason, "cannot start xdg-open: No such file or directory");
    EXPECT_FALSE(browser.open("file:///etc/passwd", &reason));
    EXPECT_EQ(reason, "only http:// and https:// addresses are opened");
}

}  // namespace
}  // namespace quellon
