#pragma once
// The check box (`checkBox`): a two-state image button that shows one of two pictures, switches
// to the other when tapped and reports to its owner.

#include <functional>
#include <memory>
#include <string>

#include "platform/Display.h"
#include "platform/Value.h"

namespace quellon {

class BiButton;

struct BiButtonParams {
    std::string image1;  // the first state, shown when the button is built
    std::string image2;  // the second state
    Value id1;           // the value standing for the first state
    Value id2;
    // Called with the button after a tap; its result becomes the touch handler's result.
    std::function<bool(BiButton&)> onTouchEvent;
    bool autoChange = true;  // a tap switches the state before onTouchEvent is called
};

// A group whose origin is its centre, holding the two pictures centred on it; exactly one of
// them is visible, and `target` is that one.
class BiButton : public Group {
public:
    BiButton(Display& display, const BiButtonParams& params);

    std::shared_ptr<Image> btImage1, btImage2;
    Image* target = nullptr;
    bool autoChange = true;
    std::function<bool(BiButton&)> onTouchEvent;
    bool isFocus = false;
    // Fields the owner keeps on the button (the filter stores the row's `itemType`).
    Row fields;

    // The id of the state shown.
    const Value& targetId() const { return target == btImage1.get() ? id1_ : id2_; }
    // Shows the state whose id equals `id` (the first state is tried first); an id of neither
    // state changes nothing. Never calls back.
    void setBtn(const Value& id);
    // Acts on "ended" only: switches the state when autoChange is set, then calls back.
    bool onEvent(const TouchEvent& event);

private:
    bool btnEventHandler(const TouchEvent& event);
    void show(Image* image);

    Value id1_, id2_;
};

class CheckBox {
public:
    explicit CheckBox(Display& display) : display_(display) {}
    std::shared_ptr<BiButton> newBiButton(const BiButtonParams& params);

private:
    Display& display_;
};

}  // namespace quellon
