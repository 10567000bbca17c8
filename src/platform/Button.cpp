/*
 * Turns touch phases into a pressed look and a release call. The factory loads the pictures and
 * routes touches to onTouch, which takes the focus on "began", follows the finger on "moved" and
 * settles the outcome on "ended" or "cancelled". Each change of look goes through show, which
 * keeps the pressed flag and the pictures in step.
 */
#include "platform/Button.h"

namespace quellon {

std::shared_ptr<Button> Button::create(Display& display, ButtonParams params) {
    auto b = std::make_shared<Button>(display);
    b->params_ = std::move(params);
    b->name = b->params_.id;
    b->default_ = display.newImage(b->params_.defaultFile, b->params_.dir);
    b->insert(b->default_);
    if (!b->params_.overFile.empty()) {
        b->over_ = display.newImage(b->params_.overFile, b->params_.dir);
        b->over_->isVisible = false;
        b->insert(b->over_);
    }
    // A bare pointer, because a shared one held by the button's own handler would keep the button
    // alive for ever.
    Button* raw = b.get();
    b->setTouchHandler([raw](const TouchEvent& e) { return raw->onTouch(e); });
    return b;
}

void Button::show(bool pressed) {
    pressed_ = pressed;
    // Without a pressed picture the default one must stay visible, or the button would vanish
    // while held.
    if (!over_) return;
    over_->isVisible = pressed;
    default_->isVisible = !pressed;
}

void Button::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) show(false);
}

bool Button::onTouch(const TouchEvent& e) {
    if (!enabled_) return true;
    if (params_.onEvent) params_.onEvent(e);
    // The pressed picture may be larger than the default one; the default one is the button.
    const bool inside = default_->contentBounds().contains(e.x, e.y);
    if (e.phase == "began") {
        display().setFocus(this, e.id);
        show(true);
        if (params_.onPress) params_.onPress(e);
    } else if (e.phase == "moved") {
        if (display().focus(e.id) == this) show(inside);
    } else if (e.phase == "ended" || e.phase == "cancelled") {
        // Read before the focus is cleared on the next line; afterwards a press that began here
        // could not be told from a finger that slid in from elsewhere.
        const bool wasFocused = display().focus(e.id) == this;
        display().setFocus(nullptr, e.id);
        show(false);
        if (e.phase == "ended" && inside && wasFocused && params_.onRelease) {
            auto handler = params_.onRelease;  // the handler may remove the button
            handler(e);
        }
    }
    return true;
}

}  // namespace quellon
