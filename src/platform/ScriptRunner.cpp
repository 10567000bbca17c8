/*
 * Runs a script of input and expectation commands against a Driver, or only checks its wording.
 * Both ways go through walk, which reads a line with readLine, cuts it into words with split and
 * hands them to execute, stopping at the first line that gives a failure text. Execute tests the
 * words of a command before it touches the driver, so a check and a run judge wording by the same
 * code. The flag act tells the two apart: a check has a null driver, and each use of the driver
 * stands behind that flag.
 */
#include "platform/ScriptRunner.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include "platform/Console.h"
#include "platform/Files.h"

namespace quellon {

namespace {
// The number a whole word spells, or nothing. strtod leaves end at the first character it could
// not use, so "12.5" gives 12.5 while "12px" stops at "p" and is refused; the empty word needs its
// own test because there end would already sit on the terminator.
std::optional<double> toNumber(const std::string& s) {
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (*end != '\0') return std::nullopt;
    return v;
}

// A screenshot name stays inside the screenshot folder: letters, digits, "-", "_" and ".",
// not starting with a dot.
constexpr std::string_view kKeys[] = {"back", "enter", "deleteBack", "arrowUp", "arrowDown"};

enum class LineRead { Line, TooLong, End };

// The next line of `in` without its line end, read byte by byte from the stream's buffer so that
// no more than kMaxLineLength bytes are ever held.
LineRead readLine(std::istream& in, std::string& line) {
    // Reading the buffer directly leaves the stream's own state flags alone, so End is the only
    // sign that the input is used up.
    line.clear();
    std::streambuf* buffer = in.rdbuf();
    if (!buffer) return LineRead::End;
    for (int c = buffer->sbumpc(); c != std::char_traits<char>::eof(); c = buffer->sbumpc()) {
        // The line end is tested before the length, so a line of exactly 4096 bytes followed by a
        // newline still passes; only byte 4097 makes it TooLong. The rest of such a line stays
        // unread, which is fine because walk stops there.
        if (c == '\n') return LineRead::Line;
        if (line.size() == ScriptRunner::kMaxLineLength) return LineRead::TooLong;
        line += static_cast<char>(c);
    }
    // A last line without a newline still counts as a line. A blank line in the middle was
    // returned above as an empty Line, so it does not end the script.
    return line.empty() ? LineRead::End : LineRead::Line;
}

// A text for the report: control characters (a NUL of a binary file among them) show as "?",
// so the report prints whole.
std::string printable(std::string text) {
    // The cast to unsigned keeps bytes from 0x80 up, such as those of UTF-8 letters, out of the
    // replacement; as a signed char they would be negative and compare below 0x20.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t') c = '?';
    return text;
}

// With no slash or backslash allowed the name cannot point into another folder, and the dot rule
// shuts out "..". At most 100 characters pass.
bool safeName(const std::string& name) {
    if (name.empty() || name[0] == '.' || name.size() > 100) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.')) return false;
    return true;
}
}  // namespace

// Keeps the driver's address, so the driver must outlive the runner.
ScriptRunner::ScriptRunner(Driver& driver, std::filesystem::path screenshotDir)
    : driver_(&driver), screenshotDir_(std::move(screenshotDir)) {}

// Serves check alone: a runner made this way must walk with act false, since execute would
// otherwise follow the null driver.
ScriptRunner::ScriptRunner(std::nullptr_t, std::filesystem::path screenshotDir)
    : driver_(nullptr), screenshotDir_(std::move(screenshotDir)) {}

// Cuts at white space, except inside a quoted word: tap "OK now" 2 gives the three words tap, OK
// now and 2. The quotes themselves are dropped, and "" gives an empty word.
std::optional<std::vector<std::string>> ScriptRunner::split(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        if (std::isspace(static_cast<unsigned char>(line[i]))) {
            ++i;
            continue;
        }
        std::string word;
        // A quote opens a text only at the start of a word; further in, it is an ordinary
        // character.
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                // A backslash takes the next character as it is, so \" does not close the text.
                if (c == '\\' && i < line.size()) {
                    word += line[i++];
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    word += c;
                }
            }
            if (!closed) return std::nullopt;
        } else {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) word += line[i++];
        }
        words.push_back(std::move(word));
    }
    return words;
}

