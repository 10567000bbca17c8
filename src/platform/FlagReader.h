#pragma once
// Reads a program's command-line flags the same way in every program of the project:
//
//     FlagReader flags("quellon-catalogue", kUsage, argc, argv);
//     while (auto flag = flags.next()) {
//         if (*flag == "--out") { if (auto v = flags.value()) out = *v; }
//         else if (*flag == "--scale") { if (auto n = flags.number(1, 1000000)) scale = int(*n); }
//         else flags.unknown();
//     }
//     if (flags.status()) return *flags.status();
//
// --help (or -h) prints the usage, --version the program's name and version ("quellon 1.1.0.100"),
// on standard output and ends the reading with status 0. An
// unknown flag, a missing value or a value that is not what the flag takes prints one line on
// standard error naming the flag and the value, then the usage, and ends it with status 2.

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace quellon {

class FlagReader {
public:
    static constexpr int kUsageError = 2;

    FlagReader(std::string program, std::string usage, int argc, char** argv, std::FILE* out = stdout,
               std::FILE* err = stderr);

    // The next flag; nothing at the end of the arguments and once the reading has ended.
    std::optional<std::string> next();
    // The current flag's value; nothing (the reading ends) when it is missing.
    std::optional<std::string> value();
    // The value as a whole number from `low` to `high`; nothing (the reading ends) otherwise.
    std::optional<long long> number(long long low, long long high);
    // Ends the reading: the current flag is not one the program knows.
    void unknown();
    // Ends the reading: the current flag's value is wrong, because of `why`.
    void refuse(const std::string& why);
    // Ends the reading for a problem found after the flags were read (a required flag missing):
    // prints the line and the usage and returns the status to exit with.
    int fail(const std::string& message);

    // Once the reading has ended early, the status the program exits with.
    std::optional<int> status() const { return status_; }

private:
    void error(const std::string& message);

    std::string program_, usage_;
    std::vector<std::string> args_;
    size_t at_ = 0;
    std::string flag_, value_;
    std::FILE* out_;
    std::FILE* err_;
    std::optional<int> status_;
};

}  // namespace quellon
