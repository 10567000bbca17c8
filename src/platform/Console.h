#pragma once
// The one sink for the application's console lines: kept for tests and scripts, written to the
// console log file when there is one, and to stdout when echoing. Every control byte is escaped
// on the way in, so that text from outside (a catalogue field, a server's reason) can neither
// steer the terminal nor forge further lines.

#include <cstddef>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quellon {

// `text` with every byte below 0x20 and 0x7f written as \xHH; other bytes (UTF-8) unchanged.
std::string escapeControlBytes(std::string_view text);

class Console {
public:
    // `log` (when not empty): keepLog(log), with a console line when it cannot be kept.
    explicit Console(bool echoToStdout = true, const std::filesystem::path& log = {});
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Prints one line, control bytes escaped (a line feed inside it too).
    void print(std::string_view line);

    // From now on every line also goes to `file` (its folder is created, mode 0700; the file is
    // 0600). The file of an earlier run is kept once, as `file` + ".1"; once this run's file
    // reaches `limitBytes` it is started over, so the log stays small. False (with the reason)
    // when the file cannot be made.
    bool keepLog(const std::filesystem::path& file, std::string* reason = nullptr,
                 size_t limitBytes = kLogLimitBytes);

    void setEcho(bool echo) { echo_ = echo; }
    // The lines kept so far, oldest first (the most recent kCapacity lines).
    std::vector<std::string> lines() const { return {lines_.begin(), lines_.end()}; }
    bool contains(std::string_view line) const;
    // Index of the first kept line equal to `line` at or after `from`, or npos.
    size_t find(std::string_view line, size_t from = 0) const;
    void clear() { lines_.clear(); }

    static constexpr size_t kCapacity = 20000;
    static constexpr size_t kLogLimitBytes = 1 << 20;
    static constexpr size_t npos = static_cast<size_t>(-1);

private:
    void writeLog(const std::string& line);

    bool echo_;
    std::deque<std::string> lines_;
    int logFd_ = -1;
    size_t logBytes_ = 0, logLimit_ = 0;
};

}  // namespace quellon