// Needs at least one word, which walk makes sure of. In each branch the tests that need only the
// line come before the use of the driver, so that check can report them too; a new command has to
// keep this order.
std::string ScriptRunner::execute(const std::vector<std::string>& w, ScriptResult& result, bool act) {
    const std::string& cmd = w[0];
    // Counts the words after the command's name, both limits included.
    auto arity = [&](size_t low, size_t high) { return w.size() - 1 >= low && w.size() - 1 <= high; };
    // Does not look at how many words there are, so the count must be tested before it is called;
    // the conditions below rely on || and && stopping early for that.
    auto numbers = [&](size_t from, size_t count, std::vector<double>& out) {
        for (size_t i = from; i < from + count; ++i) {
            auto v = toNumber(w[i]);
            if (!v) return false;
            out.push_back(*v);
        }
        return true;
    };
    if (cmd == "tap") {
        std::vector<double> n;
        // Two numbers are a point, as in tap 240 400. Anything else falls through to the text
        // form, where a second word is the index: tap "OK" 2.
        if (w.size() == 3 && numbers(1, 2, n)) {
            if (act) driver_->tap(float(n[0]), float(n[1]));
            return {};
        }
        if (!arity(1, 2)) return "tap takes x y or \"text\" [index]";
        size_t index = 0;
        if (w.size() == 3) {
            auto v = toNumber(w[2]);
            if (!v || *v < 0) return "tap: the index must be a number from 0";
            // The index counts from 0 and loses any fraction.
            index = static_cast<size_t>(*v);
        }
        if (!act) return {};
        if (!driver_->tapText(w[1], index)) {
            // Asks a second time, without tapping, to tell a text that is there but covered from
            // one that is not there at all.
            if (driver_->findText(w[1], index)) return "\"" + w[1] + "\" is covered where a finger would tap it";
            return "no text \"" + w[1] + "\" on screen to tap";
        }
        return {};
    }
    if (cmd == "drag") {
        std::vector<double> n;
        // Here n holds four or five numbers; the fifth, when given, replaces the default duration
        // of 300.
        if (!arity(4, 5) || !numbers(1, w.size() - 1, n)) return "drag takes x1 y1 x2 y2 [milliseconds]";
        if (act) driver_->drag(float(n[0]), float(n[1]), float(n[2]), float(n[3]), n.size() > 4 ? int64_t(n[4]) : 300);
        return {};
    }
    if (cmd == "pinch") {
        std::vector<double> n;
        // Negative spreads are refused along with bad numbers, so a check finds them as well.
        if (!arity(4, 5) || !numbers(1, w.size() - 1, n) || n[2] < 0 || n[3] < 0)
            return "pinch takes x y from-spread to-spread [milliseconds]";
        if (act)
            driver_->pinch(float(n[0]), float(n[1]), float(n[2]), float(n[3]), n.size() > 4 ? int64_t(n[4]) : 300);
        return {};
    }
    if (cmd == "wheel") {
        std::vector<double> n;
        if (!arity(3, 3) || !numbers(1, 3, n)) return "wheel takes x y notches";
        if (act) driver_->wheel(float(n[0]), float(n[1]), float(n[2]));
        return {};
    }
    if (cmd == "type") {
        if (!arity(1, 1)) return "type takes one \"text\"";
        if (act && !driver_->type(w[1])) return "no text field is being edited";
        return {};
    }
    if (cmd == "key") {
        if (!arity(1, 1) || std::find(std::begin(kKeys), std::end(kKeys), w[1]) == std::end(kKeys))
            return "key takes a key name (back, enter, deleteBack, arrowUp, arrowDown)";
        if (act) driver_->key(w[1]);
        return {};
    }
    if (cmd == "wait") {
        if (!arity(1, 1)) return "wait takes milliseconds or idle";
        auto ms = toNumber(w[1]);
        // The word idle leaves ms empty, and that later selects advanceUntilIdle; wait 500 sets it
        // to 500 and advances by that much.
        if (w[1] != "idle" && (!ms || *ms < 0)) return "wait takes milliseconds or idle";
        if (act && !driver_->hasVirtualClock()) return "wait needs the headless virtual clock";
        if (!act) return {};
        if (ms) driver_->advance(static_cast<int64_t>(*ms));
        else driver_->advanceUntilIdle();
        return {};
    }
    if (cmd == "answer") {
        if (!arity(1, 1)) return "answer takes a button label or number";
        if (!act) return {};
        if (!driver_->alert()) return "no alert is open";
        auto n = toNumber(w[1]);
        // A word that reads as a number picks the button by number, any other by its label.
        bool ok = n ? driver_->answerAlert(static_cast<int>(*n)) : driver_->answerAlert(w[1]);
        if (!ok) return "the open alert has no button " + w[1];
        return {};
    }
    if (cmd == "expect" || cmd == "expect-not") {
        if (!arity(1, 1)) return cmd + " takes one \"text\"";
        if (!act) return {};
        // One lookup serves both commands, which differ only in the outcome they call a failure.
        const bool shown = driver_->hasTextContaining(w[1]);
        if (cmd == "expect" && !shown) return "expected \"" + w[1] + "\" on screen";
        if (cmd == "expect-not" && shown) return "did not expect \"" + w[1] + "\" on screen";
        return {};
    }
    if (cmd == "expect-alert") {
        if (!arity(1, 1)) return "expect-alert takes one \"text\"";
        if (!act) return {};
        const Alert* a = driver_->alert();
        if (!a) return "expected an alert with \"" + w[1] + "\", but none is open";
        // A match in either the title or the message is enough.
        if (a->title.find(w[1]) == std::string::npos && a->message.find(w[1]) == std::string::npos)
            return "expected an alert with \"" + w[1] + "\"";
        return {};
    }
    if (cmd == "expect-console") {
        if (!arity(1, 1)) return "expect-console takes one \"line\"";
        if (!act) return {};
        for (auto& line : driver_->consoleLines())
            if (line.find(w[1]) != std::string::npos) return {};
        return "expected a console line with \"" + w[1] + "\"";
    }
    if (cmd == "event") {
        if (!arity(1, 1)) return "event takes a lifecycle event name";
        static const char* kEvents[] = {"applicationStart", "applicationSuspend", "applicationResume",
                                        "applicationExit"};
        for (const char* e : kEvents)
            if (w[1] == e) {
                if (act) driver_->systemEvent(w[1]);
                return {};
            }
        return "unknown event " + w[1];
    }
    if (cmd == "screenshot") {
        if (!arity(1, 1)) return "screenshot takes a name";
        std::string name = w[1];
        if (!safeName(name)) return "screenshot names use letters, digits, '-', '_' and '.'";
        // Tested before act is looked at, so a check already reports a missing folder.
        if (screenshotDir_.empty()) return "screenshot needs a folder to save into (--screenshots DIR)";
        if (!act) return {};
        // The length test comes first because size() - 4 would wrap around for a shorter name and
        // make substr throw. So selector becomes selector.png, while a.png stays as it is.
        if (name.size() < 4 || name.substr(name.size() - 4) != ".png") name += ".png";
        // The error code keeps a failed creation from throwing out of the run.
        std::error_code ec;
        std::filesystem::create_directories(screenshotDir_, ec);
        std::filesystem::path path = screenshotDir_ / name;
        std::string reason;
        if (!driver_->screenshot(path.string(), &reason)) return "cannot save " + path.string() + ": " + reason;
        result.screenshots.push_back(path);
        return {};
    }
    if (cmd == "dump") {
        if (!act) return {};
        Console& console = driver_->display().console();
        console.print("screen:");
        std::istringstream lines(driver_->dump());
        for (std::string line; std::getline(lines, line);) console.print(line);
        return {};
    }
    return "unknown command " + cmd;
}

