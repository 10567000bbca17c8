#pragma once
// Runs a driver script: one command a line, words separated by spaces, texts in double quotes
// (\" and \\ inside them), "#" starts a comment line.
//
//     tap 240 400              tap "Lens"            tap "OK" 2      (the third "OK")
//     drag 240 600 240 200 300 (from, to, milliseconds; default 300)
//     type "12.5"              key back              key enter
//     wait 500                 wait idle             (virtual milliseconds / until nothing is pending)
//     answer "YES"             answer 2              (a button of the open alert)
//     expect "Result"          expect-not "Result"   (a shown text containing it, wrapped or not)
//     expect-alert "canceled"  expect-console "change scene!"
//     event applicationSuspend screenshot selector   dump
//
// The run stops at the first failing line: the report names the line and shows the screen. It
// also stops after the command during which the driver was asked to stop (a termination signal).
// A script is read line by line as it runs, never whole, so a huge file takes no more memory
// than its longest line; a line longer than kMaxLineLength bytes is a failing line.

#include <cstddef>
#include <filesystem>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Driver.h"

namespace quellon {

struct ScriptResult {
    bool ok = true;
    int failedLine = 0;       // 1-based
    std::string report;       // the failing line, the reason and what the screen showed
    int commands = 0;
    std::vector<std::filesystem::path> screenshots;
};

class ScriptRunner {
public:
    // Screenshots go into `screenshotDir`; without one a script that takes a screenshot fails.
    ScriptRunner(Driver& driver, std::filesystem::path screenshotDir = {});

    static constexpr size_t kMaxLineLength = 4096;

    ScriptResult run(std::istream& script, const std::string& scriptName = "script");
    ScriptResult run(const std::string& script, const std::string& scriptName = "script");
    // Checks every line without running any (what a line needs from the screen is not
    // checked): an unknown command, key or event, missing or extra words, a bad number or
    // screenshot name, a screenshot with no folder to save it in. Reports like run(), without
    // the screen.
    // Needs no app: a script can be checked before the app starts.
    static ScriptResult check(std::istream& script, const std::string& scriptName,
                              const std::filesystem::path& screenshotDir);
    static ScriptResult check(const std::string& script, const std::string& scriptName,
                              const std::filesystem::path& screenshotDir);

    // The words of one line; nothing when a quote is not closed.
    static std::optional<std::vector<std::string>> split(const std::string& line);

private:
    ScriptRunner(std::nullptr_t, std::filesystem::path screenshotDir);  // checks only
    ScriptResult walk(std::istream& script, const std::string& scriptName, bool act);
    // Empty when the command passed; else why it failed. Without `act` only the line itself
    // is checked.
    std::string execute(const std::vector<std::string>& words, ScriptResult& result, bool act);

    Driver* driver_;
    std::filesystem::path screenshotDir_;
};

}  // namespace quellon
