/*
 * Shows one of two stacked pictures and flips between them on a tap. btnEventHandler() follows the
 * press and passes it on to onEvent(), which switches the state and then calls the owner. show()
 * changes both visibility flags and `target` together, so the three agree.
 */
#include "ui/CheckBox.h"

namespace quellon {

BiButton::BiButton(Display& display, const BiButtonParams& params)
    : Group(display),
      btImage1(display.newImage(params.image1)),
      btImage2(display.newImage(params.image2)),
      autoChange(params.autoChange),
      onTouchEvent(params.onTouchEvent),
      id1_(params.id1),
      id2_(params.id2) {
    insert(btImage1);
    insert(btImage2);
    show(btImage1.get());
    setTouchHandler([this](const TouchEvent& event) { return btnEventHandler(event); });
}

void BiButton::show(Image* image) {
    btImage1->isVisible = image == btImage1.get();
    btImage2->isVisible = image == btImage2.get();
    target = image;
}

void BiButton::setBtn(const Value& id) {
    if (id == id1_) show(btImage1.get());
    else if (id == id2_) show(btImage2.get());
}

bool BiButton::onEvent(const TouchEvent& event) {
    if (event.phase != "ended") return true;
    // Switching comes before the callback, so an owner that reads targetId() there gets the new
    // state: id2 after the first tap.
    if (autoChange) show(target == btImage1.get() ? btImage2.get() : btImage1.get());
    return onTouchEvent ? onTouchEvent(*this) : true;
}

bool BiButton::btnEventHandler(const TouchEvent& event) {
    if (event.phase == "began") {
        display().setFocus(this, event.id);
        isFocus = true;
        return onEvent(event);
    }
    if (!isFocus) return true;
    if (event.phase == "moved") return onEvent(event);
    bool result = true;
    // A release outside the button, or a cancelled touch, skips onEvent() but still gives up the
    // focus below.
    if (event.phase == "ended" && contentBounds().contains(event.x, event.y)) result = onEvent(event);
    display().setFocus(nullptr, event.id);
    isFocus = false;
    return result;
}

std::shared_ptr<BiButton> CheckBox::newBiButton(const BiButtonParams& params) {
    return std::make_shared<BiButton>(display_, params);
}

}  // namespace quellon
