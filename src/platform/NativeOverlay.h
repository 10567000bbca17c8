#pragma once
// Draws the native services in the display's overlay layer, above the app, in a native style:
// the current alert (title, message, buttons; a tap on a button presses it), the activity
// indicator, the web pop-up with its address and a Close button, the status bar when it is
// not hidden, and the on-screen keyboard while a text field is editing. It follows
// NativeServices and the display's keyboard focus: the state lives there, this only shows it.
//
// While an alert or the activity indicator is shown, touches reach nothing beneath it, as on a
// phone; the web pop-up and the keyboard take the touches on their own area only.
//
// The keyboard rises from the bottom edge (kKeyboardHeight points high) when a text field in
// the stage takes the keyboard focus, and goes as soon as no field holds it. A number pad (digits,
// ".", "-", delete, Done) serves the keyboard types "number", "decimal" and "phone", a compact
// QWERTY (digits, letters, shift, "-", ".", space, delete, Done) every other type. Its keys type
// as the driver's type() does, delete acts as "deleteBack" and Done as "enter" (the field's
// "submitted"). Its key labels are not among the display's shownTexts().

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "platform/NativeServices.h"

namespace quellon {

// Breaks a text into lines no wider than maxWidth: at spaces where it can, inside a word where
// a word alone is too wide; "\n" always breaks.
std::vector<std::string> wrapText(Fonts& fonts, const std::string& text, const std::string& font, float size,
                                  float maxWidth);

class NativeOverlay {
public:
    NativeOverlay(Display& display, NativeServices& native);
    ~NativeOverlay();
    NativeOverlay(const NativeOverlay&) = delete;
    NativeOverlay& operator=(const NativeOverlay&) = delete;

    // Rebuilds what changed in the services since the last call (also run on every frame).
    void refresh();
    // The current alert's button boxes in content points, in button order.
    std::vector<Bounds> alertButtons() const;

    static constexpr float kAlertWidth = 400;

    // --- On-screen keyboard ---------------------------------------------------------------------
    static constexpr float kKeyboardHeight = 300;
    static constexpr int64_t kKeyboardRiseMs = 250;
    bool keyboardShown() const { return !keyboardLayout_.empty(); }
    // "number" or "letters" while shown, "" while hidden.
    const std::string& keyboardLayout() const { return keyboardLayout_; }
    // The box of a key of the shown keyboard in content points, by what it types ("a", "7", ".",
    // "-", " ") or does ("shift", "deleteBack", "enter" for Done); nothing when not shown.
    std::optional<Bounds> keyboardKey(const std::string& key) const;

private:
    void buildAlert();
    void buildActivity();
    void buildWebPopup();
    void buildStatusBar();
    void spin(int64_t now);
    void refreshKeyboard();
    void buildKeyboard(const std::string& layout);
    void pressKey(const std::string& key);
    void labelKeys();
    void rise(int64_t now);

    Display& display_;
    NativeServices& native_;
    int revision_ = -1;
    int shownAlert_ = 0;
    std::string shownPopup_;
    WebPopupArea shownArea_;
    int hook_ = 0;
    std::shared_ptr<Group> statusBar_, web_, keyboard_, activity_, alert_;
    std::vector<std::shared_ptr<Rect>> spokes_;
    std::vector<std::shared_ptr<Rect>> buttons_;

    struct Key {
        std::string id;
        std::shared_ptr<Rect> face;
        std::shared_ptr<Text> label;
    };
    std::vector<Key> keys_;
    std::string keyboardLayout_;  // shown
    std::string builtLayout_;     // the keys_ in keyboard_
    bool shifted_ = false;
    int64_t riseStart_ = -1;
};

}  // namespace quellon
