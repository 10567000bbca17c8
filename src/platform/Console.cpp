/*
 * Escapes each printed line once, then passes that same text to the log file, to stdout when
 * echoing, and to a bounded queue that the searches read. The log is optional: while logFd_ is
 * negative, writing to it does nothing. Searches compare against the escaped form, not the text
 * the caller passed.
 */
#include "platform/Console.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/Files.h"

namespace quellon {

std::string escapeControlBytes(std::string_view text) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    // Unsigned, so that UTF-8 bytes from 0x80 up do not compare as negative and get escaped.
    for (unsigned char c : text) {
        if (c >= 0x20 && c != 0x7f) {
            out += static_cast<char>(c);
            continue;
        }
        // A line feed (0x0a) has the halves 0 and 10, giving \x0a.
        out += "\\x";
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    return out;
}

Console::Console(bool echoToStdout, const std::filesystem::path& log) : echo_(echoToStdout) {
    std::string reason;
    // On failure logFd_ is still -1, so this message skips the log.
    if (!log.empty() && !keepLog(log, &reason)) print("cannot keep the console log " + reason);
}

Console::~Console() {
    if (logFd_ >= 0) ::close(logFd_);
}

bool Console::keepLog(const std::filesystem::path& file, std::string* reason, size_t limitBytes) {
    if (!ensureOwnFolder(file.parent_path(), reason)) return false;
    std::error_code ec;
    // The last three runs are kept: this one, console.log.1 and console.log.2 (nothing to move
    // on a first run).
    std::filesystem::rename(file.string() + ".1", file.string() + ".2", ec);
    // Must follow the move to .2, or it would overwrite the older run.
    std::filesystem::rename(file, file.string() + ".1", ec);
    // O_NOFOLLOW: a link planted under the log's name is refused, not written through.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        if (reason) *reason = file.string() + ": " + std::strerror(errno);
        return false;
    }
    if (logFd_ >= 0) ::close(logFd_);
    logFd_ = fd;
    logBytes_ = 0;
    logLimit_ = limitBytes;
    return true;
}

void Console::writeLog(const std::string& line) {
    if (logFd_ < 0) return;
    // The 1 is the line feed: at limit 100, 95 bytes plus a 5-byte line make 101. Requiring
    // logBytes_ > 0 ends the recursion below and admits an oversized line to an empty log.
    if (logBytes_ + line.size() + 1 > logLimit_ && logBytes_ > 0) {
        // Started over rather than rotated, so that the previous run's file stays whole.
        if (::ftruncate(logFd_, 0) == 0 && ::lseek(logFd_, 0, SEEK_SET) == 0) {
            logBytes_ = 0;
            writeLog("(the log was started over: it reached " + std::to_string(logLimit_) + " bytes)");
        }
    }
    const std::string record = line + '\n';
    if (::write(logFd_, record.data(), record.size()) == static_cast<ssize_t>(record.size()))
        logBytes_ += record.size();
}

void Console::print(std::string_view text) {
    std::string line = escapeControlBytes(text);
    writeLog(line);
    if (echo_) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    lines_.push_back(std::move(line));
    if (lines_.size() > kCapacity) lines_.pop_front();
}

bool Console::contains(std::string_view line) const { return find(line) != npos; }

// Indexes shift down by one whenever print drops the oldest line.
size_t Console::find(std::string_view line, size_t from) const {
    for (size_t i = from; i < lines_.size(); ++i)
        if (lines_[i] == line) return i;
    return npos;
}

}  // namespace quellon
