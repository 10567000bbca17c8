// The documents folder's lock file replaced by something else while no app runs: a link is
// replaced and the lock holds (a second copy is refused), a folder or another user's file ends
// the start with the reason. Never two apps on one folder.
//
// The apps run as another user than root (nobody) where the tests run as root, since root opens
// any file and would not show what a user's app meets.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ChildProcess.h"
#include "TestSupport.h"
#include "platform/FolderLock.h"

namespace quellon {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

using test::slurp;

// The app's user: nobody when the tests run as root, else the tests' own.
uid_t appUser() { return ::geteuid() == 0 ? kNobody : ::geteuid(); }

// In a forked child: becomes the app's user, sends error output where `log` says (standard
// output stays with the parent's pipe when `log` is empty) and runs the app headless on `root`.
[[noreturn]] void execApp(const fs::path& root, const fs::path& log) {
    if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(120);
    if (!log.empty()) {
        int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
    }
    ::setenv("XDG_STATE_HOME", (root / "state").c_str(), 1);
    const std::string quellon = (test::binaryDir() / "quellon").string();
    ::execl(quellon.c_str(), quellon.c_str(), "--headless", "--documents", (root / "documents").c_str(), "--temp",
            (root / "tmp").c_str(), static_cast<char*>(nullptr));
    ::_exit(121);
}

// A start that must end by itself: its status, its output in `log`; -1 when it still ran after
// 30 s (it was not refused) and was killed.
int startAndWait(const fs::path& root, const fs::path& log) {
    pid_t pid = ::fork();
    if (pid == 0) execApp(root, log);
    int status = 0;
    for (int waited = 0; ::waitpid(pid, &status, WNOHANG) == 0; waited += 50) {
        if (waited >= 30000) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        ::usleep(50 * 1000);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void giveToAppUser(const fs::path& path) {
    if (::geteuid() == 0) EXPECT_EQ(::lchown(path.c_str(), kNobody, kNobody), 0) << path;
}

struct Case {
    const char* what;
    bool needsRoot;  // plants a file of another user's
    std::function<void(const fs::path& lockFile, const fs::path& root)> plant;
    const char* refusal;  // on the first start's error output; nullptr: it starts and holds the folder
};

TEST(FolderLockProcess, WhateverTakesTheLockFilesPlaceNeverLetsTwoAppsRunOnOneFolder) {
    const Case cases[] = {
        {"a link to a file of someone else's", false,
         [](const fs::path& lock, const fs::path& root) {
             writeFile(root / "someone-elses.txt", "theirs\n");
             fs::create_symlink(root / "someone-elses.txt", lock);
         },
         nullptr},
        {"a link to nothing", false, [](const fs::path& lock, const fs::path& root) { fs::create_symlink(root / "none", lock); },
         nullptr},
        {"a leftover of the user's own that cannot be opened", false,
         [](const fs::path& lock, const fs::path&) {
             writeFile(lock, "");
             giveToAppUser(lock);
             ::chmod(lock.c_str(), 0);
         },
         nullptr},
        {"a folder", false, [](const fs::path& lock, const fs::path&) { fs::create_directory(lock); }, "is a folder"},
        {"a file of another user's", true,
         [](const fs::path& lock, const fs::path&) {
             writeFile(lock, "");
             ::chmod(lock.c_str(), 0644);
         },
         "belongs to another user"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && ::geteuid() != 0) continue;  // no other user's file can be made
        test::TempDir root;
        for (const char* folder : {"documents", "tmp", "state"}) {
            fs::create_directories(root / folder);
            giveToAppUser(root / folder);
        }
        giveToAppUser(root.path());
        const fs::path lockFile = root / "documents" / FolderLock::kFileName;
        c.plant(lockFile, root.path());

        if (c.refusal) {
            EXPECT_EQ(startAndWait(root.path(), root / "first.log"), 1);
            const std::string said = slurp(root / "first.log");
            EXPECT_NE(said.find(c.refusal), std::string::npos) << said;
            EXPECT_NE(said.find("this copy ends"), std::string::npos) << said;
            EXPECT_FALSE(fs::exists(root / "documents" / "product.db")) << "the refused start went on";
            continue;
        }
        test::Child first([&] { execApp(root.path(), ""); });
        ASSERT_TRUE(first.readLine(60000)) << "the first app did not start";  // its first console line
        struct stat made {};
        ASSERT_EQ(::lstat(lockFile.c_str(), &made), 0);
        EXPECT_TRUE(S_ISREG(made.st_mode)) << "the lock file was not made anew";
        EXPECT_EQ(made.st_uid, appUser());
        if (fs::exists(root / "someone-elses.txt")) EXPECT_EQ(slurp(root / "someone-elses.txt"), "theirs\n");

        EXPECT_EQ(startAndWait(root.path(), root / "second.log"), 1);
        const std::string said = slurp(root / "second.log");
        EXPECT_NE(said.find("Quellon is already running on the documents folder"), std::string::npos) << said;
    }
}

}  // namespace
}  // namespace quellon
