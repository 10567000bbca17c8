#pragma once
// Opens web addresses in the desktop's browser through xdg-open, started directly (no shell),
// with the address as a single argument. Only http:// and https:// addresses without spaces or
// control characters are opened, so a text that came from outside can neither run a command nor
// open a local file.

#include <string>
#include <sys/types.h>
#include <vector>

namespace quellon {

class SystemBrowser {
public:
    ~SystemBrowser();
    // Starts the browser; false with a reason when the address is refused or xdg-open cannot
    // be started.
    bool open(const std::string& url, std::string* reason = nullptr);
    // Opens a file in its viewer, or a folder in the file manager: only an absolute path of a
    // regular file or a folder, without control characters.
    bool openFile(const std::string& path, std::string* reason = nullptr);
    // Collects finished openers (called once per frame).
    void reap();

    static bool acceptable(const std::string& url);

private:
    bool launch(const std::string& argument, std::string* reason);
    std::vector<pid_t> children_;
};

}  // namespace quellon
