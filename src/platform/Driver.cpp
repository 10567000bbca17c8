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
    auto found = findText(text, index);
    if (!found) return false;
    tap((found->bounds.xMin + found->bounds.xMax) / 2, (found->bounds.yMin + found->bounds.yMax) / 2);
    return true;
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
        if (virtual_->pendingTimers() > 0) return false;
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

bool Driver::hasTextContaining(const std::string& part) {
    for (auto& t : texts())
        if (t.text.find(part) != std::string::npos) return true;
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
