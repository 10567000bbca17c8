/*
 * Builds the modal pop-up for a number or a text, moves its box clear of the keyboard and turns
 * the user's press into one answer for the caller. TextFieldViewController::create assembles the
 * pieces and wires their handlers to InputPopUp; field events, button releases and keys then meet
 * in pressOK or pressCancel. pressOK checks the entry, with checkNumberEntry or in text mode with
 * the caller's own check, and either refuses it and leaves the pop-up open or closes the keyboard
 * and delivers. The delivered_ flag, shared by both modes, holds the pop-up to a single answer.
 */
#include "ui/TextFieldViewController.h"

#include <algorithm>

#include "platform/Button.h"
#include "platform/Fonts.h"
#include "platform/TextField.h"
#include "platform/Value.h"
#include "ui/ScreenMetrics.h"
#include "ui/Toast.h"

namespace quellon {

namespace {
constexpr const char* kBoxImage = "image/common/quantity.png";
const Color kBackdropColor{0, 0, 0, 150};
const Color kTitleColor{255, 255, 255, 255};
// The card's picture has a 72-high title band and the field's slot at 118 to 170 from its top.
constexpr float kTitleFromBoxTop = 36;
constexpr float kFieldFromBoxTop = 144;
constexpr float kButtonsFromBoxBottom = 62;
constexpr float kButtonsApart = 190;  // between the two buttons' centres
constexpr float kFieldWidth = 310;
constexpr float kFieldHeight = 44;
}  // namespace

std::string boundsMessage(const NumberBound& bound) {
    if (!bound.message.empty()) return bound.message;
    return "Value should be between " + numberText(bound.lower) + " and " + numberText(bound.upper);
}

namespace {

bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "1,500": one to three digits, a comma and exactly three digits is 1500 where the comma groups
// thousands and 1.5 where it is the decimal separator. Neither reading can be assumed.
bool isCommaBeforeThreeDigits(std::string_view typed) {
    while (!typed.empty() && typed.front() == ' ') typed.remove_prefix(1);
    while (!typed.empty() && typed.back() == ' ') typed.remove_suffix(1);
    if (!typed.empty() && (typed.front() == '+' || typed.front() == '-')) typed.remove_prefix(1);
    const size_t comma = typed.find(',');
    if (comma == std::string_view::npos) return false;
    const std::string_view whole = typed.substr(0, comma), fraction = typed.substr(comma + 1);
    // "1500,250" fails on its four leading digits, "2,50" on its two trailing ones and ",500" on
    // its empty front; these go on as decimal commas.
    return whole.size() <= 3 && allDigits(whole) && fraction.size() == 3 && allDigits(fraction);
}

}  // namespace

// The ambiguous comma has to be refused before a lone comma is turned into a point, or "1,500"
// would pass silently as 1.5.
NumberEntry checkNumberEntry(std::string_view text, const NumberBound& bound) {
    NumberEntry entry;
    std::string typed(text);
    if (isCommaBeforeThreeDigits(typed)) {
        std::string grouped = typed, decimal = typed;
        grouped.erase(grouped.find(','), 1);
        decimal[decimal.find(',')] = '.';
        // "1,500" is offered as 1500 and 1.5. Both results are dereferenced directly, which rests
        // on isCommaBeforeThreeDigits admitting only digits around the comma, with an optional
        // sign and outer spaces.
        entry.message = "Write " + numberText(parseDecimal(grouped)->real) + " or " +
                        numberText(parseDecimal(decimal)->real) + ": a comma before three digits can mean either";
        return entry;
    }
    // Where the decimal separator is a comma, people type one: "2,5" is 2.5.
    if (std::count(typed.begin(), typed.end(), ',') == 1 && typed.find('.') == std::string::npos)
        typed[typed.find(',')] = '.';
    auto parsed = parseDecimal(typed);
    // The typed number is compared, not the rounded one: with an upper bound of 24, an entry of
    // 24.004 is refused although it would round to 24.
    if (parsed && parsed->real >= bound.lower && parsed->real <= bound.upper) {
        entry.value = roundHalfUp(parsed->real, 2);
        return entry;
    }
    entry.message = boundsMessage(bound);
    return entry;
}

// --- InputPopUp ---------------------------------------------------------------------------

InputPopUp::InputPopUp(Display& display, Toast& toast, InputSceneParams params)
    : Group(display), display_(display), toast_(toast), params_(std::move(params)) {
    name = "inputScene";
}

bool InputPopUp::raised() const { return box && box->y < centreY_; }

// Derives title and buttons from the box, so the box must be placed first. For a box 300 high
// centred at (240, 400) the title lands at y 286 and the buttons at y 488, x 145 and 335. The
// field is not moved here; the callers see to it.
void InputPopUp::placeFromBox() {
    const float boxTop = box->y - box->height() / 2;
    const float boxBottom = box->y + box->height() / 2;
    title->x = box->x;
    title->y = boxTop + kTitleFromBoxTop;
    cancelButton->x = box->x - kButtonsApart / 2;
    okButton->x = box->x + kButtonsApart / 2;
    cancelButton->y = okButton->y = boxBottom - kButtonsFromBoxBottom;
}

void InputPopUp::moveInputBoxUp() {
    // The exact comparison of floats works because moveInputBoxBack assigns centreY_ again instead
    // of adding the raise back.
    if (box->y != centreY_) return;  // raised already: never twice
    box->y -= kRaise;
    title->y -= kRaise;
    cancelButton->y -= kRaise;
    okButton->y -= kRaise;
    field->y -= kRaise;
}

void InputPopUp::moveInputBoxBack() {
    if (!raised()) return;
    box->x = centreX_;
    box->y = centreY_;
    placeFromBox();
    // The field moves by a difference, so it depends on the raised() test above: a second call
    // with no raise in between would push it 150 too low.
    field->y += kRaise;
}

void InputPopUp::textFieldHandler(const TextFieldEvent& event) {
    if (event.phase == "began") {
        moveInputBoxUp();
    } else if (event.phase == "submitted") {
        pressOK();
    } else if (event.phase == "back") {
        // An "ended" that arrives after the box has come down changes nothing, since
        // moveInputBoxBack tests raised() first.
        pressCancel();
    } else if (event.phase == "ended") {
        // The keyboard went away by other means (the back key): the box need not stay up.
        moveInputBoxBack();
    }
}

bool InputPopUp::onButtonPress(const TouchEvent& event) {
    if (event.phase != "ended") return true;
    auto* button = dynamic_cast<Button*>(event.target);
    if (button && button->id() == "yes") {
        pressOK();
    } else if (button && button->id() == "no") {
        pressCancel();
    } else {
        // A release on anything but the two buttons only puts the keyboard away; the pop-up stays
        // and nothing is delivered.
        TextField::dismissKeyboard(display_);
        moveInputBoxBack();
    }
    return true;
}

void InputPopUp::pressOK() {
    // The listener usually removes the pop-up: keep it alive until this call is done.
    auto self = shared_from_this();
    // A set textListener selects text mode, even when a number listener is present.
    if (params_.textListener) {
        acceptText();
        return;
    }
    NumberEntry entry = checkNumberEntry(field->text(), params_.bound);
    if (entry.value) {
        // Keyboard and box are settled before the listener runs, since the listener may take the
        // pop-up down.
        closeKeyboard();
        deliver(entry.value);
    } else {
        refuse(entry.message);
    }
}

void InputPopUp::closeKeyboard() {
    TextField::dismissKeyboard(display_);
    moveInputBoxBack();
}

// A refused entry leaves the field editing with its text, so that the next keys correct it, and
// shows why in the gap between the raised box and the on-screen keyboard.
void InputPopUp::refuse(const std::string& message) {
    if (!field->isEditing()) field->beginEditing();
    toast_.makeToast(Value(message), "mid", kRefusalToastY);
}

void InputPopUp::pressCancel() {
    auto self = shared_from_this();
    closeKeyboard();
    if (params_.textListener) deliverText(std::nullopt);
    else deliver(std::nullopt);
}

void InputPopUp::deliver(std::optional<double> value) {
    if (delivered_) return;  // one answer per pop-up
    // Set before the call, so that a listener which leads back here gets no second answer.
    delivered_ = true;
    if (params_.listener) params_.listener(value);
}

// Without a checkText any text is accepted, the empty one included; with one, an empty return
// value means accepted.
void InputPopUp::acceptText() {
    const std::string typed = field->text();
    const std::string problem = params_.checkText ? params_.checkText(typed) : std::string();
    if (problem.empty()) {
        closeKeyboard();
        deliverText(typed);
    } else {
        refuse(problem);
    }
}

void InputPopUp::deliverText(std::optional<std::string> text) {
    if (delivered_) return;
    delivered_ = true;
    // Both callers get here only when textListener is set, so it is called without a test.
    params_.textListener(std::move(text));
}

// Calls no listener itself: where the caller must hear of the end, pressCancel has to come first.
void InputPopUp::cleanUp() {
    if (field && field->isEditing()) TextField::dismissKeyboard(display_);
    for (ObjectPtr piece : std::initializer_list<ObjectPtr>{backdrop, box, title, cancelButton, okButton, field})
        if (piece) piece->removeSelf();
    removeSelf();
}

// --- TextFieldViewController ----------------------------------------------------------------

std::shared_ptr<InputPopUp> TextFieldViewController::create(SceneControls& scene, InputSceneParams params) {
    Display& display = display_;
    auto popUp = std::make_shared<InputPopUp>(display_, toast_, std::move(params));
    // The handlers belong to the pop-up's own pieces, so they hold a plain pointer: a shared one
    // would make the pop-up own itself and never be freed.
    InputPopUp* raw = popUp.get();
    popUp->centreX_ = static_cast<float>(screen_._W) / 2;
    popUp->centreY_ = static_cast<float>(screen_._H) / 2;

    popUp->backdrop = display.newRect(static_cast<float>(screen_._W), static_cast<float>(screen_._H));
    popUp->backdrop->x = popUp->centreX_;
    popUp->backdrop->y = popUp->centreY_;
    popUp->backdrop->setFillColor(kBackdropColor);
    // Touching the backdrop ends the typing but is no Cancel: the listener hears nothing.
    popUp->backdrop->setTouchHandler([raw](const TouchEvent& event) {
        if (event.phase == "began") {
            TextField::dismissKeyboard(raw->display_);
            raw->moveInputBoxBack();
        }
        return true;  // nothing behind the pop-up reacts
    });
    popUp->insert(popUp->backdrop);

    popUp->box = display.newImage(kBoxImage);
    popUp->box->x = popUp->centreX_;
    popUp->box->y = popUp->centreY_;
    popUp->insert(popUp->box);

    const std::string font = screen_.APPFont.empty() ? Fonts::kSystemFont : screen_.APPFont;
    popUp->title = display.newText(popUp->params_.title, font, InputPopUp::kTitleSize);
    popUp->title->setFillColor(kTitleColor);
    popUp->insert(popUp->title);

    auto press = [raw](const TouchEvent& event) { return raw->onButtonPress(event); };
    popUp->cancelButton = Button::create(display, {.id = "no",
                                                   .defaultFile = "image/button/cancel.png",
                                                   .overFile = "image/button/cancel_press.png",
                                                   .onRelease = press});
    popUp->okButton = Button::create(display, {.id = "yes",
                                               .defaultFile = "image/button/ok.png",
                                               .overFile = "image/button/ok_press.png",
                                               .onRelease = press});
    popUp->insert(popUp->cancelButton);
    popUp->insert(popUp->okButton);
    // Reads the box and writes to the title and both buttons, so all four must exist by now.
    popUp->placeFromBox();

    popUp->field = TextField::create(display, kFieldWidth, kFieldHeight);
    popUp->field->setFont(Fonts::kSystemFont, InputPopUp::kFieldFontSize);
    popUp->field->keyboardType = popUp->params_.inputType.empty() ? "default" : popUp->params_.inputType;
    popUp->field->x = popUp->centreX_;
    popUp->field->y = popUp->box->y - popUp->box->height() / 2 + kFieldFromBoxTop;
    if (!popUp->params_.text.empty()) popUp->field->setText(popUp->params_.text);
    popUp->field->setListener([raw](const TextFieldEvent& event) { raw->textFieldHandler(event); });
    popUp->insert(popUp->field);

    // The scene may keep this function longer than the pop-up lives; the weak pointer makes a late
    // call do nothing.
    std::weak_ptr<InputPopUp> weak = popUp;
    scene.setPopUpUnloadFunction([weak] {
        if (auto alive = weak.lock()) alive->cleanUp();
    });
    open_ = popUp;
    return popUp;
}

void TextFieldViewController::cancelOpen() {
    // The stage is tested besides the pointer, since a pop-up taken off the display can still be
    // held elsewhere.
    if (auto popUp = open_.lock(); popUp && popUp->inStage()) popUp->pressCancel();
}

// Other keys come back as false even while a pop-up shows. True says only that the press was made:
// the entry may still have been refused.
bool TextFieldViewController::key(const std::string& keyName) {
    auto popUp = open_.lock();
    if (!popUp || !popUp->inStage()) return false;
    if (keyName == "enter") popUp->pressOK();
    else if (keyName == "back") popUp->pressCancel();
    else return false;
    return true;
}

}  // namespace quellon
