#include "platform/Driver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/Console.h"
#include "platform/Renderer.h"
#include "platform/TextField.h"

namespace quellon {

namespace {
constexpr int64_t kFrameMs = 1000 / Clock::kFramesPerSecond + 1;

std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
}
}  // namespace

Driver::Driver(Display& display, NativeServices& native, NativeOverlay& overlay, Console& console, Clock& clock,
               SystemEventSink systemEvents)
    : display_(display),
      native_(native),
      overlay_(overlay),
      console_(console),
      clock_(clock),
      virtual_(dynamic_cast<VirtualClock*>(&clock)),
      systemEvents_(std::move(systemEvents)) {}

Driver::~Driver() = default;

void Driver::frame() {
    if (virtual_ && !stopRequested()) virtual_->advance(kFrameMs);
    overlay_.refresh();
}

bool Driver::stopRequested() {
    if (!stopped_ && stopCheck_) stopped_ = stopCheck_();
    return stopped_;
}

void Driver::tap(float x, float y) {
    overlay_.refresh();
    display_.touch("began", 0, x, y);
    frame();
    display_.touch("ended", 0, x, y);
    frame();
}

bool Driver::tapKeyboardKey(const std::string& key) {
    overlay_.refresh();
    auto box = overlay_.keyboardKey(key);
    if (!box) return false;
    tap((box->xMin + box->xMax) / 2, (box->yMin + box->yMax) / 2);
    return true;
}

bool Driver::tapText(const std::string& text, size_t index) {
    auto found = findReachableText(text, index);
    if (!found) return false;
    tap((found->bounds.xMin + found->bounds.xMax) / 2, (found->bounds.yMin + found->bounds.yMax) / 2);
    return true;
}

bool Driver::reachable(const ShownText& shown) const {
    const float x = (shown.bounds.xMin + shown.bounds.xMax) / 2, y = (shown.bounds.yMin + shown.bounds.yMax) / 2;
    // Front to back: the text itself, or first something that would take the touch instead (the
    // menu's header, a pop-up's backdrop, a touch catcher). The text's own groups come after it.
    for (const DisplayObject* hit : display_.hitTest(x, y)) {
        if (hit == shown.object) return true;
        if (hit->swallowTouches || hit->hasTouchHandler() || hit->hasTapHandler()) return false;
    }
    return false;
}

std::optional<ShownText> Driver::findReachableText(const std::string& text, size_t index) {
    for (auto& t : textsInReadingOrder())
        if (t.text == text && reachable(t) && index-- == 0) return t;
    return std::nullopt;
}

void Driver::drag(float x1, float y1, float x2, float y2, int64_t durationMs) {
    overlay_.refresh();
    display_.touch("began", 0, x1, y1);
    const int64_t start = clock_.nowMs();
    const int64_t duration = std::max<int64_t>(durationMs, 1);
    while (virtual_ && clock_.nowMs() - start < duration && !stopRequested()) {
        frame();
        const float share = std::min(1.f, float(clock_.nowMs() - start) / float(duration));
        display_.touch("moved", 0, x1 + (x2 - x1) * share, y1 + (y2 - y1) * share);
    }
    if (!virtual_) display_.touch("moved", 0, x2, y2);
    display_.touch("ended", 0, x2, y2);
    frame();
}

void Driver::pinch(float x, float y, float fromSpread, float toSpread, int64_t durationMs) {
    overlay_.refresh();
    auto place = [&](float spread) {
        display_.touch("moved", 1, x - spread / 2, y);
        display_.touch("moved", 2, x + spread / 2, y);
    };
    display_.touch("began", 1, x - fromSpread / 2, y);
    display_.touch("began", 2, x + fromSpread / 2, y);
    const int64_t start = clock_.nowMs();
    const int64_t duration = std::max<int64_t>(durationMs, 1);
    while (virtual_ && clock_.nowMs() - start < duration && !stopRequested()) {
        frame();
        const float share = std::min(1.f, float(clock_.nowMs() - start) / float(duration));
        place(fromSpread + (toSpread - fromSpread) * share);
    }
    if (!virtual_) place(toSpread);
    display_.touch("ended", 1, x - toSpread / 2, y);
    display_.touch("ended", 2, x + toSpread / 2, y);
    frame();
}

void Driver::wheel(float x, float y, float notches) {
    overlay_.refresh();
    display_.wheel(x, y, notches);
    frame();
}

bool Driver::type(const std::string& text) {
    if (!display_.keyboardFocus()) return false;
    display_.textInput(text);
    return true;
}

bool Driver::key(const std::string& keyName) {
    display_.key("down", keyName);
    const bool consumed = display_.key("up", keyName);
    overlay_.refresh();
    return consumed;
}

void Driver::systemEvent(const std::string& type) {
    if (systemEvents_) systemEvents_(type);
    overlay_.refresh();
}

void Driver::advance(int64_t ms) {
    // Frame by frame, so that a stop request ends a long wait.
    for (int64_t left = ms; virtual_ && left > 0 && !stopRequested(); left -= kFrameMs)
        virtual_->advance(std::min(left, kFrameMs));
    overlay_.refresh();
}

void Driver::advanceUntilIdle(int64_t limitMs) {
    if (!virtual_) return;
    const int64_t end = clock_.nowMs() + limitMs;
    auto idle = [this] {
        // Nothing waits to happen: no timer, and no frame listener that wants frames (a tween, a
        // playing sprite, a transfer, a list still gliding).
        if (virtual_->pendingTimers() > 0 || virtual_->wantsFrame()) return false;
        return std::all_of(idleChecks_.begin(), idleChecks_.end(), [](auto& check) { return check(); });
    };
    while (!idle() && clock_.nowMs() < end && !stopRequested()) frame();
    overlay_.refresh();
}

