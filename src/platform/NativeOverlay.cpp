/*
 * Mirrors the native services and the keyboard focus as display objects, one group per service in
 * the overlay layer. A frame listener calls refresh(), which compares the services' revision and
 * the focused field with what was last built and rebuilds only the layers concerned, then spin()
 * and rise() move the activity indicator and the keyboard. Touches go the other way: handlers on
 * buttons and keys call the services or feed key and text events to the display, and the alert and
 * pop-up handlers then refresh at once. The layers must exist before anything is built into them.
 */
#include "platform/NativeOverlay.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/TextField.h"

namespace quellon {

namespace {
constexpr float kW = Display::kContentWidth;
constexpr float kH = Display::kContentHeight;
const Color kAlertFace{246, 246, 246, 255};
const Color kSeparator{200, 200, 200};
const Color kButtonText{0, 110, 230};
const Color kPressed{222, 222, 222, 255};
const Color kKeyboardFace{209, 212, 217, 255};
const Color kKey{255, 255, 255, 255};
const Color kFunctionKey{172, 179, 190, 255};
const Color kFunctionKeyPressed{150, 157, 168, 255};
const Color kDoneKeyPressed{0, 90, 190, 255};
const Color kKeyEdge{150, 150, 155, 255};

// One key of a keyboard layout, placed on a grid of `columns` columns: at column `column` (may
// be fractional), `span` columns wide, on row `row`, `rows` rows high.
struct KeySpec {
    // The id is both the key's identity and, for character keys, the text it types; pressKey() and
    // labelKeys() single out the words "shift", "deleteBack" and "enter".
    std::string id;
    float column, span;
    int row, rows = 1;
};

// buildKeyboard() derives the size of a cell from columns and rows, so every key has to lie within
// that grid or it would spill out of the panel.
struct KeyLayout {
    float columns;
    int rows;
    std::vector<KeySpec> keys;
};

KeyLayout numberPad() {
    KeyLayout l{4, 4, {}};
    // Fills three columns row by row from the top: i = 4 gives "5" at column 1, row 1.
    for (int i = 0; i < 9; ++i)
        l.keys.push_back({std::string(1, char('1' + i)), float(i % 3), 1, i / 3});
    l.keys.push_back({"deleteBack", 3, 1, 0});
    l.keys.push_back({"-", 3, 1, 1});
    // Two rows high, so it fills rows 2 and 3 of the last column, beside the "0" that spans two
    // columns and the ".".
    l.keys.push_back({"enter", 3, 1, 2, 2});
    l.keys.push_back({"0", 0, 2, 3});
    l.keys.push_back({".", 2, 1, 3});
    return l;
}

KeyLayout letters() {
    KeyLayout l{10, 5, {}};
    const char* rows[] = {"1234567890", "qwertyuiop", "asdfghjkl", "zxcvbnm"};
    for (int r = 0; r < 4; ++r) {
        const std::string row = rows[r];
        // Centres a row shorter than ten keys: the nine of "asdfghjkl" start at 0.5, the seven of
        // "zxcvbnm" at 1.5. The latter end at 8.5, which leaves exactly 1.5 columns on each side
        // for shift and delete.
        const float start = (10 - float(row.size())) / 2;
        for (size_t i = 0; i < row.size(); ++i) l.keys.push_back({std::string(1, row[i]), start + i, 1, r});
    }
    l.keys.push_back({"shift", 0, 1.5f, 3});
    l.keys.push_back({"deleteBack", 8.5f, 1.5f, 3});
    // The spans of the bottom row add up to the ten columns: 1.5 + 1.5 + 4.5 + 2.5.
    l.keys.push_back({"-", 0, 1.5f, 4});
    l.keys.push_back({".", 1.5f, 1.5f, 4});
    l.keys.push_back({" ", 3, 4.5f, 4});
    l.keys.push_back({"enter", 7.5f, 2.5f, 4});
    return l;
}

Color keyColor(const std::string& id, bool pressed) {
    if (id == "enter") return pressed ? kDoneKeyPressed : kButtonText;
    if (id == "shift" || id == "deleteBack") return pressed ? kFunctionKeyPressed : kFunctionKey;
    return pressed ? kPressed : kKey;
}

// Reads the length of a character from the high bits of its first byte. A byte that cannot start a
// character counts as 1, so a caller stepping through malformed text still moves forward.
size_t utf8Length(const std::string& s, size_t i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return 1;
    if ((c >> 5) == 0x6) return 2;
    if ((c >> 4) == 0xE) return 3;
    if ((c >> 3) == 0x1E) return 4;
    return 1;
}

// A rectangle over the whole content area that keeps touches from what lies beneath. It is made
// hit-testable explicitly because the activity indicator uses it with a fully transparent colour.
std::shared_ptr<Rect> fullScreenBlocker(Display& display, Color color) {
    auto r = display.newRect(kW, kH);
    r->setReferencePoint(ReferencePoint::TopLeft);
    r->setFillColor(color);
    r->isHitTestable = true;
    r->swallowTouches = true;
    return r;
}
}  // namespace

// Works paragraph by paragraph and fills each line greedily, measuring the whole candidate line
// each time rather than adding up word widths. An empty text gives one empty line.
std::vector<std::string> wrapText(Fonts& fonts, const std::string& text, const std::string& font, float size,
                                  float maxWidth) {
    std::vector<std::string> lines;
    auto fits = [&](const std::string& s) { return fonts.measure(s, font, size).width <= maxWidth; };
    size_t start = 0;
    // The comparison includes text.size() so that a final "\n" still yields its empty last line:
    // "a\n" gives "a" and "".
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string paragraph = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string line;
        size_t i = 0;
        while (i < paragraph.size()) {
            size_t space = paragraph.find(' ', i);
            std::string word = paragraph.substr(i, space == std::string::npos ? std::string::npos : space - i);
            i = space == std::string::npos ? paragraph.size() : space + 1;
            std::string candidate = line.empty() ? word : line + " " + word;
            if (fits(candidate)) {
                line = candidate;
                continue;
            }
            // The word goes to a new line. The loop below rebuilds it character by character,
            // which leaves it whole if it fits and cuts it if it does not.
            if (!line.empty()) lines.push_back(line);
            line.clear();
            // The word alone: cut it where it stops fitting.
            for (size_t c = 0; c < word.size();) {
                size_t n = utf8Length(word, c);
                std::string longer = line + word.substr(c, n);
                // A character wider than maxWidth on its own is still accepted on an empty line;
                // without that test an empty line would be pushed before it.
                if (!line.empty() && !fits(longer)) {
                    lines.push_back(line);
                    line = word.substr(c, n);
                } else {
                    line = longer;
                }
                c += n;
            }
        }
        // Holds the rest of the paragraph, including the tail of a cut word, which following words
        // may have joined. For an empty paragraph it is the blank line itself.
        lines.push_back(line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

NativeOverlay::NativeOverlay(Display& display, NativeServices& native) : display_(display), native_(native) {
    // The order of insertion is the stacking order, so the alert, inserted last, covers the other
    // layers.
    for (auto* layer : {&statusBar_, &web_, &keyboard_, &activity_, &alert_}) {
        *layer = display_.newGroup();
        display_.overlay().insert(*layer);
    }
    statusBar_->name = "statusBar";
    web_->name = "webPopup";
    keyboard_->name = "keyboard";
    // Keeps the key labels out of the display's list of shown texts, where they would mix with the
    // app's own.
    keyboard_->listsTexts = false;
    keyboard_->isVisible = false;
    activity_->name = "activityIndicator";
    alert_->name = "alert";
    buildActivity();
    // It asks for frames only while something of its own moves or the native state changed.
    hook_ = display_.clock().addFrameListener(
        [this](int64_t now) {
            // refresh() goes first because it may show the indicator or start a rise; spin() and
            // rise() then give the new objects their shades and position within the same frame.
            refresh();
            spin(now);
            rise(now);
        },
        [this] { return activity_->isVisible || riseStart_ >= 0 || native_.revision() != revision_; });
    refresh();
}

NativeOverlay::~NativeOverlay() {
    display_.removeFrameHook(hook_);
    // The touch handlers inside these layers capture this, so the layers must leave the display
    // together with the object.
    for (auto* layer : {&statusBar_, &web_, &keyboard_, &activity_, &alert_}) (*layer)->removeSelf();
}

void NativeOverlay::refresh() {
    // Runs before the revision test because the keyboard depends on the display's focus, not on
    // the services, and a change of focus need not change their revision.
    refreshKeyboard();
    if (native_.revision() == revision_) return;
    revision_ = native_.revision();
    const Alert* alert = native_.currentAlert();
    // Alerts are compared by id, with 0 standing for none, so an alert that directly replaces
    // another is rebuilt, while other changes in the services leave the shown one and its pressed
    // state alone.
    if ((alert ? alert->id : 0) != shownAlert_) buildAlert();
    activity_->isVisible = native_.activityIndicatorVisible();
    if (native_.webPopup() != shownPopup_ || !(native_.webPopupArea() == shownArea_)) buildWebPopup();
    buildStatusBar();
}

std::vector<Bounds> NativeOverlay::alertButtons() const {
    std::vector<Bounds> out;
    for (auto& b : buttons_) out.push_back(b->contentBounds());
    return out;
}

// Lays the box out from measured text: the lines are wrapped first, their heights give the height
// of the box, and the box is then centred and filled from the top down. With no current alert it
// only clears the layer.
void NativeOverlay::buildAlert() {
    alert_->removeAll();
    buttons_.clear();
    const Alert* alert = native_.currentAlert();
    shownAlert_ = alert ? alert->id : 0;
    if (!alert) return;
    Fonts& fonts = display_.fonts();
    alert_->insert(fullScreenBlocker(display_, {0, 0, 0, 110}));

    const float inner = kAlertWidth - 40;
    auto titleLines = wrapText(fonts, alert->title, Fonts::kSystemFontBold, 22, inner);
    auto messageLines = alert->message.empty() ? std::vector<std::string>{}
                                               : wrapText(fonts, alert->message, Fonts::kSystemFont, 18, inner);
    const float titleLine = fonts.measure("Ag", Fonts::kSystemFontBold, 22).height;
    const float messageLine = fonts.measure("Ag", Fonts::kSystemFont, 18).height;
    const size_t count = alert->buttons.size();
    // One or two buttons share a single row, so two are 200 wide each; three or more are stacked
    // at full width, and three take 150 in height.
    const bool sideBySide = count <= 2;
    const float buttonH = 50;
    const float buttonsH = count == 0 ? 0 : sideBySide ? buttonH : buttonH * count;
    // 24 above the title, 8 between title and message if there is a message, 22 below. The steps
    // of y further down must use the same amounts, or the text would run into the buttons.
    const float textH = 24 + titleLines.size() * titleLine + (messageLines.empty() ? 0 : 8) +
                        messageLines.size() * messageLine + 22;
    const float boxH = textH + buttonsH;
    // A box taller than the screen is kept 10 from the top, so the title stays visible and the
    // excess goes past the bottom edge.
    const float left = (kW - kAlertWidth) / 2, top = std::max(10.f, (kH - boxH) / 2);

    auto face = display_.newRect(kAlertWidth, boxH);
    face->setReferencePoint(ReferencePoint::TopLeft);
    face->x = left;
    face->y = top;
    face->setFillColor(kAlertFace);
    face->setStrokeColor(kSeparator);
    face->strokeWidth = 1;
    alert_->insert(face);

    float y = top + 24;
    // Places one centred line and moves y, captured by reference, down to the next.
    auto addLine = [&](const std::string& s, const char* font, float size, float lineH) {
        auto t = display_.newText(s, font, size);
        t->setFillColor({0, 0, 0});
        t->setReferencePoint(ReferencePoint::TopCenter);
        t->x = kW / 2;
        t->y = y;
        y += lineH;
        alert_->insert(t);
    };
    for (auto& line : titleLines) addLine(line, Fonts::kSystemFontBold, 22, titleLine);
    if (!messageLines.empty()) y += 8;
    for (auto& line : messageLines) addLine(line, Fonts::kSystemFont, 18, messageLine);

    const float buttonsTop = top + textH;
    for (size_t i = 0; i < count; ++i) {
        const float bw = sideBySide ? kAlertWidth / count : kAlertWidth;
        const float bx = sideBySide ? left + bw * i : left;
        const float by = sideBySide ? buttonsTop : buttonsTop + buttonH * i;
        auto separator = display_.newRect(bw, 1);
        separator->setReferencePoint(ReferencePoint::TopLeft);
        separator->x = bx;
        separator->y = by;
        separator->setFillColor(kSeparator);
        auto button = display_.newRect(bw, buttonH);
        button->setReferencePoint(ReferencePoint::TopLeft);
        button->x = bx;
        button->y = by;
        button->setFillColor({0, 0, 0, 0});
        // The resting fill is fully transparent, so the button has to be made hit-testable to
        // receive touches.
        button->isHitTestable = true;
        button->name = alert->buttons[i];
        // The services count buttons from 1.
        const int number = static_cast<int>(i) + 1;
        Rect* raw = button.get();
        button->setTouchHandler([this, raw, number](const TouchEvent& e) {
            const bool inside = raw->contentBounds().contains(e.x, e.y);
            // Takes the focus for this touch, so that its later phases come here even when the
            // finger slides off. Releasing outside the button then clears the highlight without
            // pressing it.
            if (e.phase == "began") display_.setFocus(raw, e.id);
            raw->setFillColor(inside && (e.phase == "began" || e.phase == "moved") ? kPressed : Color{0, 0, 0, 0});
            if (e.phase == "ended" || e.phase == "cancelled") display_.setFocus(nullptr, e.id);
            if (e.phase == "ended" && inside) {
                // The press may remove this alert and refresh() then rebuilds the layer, so the
                // colour and the focus are dealt with beforehand and raw is not used afterwards.
                native_.pressAlertButton(number);
                refresh();
            }
            return true;
        });
        alert_->insert(button);
        // Inserted after the button, so the line stays visible over the pressed colour.
        alert_->insert(separator);
        if (sideBySide && i > 0) {
            auto bar = display_.newRect(1, buttonH);
            bar->setReferencePoint(ReferencePoint::TopLeft);
            bar->x = bx;
            bar->y = by;
            bar->setFillColor(kSeparator);
            alert_->insert(bar);
        }
        // With several buttons the last one is bold; a single button is not.
        auto label = display_.newText(alert->buttons[i], count > 1 && i + 1 == count ? Fonts::kSystemFontBold
                                                                                    : Fonts::kSystemFont, 20);
        label->setFillColor(kButtonText);
        label->x = bx + bw / 2;
        label->y = by + buttonH / 2;
        alert_->insert(label);
        buttons_.push_back(button);
    }
}

// Runs once, from the constructor. Showing the indicator later only switches the layer's
// visibility, and spin() changes nothing but the alpha of the spokes kept in spokes_.
void NativeOverlay::buildActivity() {
    activity_->insert(fullScreenBlocker(display_, {0, 0, 0, 0}));
    auto plate = display_.newRect(96, 96);
    plate->x = kW / 2;
    plate->y = kH / 2;
    plate->setFillColor({0, 0, 0, 150});
    activity_->insert(plate);
    // Twelve spokes around the centre; their shades turn with time.
    for (int i = 0; i < 12; ++i) {
        const double a = i * M_PI / 6;
        auto spoke = display_.newRect(7, 7);
        // Sine for x and minus cosine for y put spoke 0 at the top and count clockwise, as y grows
        // downwards: spoke 3, at 90 degrees, lies 26 to the right of the centre.
        spoke->x = kW / 2 + 26 * static_cast<float>(std::sin(a));
        spoke->y = kH / 2 - 26 * static_cast<float>(std::cos(a));
        spoke->setFillColor({255, 255, 255});
        spokes_.push_back(spoke);
        activity_->insert(spoke);
    }
    activity_->isVisible = false;
}

void NativeOverlay::spin(int64_t now) {
    if (!activity_->isVisible) return;
    const int lead = static_cast<int>((now / 83) % 12);  // one turn a second
    for (int i = 0; i < 12; ++i) {
        // Adding 12 keeps the remainder from going negative: with lead 2, spoke 11 is (2 - 11 +
        // 12) % 12 = 3 behind and gets alpha 1 - 0.8 * 3 / 12 = 0.8. The faintest, 11 behind,
        // stays at about 0.27.
        const int behind = (lead - i + 12) % 12;  // spokes behind the leading one fade
        spokes_[i]->alpha = 1.f - 0.8f * behind / 12.f;
    }
}

void NativeOverlay::buildWebPopup() {
    web_->removeAll();
    // Both values are recorded before the early return, so a closed pop-up also counts as up to
    // date and refresh() does not build it again.
    shownPopup_ = native_.webPopup();
    shownArea_ = native_.webPopupArea();
    if (shownPopup_.empty()) return;
    Fonts& fonts = display_.fonts();
    const auto& area = shownArea_;
    // The area is the pop-up: it takes the touches that land on it, the rest of the screen (the
    // title bar with its back button) stays usable.
    auto page = display_.newRect(area.width, area.height);
    page->setReferencePoint(ReferencePoint::TopLeft);
    page->x = area.x;
    page->y = area.y;
    page->setFillColor({250, 250, 250});
    page->swallowTouches = true;
    web_->insert(page);
    // The mask takes two opposite corners, not a width and a height. An address that wraps into
    // more lines than fit is cut off at the bottom of the area.
    web_->setMaskBox({area.x, area.y, area.x + area.width, area.y + area.height});
    auto bar = display_.newRect(area.width, 44);
    bar->setReferencePoint(ReferencePoint::TopLeft);
    bar->x = area.x;
    bar->y = area.y;
    bar->setFillColor({230, 230, 230});
    web_->insert(bar);
    auto close = display_.newText("Close", Fonts::kSystemFontBold, 20);
    close->setFillColor(kButtonText);
    close->setReferencePoint(ReferencePoint::CenterRight);
    close->x = area.x + area.width - 16;
    close->y = area.y + 22;
    close->setTouchHandler([this](const TouchEvent& e) {
        if (e.phase == "ended") {
            native_.closeWebPopup();
            refresh();
        }
        return true;
    });
    web_->insert(close);
    float y = area.y + 64;
    auto add = [&](const std::string& s, const char* font, float size, Color c) {
        // An address seldom has spaces, so wrapText() mostly cuts it between characters. The 40 is
        // the margin of 20 on either side.
        for (auto& line : wrapText(fonts, s, font, size, area.width - 40)) {
            auto t = display_.newText(line, font, size);
            t->setFillColor(c);
            t->setReferencePoint(ReferencePoint::TopLeft);
            t->x = area.x + 20;
            t->y = y;
            y += t->height();
            web_->insert(t);
        }
        y += 12;
    };
    add("Opened in your browser:", Fonts::kSystemFont, 18, {90, 90, 90});
    add(shownPopup_, Fonts::kSystemFont, 18, {0, 0, 0});
}

// Rebuilt on every change of revision, without a record of what was shown, as it is only a handful
// of shapes.
void NativeOverlay::buildStatusBar() {
    statusBar_->removeAll();
    if (native_.statusBarHidden()) return;
    auto bar = display_.newRect(kW, 20);
    bar->setReferencePoint(ReferencePoint::TopLeft);
    bar->setFillColor({0, 0, 0, 200});
    statusBar_->insert(bar);
    // Signal bars at the left, a battery at the right: shapes only, so that no text of the
    // platform's mixes with the app's texts on screen.
    for (int i = 0; i < 4; ++i) {
        // Heights 3, 5, 7 and 9, all standing on the same base line at y = 15.
        auto signal = display_.newRect(3, 3 + 2.f * i);
        signal->setReferencePoint(ReferencePoint::BottomLeft);
        signal->x = 8 + 5.f * i;
        signal->y = 15;
        statusBar_->insert(signal);
    }
    auto battery = display_.newRect(22, 10);
    battery->setReferencePoint(ReferencePoint::CenterRight);
    battery->x = kW - 8;
    battery->y = 10;
    battery->setFillColor({255, 255, 255, 0});
    battery->setStrokeColor({255, 255, 255});
    battery->strokeWidth = 1;
    statusBar_->insert(battery);
}

// --- On-screen keyboard ---------------------------------------------------------------------------

void NativeOverlay::refreshKeyboard() {
    // Only a field on screen brings the keyboard up: one taken off the stage while it still
    // holds the focus leaves the screen free.
    auto* field = dynamic_cast<TextField*>(display_.keyboardFocus());
    std::string layout;
    if (field && field->inStage()) {
        const std::string& type = field->keyboardType;
        layout = type == "number" || type == "decimal" || type == "phone" ? "number" : "letters";
    }
    // Moving between two fields of the same layout ends here: the keyboard neither rises again nor
    // loses its shift state.
    if (layout == keyboardLayout_) return;
    keyboardLayout_ = layout;
    keyboard_->isVisible = !layout.empty();
    if (layout.empty()) return;
    // Hiding leaves the keys in place, so the same layout can come back without being built again.
    // That is why the shown and the built layout are kept apart.
    if (layout != builtLayout_) buildKeyboard(layout);
    shifted_ = false;
    // Needed after a build too, since buildKeyboard() leaves the labels empty and the key faces
    // without their colour.
    labelKeys();
    keyboard_->y = kKeyboardHeight;  // below the bottom edge; rise() brings it up
    riseStart_ = display_.clock().nowMs();
}

void NativeOverlay::rise(int64_t now) {
    if (riseStart_ < 0) return;
    const float share = std::clamp(float(now - riseStart_) / float(kKeyboardRiseMs), 0.f, 1.f);
    // The square makes it fast at first and slow at the end: after 125 of the 250 ms a quarter of
    // the way is left, y = 75.
    keyboard_->y = kKeyboardHeight * (1 - share) * (1 - share);  // eases out
    // Ends the rise, and with it the listener's request for further frames on its account.
    if (share >= 1) riseStart_ = -1;
}

void NativeOverlay::buildKeyboard(const std::string& layout) {
    keyboard_->removeAll();
    keys_.clear();
    builtLayout_ = layout;
    // Everything is placed at its final position; the rise moves only the group's y.
    const float top = kH - kKeyboardHeight;
    // The panel takes every touch that lands on it, between the keys too.
    auto panel = display_.newRect(kW, kKeyboardHeight);
    panel->setReferencePoint(ReferencePoint::TopLeft);
    panel->y = top;
    panel->setFillColor(kKeyboardFace);
    panel->swallowTouches = true;
    keyboard_->insert(panel);
    auto edge = display_.newRect(kW, 1);
    edge->setReferencePoint(ReferencePoint::TopLeft);
    edge->y = top;
    edge->setFillColor(kSeparator);
    keyboard_->insert(edge);

    const KeyLayout l = layout == "number" ? numberPad() : letters();
    constexpr float gap = 6, rowGap = 8, padTop = 8, padBottom = 10;
    // Each column includes the gap to its right, and the first gap is taken off beforehand, so the
    // margins at both screen edges equal the gap between keys.
    const float column = (kW - gap) / l.columns;
    // The number pad's rows are (300 - 18 - 24) / 4 = 64.5 high, those of the letters (300 - 18 -
    // 32) / 5 = 50.
    const float row = (kKeyboardHeight - padTop - padBottom - rowGap * (l.rows - 1)) / l.rows;
    const bool pad = layout == "number";
    for (const KeySpec& key : l.keys) {
        const float w = key.span * column - gap;
        // A key over several rows also covers the gaps between them: Done on the number pad is 2 *
        // 64.5 + 8 = 137 high.
        const float h = key.rows * row + (key.rows - 1) * rowGap;
        auto face = display_.newRect(w, h);
        face->setReferencePoint(ReferencePoint::TopLeft);
        face->x = gap + key.column * column;
        face->y = top + padTop + key.row * (row + rowGap);
        face->setStrokeColor(kKeyEdge);
        face->strokeWidth = 1;
        face->swallowTouches = true;
        face->name = key.id;
        // The handler is stored in the face itself, so capturing a shared pointer to it would keep
        // the face alive forever. The id is copied because the layout is local to this method.
        Rect* raw = face.get();
        const std::string id = key.id;
        face->setTouchHandler([this, raw, id](const TouchEvent& e) {
            auto keep = raw->shared_from_this();  // a key may rebuild the keyboard
            const bool inside = raw->contentBounds().contains(e.x, e.y);
            if (e.phase == "began") display_.setFocus(raw, e.id);
            raw->setFillColor(keyColor(id, inside && (e.phase == "began" || e.phase == "moved")));
            if (e.phase == "ended" || e.phase == "cancelled") display_.setFocus(nullptr, e.id);
            // Comes after the released colour is set: for shift, labelKeys() then recolours the
            // key to show its new state, which the line above would otherwise overwrite.
            if (e.phase == "ended" && inside) pressKey(id);
            return true;
        });
        keyboard_->insert(face);
        const bool bold = id == "enter";
        auto label = display_.newText("", bold ? Fonts::kSystemFontBold : Fonts::kSystemFont,
                                      bold ? 20 : id == " " ? 18 : pad ? 28 : 22);
        label->x = face->x + w / 2;
        label->y = face->y + h / 2;
        keyboard_->insert(label);
        keys_.push_back({id, face, label});
    }
}

// Brings texts and colours in line with shifted_. The ids stay lower-case, so looking up or
// pressing a key does not depend on shift.
void NativeOverlay::labelKeys() {
    for (Key& key : keys_) {
        std::string text = key.id;
        if (key.id == "enter") text = "Done";
        else if (key.id == "deleteBack") text = "\u232B";
        else if (key.id == "shift") text = "\u21E7";
        else if (key.id == " ") text = "space";
        else if (shifted_ && text.size() == 1) text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
        key.label->setText(text);
        key.label->setFillColor(key.id == "enter" ? Color{255, 255, 255} : Color{0, 0, 0});
        key.face->setFillColor(key.id == "shift" && shifted_ ? kKey : keyColor(key.id, false));
    }
}

void NativeOverlay::pressKey(const std::string& key) {
    if (key == "shift") {
        shifted_ = !shifted_;
        labelKeys();
    } else if (key == "deleteBack" || key == "enter") {
        // Sends both phases at once, on release, so holding the key does not repeat it. Neither
        // key uses up a pending shift.
        display_.key("down", key);
        display_.key("up", key);
    } else {
        std::string text = key;
        if (shifted_) {
            text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
            // Any typed character ends the shift, also a digit or a space that has no capital.
            shifted_ = false;  // one capital, as a phone's shift
            labelKeys();
        }
        display_.textInput(text);
    }
}

std::optional<Bounds> NativeOverlay::keyboardKey(const std::string& key) const {
    // keys_ survives hiding, so without this test the boxes of an invisible keyboard would be
    // returned.
    if (!keyboardShown()) return std::nullopt;
    for (const Key& k : keys_)
        if (k.id == key) return k.face->contentBounds();
    return std::nullopt;
}

}  // namespace quellon
