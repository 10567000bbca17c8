#pragma once
// The number pop-up: a modal box over the current screen with a title, a native text field
// and the buttons OK and Cancel. OK hands the typed number, checked against its range and
// rounded to two decimals, to the listener; an entry that is not a number in the range keeps
// the pop-up open with the field still editing and shows a toast above the pop-up. The field edits from the moment the pop-up shows, so typing
// works at once; while it edits the box stands 150 points higher, clear of the keyboard. Return
// presses OK and the back key (Escape) presses Cancel, whether the field edits or not.
//
// The module is the App's `inputScene`; screens reach it through the scene controller's
// popInputScene, which puts the pop-up above everything and removes it through the clean-up
// that the pop-up registers with setPopUpUnloadFunction.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Display.h"
#include "ui/SceneControls.h"

namespace quellon {

class Button;
class Toast;
struct ScreenMetrics;
class TextField;
struct TextFieldEvent;

// The inclusive range of a numeric setting.
struct NumberBound {
    double lower = 0;
    double upper = 0;
    // Said instead of the bounds when set; a bound whose lower end lies above its upper one
    // accepts nothing (a row that no value can serve just now says why).
    std::string message;
};

// What OK makes of the field's text: the number to pass on, or the message to show.
struct NumberEntry {
    std::optional<double> value;  // rounded to two decimals
    std::string message;          // empty when accepted
};
// Reads `text` as a decimal number (optional sign, fraction and exponent, surrounding spaces
// allowed; a single decimal comma counts as the point: "2,5" is 2.5), checks it against
// `bound` as typed and only then rounds it half-up to two decimals. A comma between one to three
// digits and exactly three ("1,500") groups thousands in some places and is a decimal comma in
// others: it is refused with a message that shows both plain ways to write it.
NumberEntry checkNumberEntry(std::string_view text, const NumberBound& bound);
// "Value should be between 1 and 24": the bounds as plain numbers; the bound's own message when
// it has one.
std::string boundsMessage(const NumberBound& bound);

struct InputSceneParams {
    // Called once: with the accepted number, or with nothing when the user cancels.
    std::function<void(std::optional<double>)> listener;
    NumberBound bound;
    std::string title;
    std::string inputType = "default";  // the keyboard type of the field
    // Text mode, when textListener is set: OK hands over the text as typed once `checkText`
    // (when given) finds nothing wrong with it, else its message shows as a toast; the field
    // starts with `text`. The number listener and bound are then not used.
    std::function<void(std::optional<std::string>)> textListener;
    std::function<std::string(const std::string&)> checkText;
    std::string text;
};

// One open pop-up: backdrop, box, title, Cancel and OK, and the field.
class InputPopUp : public Group {
public:
    static constexpr float kRaise = 150;
    static constexpr float kTitleSize = 40;
    static constexpr float kFieldFontSize = 18;
    // A refusal's toast: below the raised box (bottom at 400), above the keyboard (top at 500).
    static constexpr float kRefusalToastY = 450;

    // The toast tells why a typed value is refused.
    InputPopUp(Display& display, Toast& toast, InputSceneParams params);

    std::shared_ptr<Rect> backdrop;
    std::shared_ptr<Image> box;
    std::shared_ptr<Text> title;
    std::shared_ptr<Button> cancelButton;  // id "no"
    std::shared_ptr<Button> okButton;      // id "yes"
    std::shared_ptr<TextField> field;

    // True while the box stands above the screen's centre.
    bool raised() const;
    void moveInputBoxUp();
    void moveInputBoxBack();
    // Removes every piece of the pop-up and the pop-up itself.
    void cleanUp();
    // What OK and Cancel do: the keyboard goes, the box comes back to the centre, and OK passes
    // an accepted number on (or shows why not) while Cancel passes nothing.
    void pressOK();
    void pressCancel();

private:
    friend class TextFieldViewController;
    bool onButtonPress(const TouchEvent& event);
    void textFieldHandler(const TextFieldEvent& event);
    void placeFromBox();
    void closeKeyboard();
    void refuse(const std::string& message);
    void deliver(std::optional<double> value);
    void deliverText(std::optional<std::string> text);
    void acceptText();

    Display& display_;
    Toast& toast_;
    InputSceneParams params_;
    float centreX_ = 240, centreY_ = 400;
    bool delivered_ = false;
};

class TextFieldViewController {
public:
    TextFieldViewController(Display& display, Toast& toast, const ScreenMetrics& screen)
        : display_(display), toast_(toast), screen_(screen) {}

    // The pop-up's `new`: builds it (the caller puts it on screen) and registers its clean-up
    // with the scene controller.
    std::shared_ptr<InputPopUp> create(SceneControls& scene, InputSceneParams params);
    // A key that no field took ("up" of "enter" or "back") while a pop-up shows: presses OK or
    // Cancel. False when no pop-up shows.
    bool key(const std::string& keyName);
    // Presses Cancel on the pop-up that shows, if one does (its screen is about to go).
    void cancelOpen();

private:
    Display& display_;
    Toast& toast_;
    const ScreenMetrics& screen_;
    std::weak_ptr<InputPopUp> open_;
};

}  // namespace quellon