std::vector<ShownText> Driver::texts() {
    overlay_.refresh();
    return display_.shownTexts();
}

std::vector<ShownText> Driver::textsInReadingOrder() {
    auto shown = texts();
    // Texts on one line (their vertical centres within half a line) read left to right.
    std::stable_sort(shown.begin(), shown.end(), [](const ShownText& a, const ShownText& b) {
        const float ay = (a.bounds.yMin + a.bounds.yMax) / 2, by = (b.bounds.yMin + b.bounds.yMax) / 2;
        const float tolerance = std::min(a.bounds.height(), b.bounds.height()) / 2;
        if (std::abs(ay - by) > tolerance) return ay < by;
        return a.bounds.xMin < b.bounds.xMin;
    });
    return shown;
}

std::optional<ShownText> Driver::findText(const std::string& text, size_t index) {
    for (auto& t : textsInReadingOrder())
        if (t.text == text && index-- == 0) return t;
    return std::nullopt;
}

namespace {
// Runs of blanks as one space, none at the ends: a wrapped text joined again reads as written.
std::string collapseBlanks(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// `next` is the line after `line` of one wrapped text: it begins within a line's height below
// it and overlaps it across.
bool continuesOnNextLine(const Bounds& line, const Bounds& next) {
    const float height = line.height();
    return next.yMin >= line.yMin + height / 2 && next.yMin <= line.yMax + height / 2 && next.xMin < line.xMax &&
           next.xMax > line.xMin;
}
}  // namespace

namespace {
// Whether `wanted` could still be read on from `joined` and a following line: some end of
// `joined`, with the space a line break reads as, begins `wanted`.
bool couldGoOn(const std::string& joined, const std::string& wanted) {
    const std::string_view read = joined;
    for (size_t k = std::min(read.size(), wanted.size() - 1); k > 0; --k)
        if (read.substr(read.size() - k) == std::string_view(wanted).substr(0, k)) return true;
    return false;
}

// Whether `wanted` is read in `joined` (the lines so far, the last at `last`) and the lines that
// follow it. Every line that continues the last is tried, not only the first in reading order,
// so that a text lying between two lines of a wrapped one (a row's value behind a toast) does
// not hide it.
bool readsOn(const std::vector<ShownText>& shown, size_t from, const Bounds& last, const std::string& joined,
             const std::string& wanted) {
    const std::string read = collapseBlanks(joined);
    if (read.find(wanted) != std::string::npos) return true;
    if (!couldGoOn(read + " ", wanted)) return false;
    for (size_t j = from; j < shown.size(); ++j) {
        if (shown[j].bounds.yMin > last.yMax + last.height()) break;  // past the next line
        if (!continuesOnNextLine(last, shown[j].bounds)) continue;    // beside, on the same line
        if (readsOn(shown, j + 1, shown[j].bounds, joined + " " + shown[j].text, wanted)) return true;
    }
    return false;
}
}  // namespace

bool Driver::hasTextContaining(const std::string& part) {
    const auto shown = textsInReadingOrder();
    for (auto& t : shown)
        if (t.text.find(part) != std::string::npos) return true;
    // A text the screen wrapped over several lines: its lines joined by spaces.
    const std::string wanted = collapseBlanks(part);
    if (wanted.empty()) return false;
    for (size_t i = 0; i < shown.size(); ++i)
        if (readsOn(shown, i + 1, shown[i].bounds, shown[i].text, wanted)) return true;
    return false;
}

bool Driver::answerAlert(int number) {
    overlay_.refresh();
    const Alert* open = native_.currentAlert();
    if (!open) return false;
    auto buttons = overlay_.alertButtons();
    if (number < 1 || number > static_cast<int>(buttons.size())) return false;
    const Bounds& b = buttons[static_cast<size_t>(number) - 1];
    const int before = open->id;
    tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    // The alert is gone when the tap pressed it (a newer alert may stand in its place).
    for (const Alert& a : native_.openAlerts())
        if (a.id == before) return false;
    return true;
}

bool Driver::answerAlert(const std::string& label) {
    const Alert* open = native_.currentAlert();
    if (!open) return false;
    auto it = std::find(open->buttons.begin(), open->buttons.end(), label);
    if (it == open->buttons.end()) return false;
    return answerAlert(static_cast<int>(it - open->buttons.begin()) + 1);
}

std::vector<std::string> Driver::consoleLines() const { return console_.lines(); }

std::string Driver::dump() {
    std::string out;
    for (auto& t : textsInReadingOrder()) {
        out += "  \"" + t.text + "\" at " + number(t.bounds.xMin) + "," + number(t.bounds.yMin) + " size " +
               number(t.bounds.width()) + "x" + number(t.bounds.height()) + "\n";
    }
    if (out.empty()) out = "  (no text on screen)\n";
    if (const Alert* a = native_.currentAlert()) {
        out += "  alert: \"" + a->title + "\" / \"" + a->message + "\" buttons:";
        for (auto& b : a->buttons) out += " [" + b + "]";
        out += "\n";
    }
    if (!native_.webPopup().empty()) out += "  web pop-up: " + native_.webPopup() + "\n";
    if (native_.activityIndicatorVisible()) out += "  activity indicator shown\n";
    if (auto* field = dynamic_cast<TextField*>(display_.keyboardFocus()))
        out += "  editing text field: \"" + field->text() + "\"\n";
    if (overlay_.keyboardShown()) out += "  keyboard shown: " + overlay_.keyboardLayout() + "\n";
    return out;
}

bool Driver::screenshot(const std::string& path, std::string* reason) {
    overlay_.refresh();
    if (!renderer_) renderer_ = Renderer::offscreen(display_);
    renderer_->render();
    return renderer_->savePNG(path, reason);
}

}  // namespace quellon
