#pragma once
// Another program holding a database locked: Python's sqlite3 module runs BEGIN EXCLUSIVE on a
// file, keeps it for a while and commits nothing. Neither the app's readers nor its writers can
// use the file meanwhile.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "ChildProcess.h"
#include "platform/Console.h"

namespace quellon::test {

class DatabaseLockHolder {
public:
    // Starts the holder and returns once it has the lock (or failed: see held()).
    DatabaseLockHolder(const std::filesystem::path& file, int holdMs) {
        const std::string path = file.string(), ms = std::to_string(holdMs);
        python_ = std::make_unique<Child>([&] {
            const char* script =
                "import sqlite3, sys, time\n"
                "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                "c.execute('BEGIN EXCLUSIVE')\n"
                "print('held', flush=True)\n"
                "time.sleep(int(sys.argv[2]) / 1000)\n"
                "c.execute('COMMIT')\n";
            ::execlp("python3", "python3", "-c", script, path.c_str(), ms.c_str(), static_cast<char*>(nullptr));
        });
        held_ = python_->readLine(20000) == std::optional<std::string>("held");
    }

    bool held() const { return held_; }
    // Waits until the holder has committed and ended; true when it ended normally.
    bool release() {
        int status = 0;
        ::waitpid(python_->pid(), &status, 0);
        python_->forget();
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    std::unique_ptr<Child> python_;
    bool held_ = false;
};

// How many reads the console says a lock made fail: each is a wait of the busy timeout.
inline long lockedReads(const Console& console) {
    const std::vector<std::string> lines = console.lines();
    return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind("SQL error 5 (database is locked)", 0) == 0;
    });
}

}  // namespace quellon::test
