/*
 * Builds a one-line text input from display objects: a frame that takes taps, and a masked group
 * holding the text, the placeholder and the caret. The display's keyboard focus alone decides
 * whether the field is being edited. Typed text and keys arrive through the keyboard methods,
 * which change the text, call layout() to bring the objects in line, and only then inform the
 * listener.
 */
#include "platform/TextField.h"

namespace quellon {

namespace {
constexpr float kPadding = 8;

// Removes the last UTF-8 character.
void popCharacter(std::string& s) {
    if (s.empty()) return;
    // Continuation bytes have the form 10xxxxxx, so stepping back over them finds the character's
    // first byte. For "a" followed by a two-byte letter, i goes from 2 to 1 and "a" remains.
    // Stopping at 0 keeps malformed text within bounds.
    size_t i = s.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    s.erase(i);
}
}  // namespace

// Fields are to be made here: the constructor leaves the child objects empty, and layout()
// dereferences them.
std::shared_ptr<TextField> TextField::create(Display& display, float width, float height) {
    auto f = std::make_shared<TextField>(display, width, height);
    TextField* raw = f.get();
    f->frame_ = display.newRect(width, height);
    f->frame_->setFillColor({255, 255, 255});
    f->frame_->setStrokeColor({160, 160, 160});
    f->frame_->strokeWidth = 1;
    // The handler keeps a plain pointer because a shared one would form a cycle, with the field
    // owning the frame and the frame its handler. Editing begins only if the finger lifts inside
    // the frame.
    f->frame_->setTouchHandler([raw](const TouchEvent& e) {
        if (e.phase == "ended" && raw->frame_->contentBounds().contains(e.x, e.y)) raw->beginEditing();
        return true;
    });
    f->insert(f->frame_);
    f->content_ = display.newGroup();
    // Coordinates run from the field's centre; the mask lies 2 inside each edge and hides text
    // scrolled out of view.
    f->content_->setMaskBox({-width / 2 + 2, -height / 2 + 2, width / 2 - 2, height / 2 - 2});
    f->insert(f->content_);
    f->hint_ = display.newText("", Fonts::kSystemFont, 18);
    f->hint_->setFillColor({170, 170, 170});
    f->label_ = display.newText("", Fonts::kSystemFont, 18);
    f->label_->setFillColor({0, 0, 0});
    f->caret_ = display.newRect(2, 22);
    f->caret_->setFillColor({0, 110, 230});
    f->caret_->isVisible = false;
    for (auto& o : std::initializer_list<ObjectPtr>{f->hint_, f->label_, f->caret_}) f->content_->insert(o);
    f->layout();
    return f;
}

TextField::TextField(Display& display, float width, float height) : Group(display), w_(width), h_(height) {
    name = "textField";
}

// Text set by the program sends no event; "editing" reports only keyboard changes.
void TextField::setText(std::string text) {
    text_ = std::move(text);
    layout();
}

void TextField::setFont(std::string font, float size) {
    // The label gets a copy of the font name, since the next line moves it away.
    label_->setFont(font, size);
    hint_->setFont(std::move(font), size);
    caret_->setSize(2, size * 1.2f);
    layout();
}

void TextField::setPlaceholder(std::string placeholder) {
    placeholder_ = std::move(placeholder);
    layout();
}

void TextField::layout() {
    label_->setText(text_);
    hint_->setText(text_.empty() ? placeholder_ : "");
    for (Text* t : {label_.get(), hint_.get()}) {
        t->setReferencePoint(ReferencePoint::CenterLeft);
        t->x = -w_ / 2 + kPadding;
        t->y = 0;
    }
    // Long text scrolls left so that its end and the caret stay in view.
    const float room = w_ - 2 * kPadding - 4;
    // For a width of 200 the room is 180. A label 230 wide moves 50 to the left, so its end stays
    // at 88 and the caret at 90, within the mask's edge at 98.
    if (label_->width() > room) label_->x -= label_->width() - room;
    caret_->x = label_->x + label_->width() + 2;
    caret_->y = 0;
    // Caret visibility is refreshed only here, so a focus change needs a layout() as much as a
    // text change does.
    caret_->isVisible = isEditing();
}

bool TextField::isEditing() const { return display().keyboardFocus() == this; }

void TextField::beginEditing() { display().setKeyboardFocus(this); }

void TextField::emit(const char* phase, std::string newCharacters) {
    if (!listener_) return;
    // Calling a copy lets the listener replace itself while it runs.
    auto listener = listener_;
    listener(TextFieldEvent{phase, text_, std::move(newCharacters), this});
}

void TextField::keyboardText(std::string_view utf8) {
    if (utf8.empty()) return;
    text_ += utf8;
    layout();
    emit("editing", std::string(utf8));
}

void TextField::keyboardKey(std::string_view key) {
    if (key == "deleteBack") {
        // Deleting from an empty field changes nothing and sends no event.
        if (text_.empty()) return;
        popCharacter(text_);
        layout();
        emit("editing");
    } else if (key == "enter") {
        // Enter leaves both the text and the focus alone; closing the field is up to the listener.
        emit("submitted");
    } else if (key == "back") {
        auto self = shared_from_this();  // the listener may take the field off the screen
        emit("back");
        dismissKeyboard(display());  // the back key hides the keyboard
    }
}

void TextField::keyboardFocusChanged(bool focused) {
    // The caret is updated before "began" or "ended" goes out.
    layout();
    emit(focused ? "began" : "ended");
}

}  // namespace quellon
