#pragma once
// The single-line text field, drawn by the platform in a native style (white box, grey frame,
// caret while editing) so screenshots look the same everywhere.
//
//     auto field = TextField::create(app.display, 300, 40);
//     field->keyboardType = "decimal";
//     field->setListener([](const TextFieldEvent& e) { ... e.phase, e.text ... });
//     screen->insert(field);
//
// Tapping the field starts editing (phase "began"): it takes the keyboard focus and typed text
// goes to it ("editing", with the new characters). Return gives "submitted" (editing goes on);
// dismissing the keyboard (dismissKeyboard(), or another field taking the focus) gives "ended";
// the back key (Escape) gives "back", then the keyboard goes ("ended").
// The keyboard type picks the on-screen keyboard the NativeOverlay shows while the field edits
// (a number pad or letters); a desktop keyboard types any character, and the app checks what
// was typed.

#include <functional>
#include <memory>
#include <string>

#include "platform/Display.h"

namespace quellon {

class TextField;

struct TextFieldEvent {
    std::string phase;           // "began", "editing", "submitted", "back", "ended"
    std::string text;            // the field's text now
    std::string newCharacters;   // "editing": what was typed ("" for a deletion)
    TextField* target = nullptr;
};

class TextField : public Group {
public:
    static std::shared_ptr<TextField> create(Display& display, float width, float height);
    TextField(Display& display, float width, float height);

    const std::string& text() const { return text_; }
    void setText(std::string text);
    std::string keyboardType = "default";  // "default", "number", "decimal", "phone", "url", "email"
    void setFont(std::string font, float size);
    void setPlaceholder(std::string placeholder);

    void setListener(std::function<void(const TextFieldEvent&)> listener) { listener_ = std::move(listener); }
    bool isEditing() const;
    void beginEditing();
    // Hides the keyboard: the field with the keyboard focus (any field) stops editing.
    static void dismissKeyboard(Display& display) { display.setKeyboardFocus(nullptr); }

    float width() const override { return w_; }
    float height() const override { return h_; }
    Bounds localBounds() const override { return DisplayObject::localBounds(); }

    void keyboardText(std::string_view utf8) override;
    void keyboardKey(std::string_view key) override;
    void keyboardFocusChanged(bool focused) override;

private:
    void layout();
    void emit(const char* phase, std::string newCharacters = "");

    float w_, h_;
    std::string text_, placeholder_;
    std::shared_ptr<Rect> frame_, caret_;
    std::shared_ptr<Text> label_, hint_;
    std::shared_ptr<Group> content_;
    std::function<void(const TextFieldEvent&)> listener_;
};

}  // namespace quellon
