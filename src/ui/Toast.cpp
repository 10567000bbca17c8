/*
 * Shows short messages one after another from a small queue. makeToast queues a message and starts
 * showToast when nothing shows; showToast builds box and text inside inner_ and puts both fades on
 * that group. The end of the fade-out calls checkQueue, which clears the display and shows the
 * next message until the queue is empty. showing_ has to go false there, or later messages would
 * wait with nothing to start them.
 */
#include "ui/Toast.h"

#include <algorithm>

#include "ui/TextCommon.h"

namespace quellon {

std::shared_ptr<Toast> Toast::create(Display& display, Transition& transition, TextCommon& textCommon) {
    return std::make_shared<Toast>(display, transition, textCommon);
}

Toast::Toast(Display& display, Transition& transition, TextCommon& textCommon)
    : Group(display), transition_(transition), textCommon_(textCommon), inner_(display.newGroup()) {
    insert(inner_);
}

int64_t Toast::durationMs(std::string_view duration) {
    if (duration == "long") return 2400;
    if (duration == "mid") return 1600;
    return 800;
}

void Toast::makeToast(const Value& message, std::string_view duration, float centreY) {
    if (!message.isText()) return;
    // Even the first message goes through the queue, but showToast takes it out at once: one
    // shows, two wait and a fourth is dropped.
    if (queue_.size() < kMaxWaiting) queue_.push_back({message.text(), std::string(duration), centreY});
    if (!showing_) showToast();
}

void Toast::makeToast(const Value& message, std::string_view duration, ToastAction action) {
    if (!message.isText()) return;
    if (queue_.size() < kMaxWaiting) queue_.push_back({message.text(), std::string(duration), kCentreY, std::move(action)});
    if (!showing_) showToast();
}

void Toast::showToast() {
    if (queue_.empty()) return;
    Message message = std::move(queue_.front());
    queue_.pop_front();
    showing_ = true;

    const float centreX = Display::kContentWidth / 2;
    const float wrapWidth = Display::kContentWidth * kWrapShare;
    ObjectPtr text = display().newText(message.text, Fonts::kSystemFont, kTextSize);
    float textWidth = text->width();
    float textHeight = text->height();
    text->x = centreX;
    const float centreY = message.centreY;
    text->y = centreY;
    if (textWidth > wrapWidth) {
        WDividerParams wrap;
        wrap.Str = message.text;
        wrap.Width = wrapWidth;
        wrap.Size = kTextSize;
        wrap.Align = "center";
        wrap.EngMode = true;
        auto block = textCommon_.wDivider(wrap);
        textWidth = wrapWidth;
        textHeight = block->height();
        block->x = centreX;
        // The wrapped block is placed by its top edge, the single line above by its centre.
        block->y = centreY - textHeight / 2;
        text = block;
    }

    // An action's label goes under the message; the two stand centred together.
    std::shared_ptr<Text> actionLabel;
    float actionHeight = 0;
    if (!message.action.label.empty()) {
        actionLabel = display().newText(message.action.label, Fonts::kSystemFontBold, kActionSize);
        actionLabel->setFillColor({128, 190, 255, 255});
        // Includes a gap of half the padding. With text 36 high and a label 28 high this is 38:
        // the text goes up 19 and the label's centre 23 down, which leaves 10 between them.
        actionHeight = actionLabel->height() + kPadding / 2;
        textWidth = std::max(textWidth, actionLabel->width());
        text->y -= actionHeight / 2;
        actionLabel->x = centreX;
        actionLabel->y = centreY + (textHeight + kPadding / 2) / 2;
    }

    auto box = display().newRect(textWidth + kPadding, textHeight + actionHeight + kPadding);
    box->setFillColor({16, 22, 32, 215});
    box->setStrokeColor({214, 221, 231, 255});
    box->strokeWidth = 2;
    box->x = centreX;
    box->y = centreY;
    if (message.action.run) {
        // The toast is a button while it offers something: what lies beneath gets nothing.
        box->setTouchHandler([](const TouchEvent&) { return true; });
        // The function is copied into the handler because the local message ends with this call.
        box->setTapHandler([run = message.action.run](const TouchEvent&) {
            run();
            return true;
        });
    }
    // A tall box (a long message with an action) is lifted to stay whole on the screen.
    const float overflow = box->y + box->height() / 2 - (Display::kContentHeight - kPadding / 2);
    // With a content height of 800 and the centre at 640, a box 340 high would end at 810; the
    // limit is 790, so all pieces go up 20.
    if (overflow > 0)
        for (DisplayObject* piece : {static_cast<DisplayObject*>(box.get()), text.get(), static_cast<DisplayObject*>(actionLabel.get())})
            if (piece) piece->y -= overflow;
    inner_->insert(box);
    inner_->insert(text);
    if (actionLabel) inner_->insert(actionLabel);

    inner_->alpha = 0;
    fadeIn_ = transition_.to(inner_, {.time = kFadeMs, .alpha = 1});
    // Lets the callback find out whether the toast still exists without keeping it alive; its
    // members are touched only after the lock succeeds.
    std::weak_ptr<DisplayObject> self = weak_from_this();
    // Both tweens are started now and the delay counts from here: "mid" has faded in at 200 ms,
    // begins to fade out at 1600 and is gone at 1800.
    fadeOut_ = transition_.to(inner_, {.time = kFadeMs,
                                       .delay = durationMs(message.duration),
                                       .alpha = 0,
                                       .onComplete = [this, self] {
                                           if (self.lock()) checkQueue();
                                       }});
}

void Toast::clearDisplay() {
    // Without the cancels, the fade-out of a message removed early could still complete and cut
    // the next one short through checkQueue.
    transition_.cancel(fadeIn_);
    transition_.cancel(fadeOut_);
    fadeIn_ = fadeOut_ = 0;
    inner_->removeAll();
    showing_ = false;
}

void Toast::checkQueue() {
    clearDisplay();
    showToast();
}

void Toast::clearToast() {
    clearDisplay();
    queue_.clear();
}

}  // namespace quellon
