/*
 * Checks a target, then forks a child that replaces itself with xdg-open, while the parent waits
 * just long enough to learn whether that worked. Both open functions first collect finished
 * children, then pass an accepted target to launch(), which records the new pid in children_.
 * reap() later removes it without blocking.
 */
#include "platform/SystemBrowser.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/ChildSignals.h"

namespace quellon {

bool SystemBrowser::acceptable(const std::string& url) {
    const bool scheme = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    if (!scheme || url.size() > 4096) return false;
    return std::none_of(url.begin(), url.end(), [](char c) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and count as control
        // characters without this cast.
        unsigned char u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

bool SystemBrowser::open(const std::string& url, std::string* reason) {
    reap();
    if (!acceptable(url)) {
        if (reason) *reason = "only http:// and https:// addresses are opened";
        return false;
    }
    return launch(url, reason);
}

bool SystemBrowser::openFile(const std::string& path, std::string* reason) {
    reap();
    // Spaces are allowed here, unlike in addresses. The leading '/' also keeps xdg-open from
    // reading the path as an option.
    const bool plain = !path.empty() && path.front() == '/' &&
                       std::none_of(path.begin(), path.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    struct stat info {};
    if (!plain || ::stat(path.c_str(), &info) != 0 || !(S_ISREG(info.st_mode) || S_ISDIR(info.st_mode))) {
        if (reason) *reason = "only a written file or a folder is opened";
        return false;
    }
    return launch(path, reason);
}

bool SystemBrowser::launch(const std::string& target, std::string* reason) {
    std::string program = "xdg-open";
    std::string argument = target;
    char* argv[] = {program.data(), argument.data(), nullptr};
    // Everything the child needs is made before the fork; after it the child only resets its
    // signals, points its output at /dev/null and runs the opener (or reports why it could not
    // through the pipe, which closes by itself when the opener starts).
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    int failure[2];
    if (devNull < 0 || ::pipe2(failure, O_CLOEXEC) != 0) {
        if (reason) *reason = std::string("cannot start xdg-open: ") + std::strerror(errno);
        if (devNull >= 0) ::close(devNull);
        return false;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        giveChildTheDefaultSignals();
        ::dup2(devNull, 1);
        ::dup2(devNull, 2);
        ::execvp(argv[0], argv);
        const int error = errno;
        [[maybe_unused]] ssize_t written = ::write(failure[1], &error, sizeof error);
        ::_exit(127);
    }
    // Saved now because the close calls below may overwrite errno.
    const int forkError = errno;
    ::close(devNull);
    ::close(failure[1]);
    int execError = 0;
    ssize_t got = 0;
    // The parent's write end must already be closed, or this read would never see end of file. 0
    // bytes means the opener started; a full int is the child's errno.
    if (pid > 0)
        do got = ::read(failure[0], &execError, sizeof execError);
        while (got < 0 && errno == EINTR);
    ::close(failure[0]);
    if (pid < 0 || got == sizeof execError) {
        // The failed child is collected here, since its pid never enters children_.
        if (pid > 0) ::waitpid(pid, nullptr, 0);
        if (reason) *reason = std::string("cannot start xdg-open: ") + std::strerror(pid < 0 ? forkError : execError);
        return false;
    }
    children_.push_back(pid);
    return true;
}

void SystemBrowser::reap() {
    std::erase_if(children_, [](pid_t pid) {
        int status = 0;
        // 0 means still running; a finished child gives its pid and an error gives -1, and both
        // drop the entry.
        return waitpid(pid, &status, WNOHANG) != 0;
    });
}

// Openers still running are left to run, not waited for.
SystemBrowser::~SystemBrowser() { reap(); }

}  // namespace quellon
