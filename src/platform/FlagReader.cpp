/*
 * Walks the command line one argument at a time for a caller that loops over the flags and asks
 * for each flag's value as it needs it. All calls share one position in the arguments and one
 * status. While the status is unset, reading goes on; help, version or the first error sets it,
 * and from then on every read returns nothing, so the caller's loop ends by itself.
 */
#include "platform/FlagReader.h"

#include <cerrno>
#include <cctype>
#include <cstdlib>
#include <limits>

namespace quellon {

// With an argc of 0 there is no program name to skip, and the argument range stays empty.
FlagReader::FlagReader(std::string program, std::string usage, int argc, char** argv, std::FILE* out,
                       std::FILE* err)
    : program_(std::move(program)), usage_(std::move(usage)), args_(argv + (argc > 0 ? 1 : 0), argv + argc),
      out_(out), err_(err) {
    // Help and errors print the usage as it stands, so it must end its own last line.
    if (!usage_.empty() && usage_.back() != '\n') usage_ += '\n';
}

std::optional<std::string> FlagReader::next() {
    if (status_ || at_ >= args_.size()) return std::nullopt;
    flag_ = args_[at_++];
    value_.clear();
    if (flag_ == "--help" || flag_ == "-h") {
        std::fputs(usage_.c_str(), out_);
        status_ = 0;
        return std::nullopt;
    }
    if (flag_ == "--version") {
        std::fprintf(out_, "%s %s\n", program_.c_str(), QUELLON_VERSION);
        status_ = 0;
        return std::nullopt;
    }
    return flag_;
}

std::optional<std::string> FlagReader::value() {
    if (status_) return std::nullopt;
    if (at_ >= args_.size()) {
        error(flag_ + " needs a value");
        return std::nullopt;
    }
    // The next argument is taken whatever it looks like: in "--out --help" the value is "--help"
    // and no help is printed.
    value_ = args_[at_++];
    return value_;
}

std::optional<long long> FlagReader::number(long long low, long long high) {
    auto text = value();
    if (!text) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long long n = std::strtoll(text->c_str(), &end, 10);
    // strtoll skips leading spaces and takes a sign: a value must be the digits alone.
    const bool digits = !text->empty() && (std::isdigit(static_cast<unsigned char>((*text)[0])) ||
                                           ((*text)[0] == '-' && text->size() > 1));
    // "12x" stops at the x and "-" converts nothing, so both leave `end` short of the terminator;
    // a number too big for long long shows only in errno, which is why it was cleared before.
    if (!digits || *end != '\0' || errno == ERANGE) {
        refuse("not a whole number");
        return std::nullopt;
    }
    if (n < low || n > high) {
        refuse(high == std::numeric_limits<long long>::max() ? "must be at least " + std::to_string(low)
                                                              : "must be from " + std::to_string(low) + " to " +
                                                                    std::to_string(high));
        return std::nullopt;
    }
    return n;
}

void FlagReader::unknown() { error("unknown option " + flag_); }

void FlagReader::refuse(const std::string& why) { error(flag_ + " " + value_ + ": " + why); }

// If the reading had already ended, nothing is printed and the earlier status comes back, so 0
// after --help.
int FlagReader::fail(const std::string& message) {
    error(message);
    return *status_;
}

void FlagReader::error(const std::string& message) {
    if (status_) return;
    std::fprintf(err_, "%s: %s\n%s", program_.c_str(), message.c_str(), usage_.c_str());
    status_ = kUsageError;
}

}  // namespace quellon
