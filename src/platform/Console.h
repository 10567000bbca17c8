#pragma once
// The one sink for the application's console lines: written to stdout and kept for tests.
// Every control byte is escaped on the way in, so that text from outside (a catalogue field,
// a server's reason) can neither steer the terminal nor forge further lines.

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace quellon {

// `text` with every byte below 0x20 and 0x7f written as \xHH; other bytes (UTF-8) unchanged.
std::string escapeControlBytes(std::string_view text);

class Console {
public:
    explicit Console(bool echoToStdout = true) : echo_(echoToStdout) {}

    // Prints one line, control bytes escaped (a line feed inside it too).
    void print(std::string_view line);

    void setEcho(bool echo) { echo_ = echo; }
    // The lines kept so far, oldest first (the most recent kCapacity lines).
    std::vector<std::string> lines() const { return {lines_.begin(), lines_.end()}; }
    bool contains(std::string_view line) const;
    // Index of the first kept line equal to `line` at or after `from`, or npos.
    size_t find(std::string_view line, size_t from = 0) const;
    void clear() { lines_.clear(); }

    static constexpr size_t kCapacity = 20000;
    static constexpr size_t npos = static_cast<size_t>(-1);

private:
    bool echo_;
    std::deque<std::string> lines_;
};

}  // namespace quellon
