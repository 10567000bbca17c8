#pragma once
// The toast (`toast`): a short message in a dark box near the bottom of the screen that fades
// in, stays for a time given by a word ("long", "mid", "short") and fades out by itself. Up to
// two messages wait behind the one on display; more are dropped.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Display.h"
#include "platform/Transition.h"
#include "platform/Value.h"

namespace quellon {

class TextCommon;

// What a toast offers under its message ("Show in folder"): a tap on the toast runs it.
struct ToastAction {
    std::string label;
    std::function<void()> run;
};

class Toast : public Group {
public:
    static constexpr size_t kMaxWaiting = 2;
    static constexpr int64_t kFadeMs = 200;
    static constexpr float kTextSize = 30;
    static constexpr float kWrapShare = 0.7f;  // of the visible width
    static constexpr float kPadding = 20;      // the box is this much wider and higher
    static constexpr float kCentreY = 640;     // the box's centre, in the lower part
    static constexpr float kActionSize = 24;   // the action's label, under the message

    // `new`: an empty toast; the caller adds it to the display.
    static std::shared_ptr<Toast> create(Display& display, Transition& transition, TextCommon& textCommon);
    Toast(Display& display, Transition& transition, TextCommon& textCommon);

    // Queues a text message (anything else is ignored) shown for `duration`, its box centred at
    // `centreY` (a pop-up with the keyboard up asks for a place between the two).
    void makeToast(const Value& message, std::string_view duration = "short", float centreY = kCentreY);
    // The same with an action under the message: while it shows, the toast takes touches and a
    // tap on it runs the action.
    void makeToast(const Value& message, std::string_view duration, ToastAction action);
    // Removes the message on display at once and forgets the waiting ones.
    void clearToast();

    // Time from the start of the fade-in to the start of the fade-out.
    static int64_t durationMs(std::string_view duration);

    bool showing() const { return showing_; }
    size_t waiting() const { return queue_.size(); }
    // The group that carries the fades; it holds the box and the text while showing.
    Group& inner() { return *inner_; }

private:
    struct Message {
        std::string text;
        std::string duration;
        float centreY = kCentreY;
        ToastAction action;
    };
    void showToast();
    void checkQueue();
    void clearDisplay();

    Transition& transition_;
    TextCommon& textCommon_;
    std::shared_ptr<Group> inner_;
    std::deque<Message> queue_;
    bool showing_ = false;
    Transition::TweenId fadeIn_ = 0, fadeOut_ = 0;
};

}  // namespace quellon
