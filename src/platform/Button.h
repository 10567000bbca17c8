#pragma once
// The two-image push button: the default picture at rest, the pressed picture while a finger
// holds it, and a release handler called when the finger lifts over it.
//
//     auto back = Button::create(app.display, {.id = "back",
//         .defaultFile = "image/button/back.png", .overFile = "image/button/back_press.png",
//         .onRelease = [&](const TouchEvent& e) { ...; return true; }});
//
// The button takes the touch's focus when pressed; sliding off shows the default picture again
// and lifting off the button releases nothing. Every touch on the button is consumed. The
// event's target is the button (its `name` is the id too).

#include <functional>
#include <memory>
#include <string>

#include "platform/Display.h"

namespace quellon {

struct ButtonParams {
    std::string id{};
    std::string defaultFile{};
    std::string overFile{};
    BaseDir dir = BaseDir::Resource;
    TouchHandler onRelease{};  // phase "ended", finger over the button
    TouchHandler onPress{};    // phase "began"
    TouchHandler onEvent{};    // every phase, before the two above
};

class Button : public Group {
public:
    static std::shared_ptr<Button> create(Display& display, ButtonParams params);
    explicit Button(Display& display) : Group(display) {}

    const std::string& id() const { return params_.id; }
    bool pressed() const { return pressed_; }
    // A disabled button shows its default picture and consumes touches without acting.
    void setEnabled(bool enabled);
    bool enabled() const { return enabled_; }
    void setReleaseHandler(TouchHandler handler) { params_.onRelease = std::move(handler); }

private:
    bool onTouch(const TouchEvent& e);
    void show(bool pressed);

    ButtonParams params_;
    std::shared_ptr<Image> default_, over_;
    bool pressed_ = false;
    bool enabled_ = true;
};

}  // namespace quellon