ScriptResult ScriptRunner::run(std::istream& script, const std::string& scriptName) {
    return walk(script, scriptName, true);
}

ScriptResult ScriptRunner::run(const std::string& script, const std::string& scriptName) {
    std::istringstream in(script);
    return walk(in, scriptName, true);
}

ScriptResult ScriptRunner::check(std::istream& script, const std::string& scriptName,
                                 const std::filesystem::path& screenshotDir) {
    // A temporary runner without a driver does the walk, so no app has to exist.
    return ScriptRunner(nullptr, screenshotDir).walk(script, scriptName, false);
}

ScriptResult ScriptRunner::check(const std::string& script, const std::string& scriptName,
                                 const std::filesystem::path& screenshotDir) {
    std::istringstream in(script);
    return check(in, scriptName, screenshotDir);
}

ScriptResult ScriptRunner::walk(std::istream& in, const std::string& scriptName, bool act) {
    ScriptResult result;
    std::string line;
    int number = 0;
    // Counts blank and comment lines too, so the number reported is the one an editor shows.
    for (LineRead read = readLine(in, line); read != LineRead::End; read = readLine(in, line)) {
        ++number;
        // Lets scripts with CRLF line ends run like those with LF.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string failure;
        std::optional<std::vector<std::string>> words;
        if (read == LineRead::TooLong) {
            failure = "the line is longer than " + std::to_string(kMaxLineLength) + " bytes";
            // Keeps the report short: the first 60 bytes stand for the overlong line.
            line = line.substr(0, 60) + "...";
        } else if (!(words = split(line))) {
            failure = "a quote is not closed";
        } else if (words->empty() || (*words)[0][0] == '#') {
            continue;
        } else {
            // Counts a command that then fails, but not a line that was too long or had an open
            // quote.
            ++result.commands;
            failure = execute(*words, result, act);
            // Asked only after a command that passed, so a command's own failure text is not
            // replaced by the stop message.
            if (failure.empty() && act && driver_->stopRequested()) failure = "stopped: the app was asked to end";
        }
        if (failure.empty()) continue;
        result.ok = false;
        result.failedLine = number;
        result.report =
            scriptName + ":" + std::to_string(number) + ": " + printable(line) + "\n  " + printable(failure) + "\n";
        // The driver adds the screen only in a run; a check has none to show.
        if (act) result.report += "screen:\n" + driver_->dump();
        break;
    }
    return result;
}

}  // namespace quellon
