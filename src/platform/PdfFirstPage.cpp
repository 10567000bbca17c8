/*
 * Drives an external program as a child process and turns its exit status, its messages and the
 * file it leaves behind into a PdfPage. drawPdfFirstPage checks the first bytes and the work
 * folder, then has runProgram fork, execute and wait under a deadline. The two halves share one
 * random stem: the picture and the message file differ only in extension, and both are removed
 * once read. Errors travel as text in `problem`, and an empty text means success.
 */
#include "platform/PdfFirstPage.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <random>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/ChildSignals.h"
#include "platform/Files.h"

namespace quellon {

namespace {

namespace fs = std::filesystem;

constexpr const char* kProgram = "pdftoppm";
// pdftoppm's exit status when it cannot open or read the file.
constexpr int kCannotOpen = 1;

// Two random numbers make a name such as "pdf-page-12-34", so calls that share a work folder do
// not meet on the same files.
std::string freshStem() {
    std::random_device device;
    return "pdf-page-" + std::to_string(device()) + "-" + std::to_string(device());
}

// `status` means something only while `problem` is empty; the early returns that set a problem
// leave it at -1.
struct Run {
    std::string problem;  // the program could not be run or was stopped
    int status = -1;      // its exit status
};

// Runs the program with `arguments`, its output into /dev/null and its messages into
// `messages`; stopped after the time limit.
Run runProgram(std::vector<std::string> arguments, const fs::path& messages) {
    // execvp wants writable char pointers ending in a null. They point into `arguments`, which is
    // taken by value and so lives as long as they are used.
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    // O_EXCL makes the open fail if the name already exists, and 0600 keeps the messages readable
    // by the owner alone.
    const int errors = ::open(messages.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // This pipe reports a failed exec. Both ends close on exec, so a successful start gives the
    // parent end of file (0 bytes), while a failure sends the child's errno as one int.
    int failure[2] = {-1, -1};
    if (devNull < 0 || errors < 0 || ::pipe2(failure, O_CLOEXEC) != 0) {
        // The text is taken before the closes, which may change errno.
        const std::string reason = std::strerror(errno);
        for (int fd : {devNull, errors}) if (fd >= 0) ::close(fd);
        return {"cannot start pdftoppm: " + reason};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        giveChildTheDefaultSignals();
        ::dup2(devNull, 0);
        ::dup2(devNull, 1);
        ::dup2(errors, 2);
        ::execvp(argv[0], argv.data());
        const int error = errno;
        [[maybe_unused]] ssize_t written = ::write(failure[1], &error, sizeof error);
        ::_exit(127);
    }
    // errno is saved before the closes can overwrite it. The parent must also close its own write
    // end, or the read below would never reach end of file.
    const int forkError = errno;
    ::close(devNull);
    ::close(errors);
    ::close(failure[1]);
    int execError = 0;
    ssize_t got = 0;
    if (pid > 0)
        do got = ::read(failure[0], &execError, sizeof execError);
        while (got < 0 && errno == EINTR);
    ::close(failure[0]);
    if (pid < 0) return {std::string("cannot start pdftoppm: ") + std::strerror(forkError)};
    // A whole int arrived, so exec failed and the child is already on its way out; waiting for it
    // leaves no zombie.
    if (got == sizeof execError) {
        ::waitpid(pid, nullptr, 0);
        if (execError == ENOENT)
            return {"PDF plans need the program pdftoppm (Debian's package poppler-utils), which is not installed."};
        return {std::string("cannot start pdftoppm: ") + std::strerror(execError)};
    }
    // The steady clock does not jump when the system time is changed, so the limit stays a true
    // duration.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kPdfPageSeconds);
    for (;;) {
        int status = 0;
        // With WNOHANG the call returns 0 while the child still runs, and the loop then goes on to
        // the deadline check.
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid) {
            if (WIFEXITED(status)) return {"", WEXITSTATUS(status)};
            return {"pdftoppm stopped on this file (signal " + std::to_string(WTERMSIG(status)) + ")"};
        }
        if (ended < 0 && errno != EINTR) return {std::string("pdftoppm was lost: ") + std::strerror(errno)};
        // SIGKILL cannot be caught or ignored, so the blocking wait after it only has to collect
        // the ended child.
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            return {"drawing its first page took longer than " + std::to_string(kPdfPageSeconds) + " seconds"};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool saysNoPages(const std::string& messages) {
    return messages.find("Wrong page range") != std::string::npos ||
           messages.find("Invalid page count 0") != std::string::npos;
}

}  // namespace

bool looksLikePdf(std::string_view bytes) { return bytes.starts_with("%PDF-"); }

PdfPage drawPdfFirstPage(const fs::path& pdf, const fs::path& workFolder, int longestSide) {
    // Shrinking to the count really read makes a three-byte file compare as three bytes, not as
    // five with zeros behind them.
    std::string head(5, '\0');
    std::ifstream in(pdf, std::ios::binary);
    if (!in) return {std::string("The file cannot be read: ") + std::strerror(errno)};
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(in.gcount()));
    if (!looksLikePdf(head)) return {"The file is not a PDF."};
    std::string reason;
    if (!ensureOwnFolder(workFolder, &reason)) return {"The PDF cannot be drawn: " + reason};
    // The file's path is made absolute, so that no name can read as one of pdftoppm's options.
    std::error_code ec;
    const fs::path source = fs::absolute(pdf, ec);
    if (ec) return {"The file cannot be read: " + ec.message()};
    const fs::path stem = workFolder / freshStem();
    const fs::path picture = fs::path(stem.string() + ".png");
    const fs::path messages = fs::path(stem.string() + ".txt");
    // -f 1 and -l 1 limit the run to page one, and -singlefile keeps the page number out of the
    // output name, so the result is exactly the stem plus ".png", the path in `picture`.
    const Run run = runProgram({kProgram, "-png", "-f", "1", "-l", "1", "-singlefile", "-scale-to",
                                std::to_string(longestSide), source.string(), stem.string()},
                               messages);
    const std::string said = readFile(messages).value_or("");
    PdfPage page;
    // The order matters: a run that failed has no usable status, and the message about pages is
    // tested before the status so that an empty document is not reported as damaged or by a bare
    // number.
    if (!run.problem.empty()) page.problem = "The PDF cannot be drawn: " + run.problem + ".";
    else if (saysNoPages(said)) page.problem = "The PDF has no pages.";
    else if (run.status == kCannotOpen) page.problem = "The PDF file is damaged and cannot be read.";
    else if (run.status != 0) page.problem = "The PDF cannot be drawn (pdftoppm ended with " + std::to_string(run.status) + ").";
    else if (std::optional<std::string> png = readFile(picture, &reason)) page.png = std::move(*png);
    else page.problem = "The PDF cannot be drawn: " + reason;
    // The picture may not exist after a failure; the error_code overload lets that pass without
    // throwing, and the result is already in memory.
    fs::remove(picture, ec);
    fs::remove(messages, ec);
    return page;
}

}  // namespace quellon
