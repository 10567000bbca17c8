/*
 * Plays sequences of sheet frames by accumulating played time and deriving the frame from it.
 * While playing, a frame hook on the display calls tick(), which advances the time, updates the
 * picture through show() and reports through emit(). The hook exists only between play() and
 * pause(), and state is updated before the listener is told about it.
 */
#include "platform/Sprite.h"

#include <algorithm>
#include <cmath>

namespace quellon {

std::shared_ptr<Sprite> Sprite::create(Display& display, const SpriteSheet& sheet,
                                       std::vector<SpriteSequence> sequences) {
    return std::make_shared<Sprite>(display, display.images().load(sheet.image, sheet.dir), sheet,
                                    std::move(sequences));
}

Sprite::Sprite(Display& display, std::shared_ptr<ImageData> data, SpriteSheet sheet,
               std::vector<SpriteSequence> sequences)
    : Image(display, std::move(data), 0, 0), sheet_(std::move(sheet)), sequences_(std::move(sequences)) {
    // Without sequences the whole sheet becomes one, looping forever at 1000 ms a round.
    if (sequences_.empty()) sequences_.push_back({"default", 1, static_cast<int>(sheet_.frames.size()), 1000, 0});
    for (auto& s : sequences_) {
        // Count and time are divisors later on, so both are kept at 1 or more.
        s.count = std::max(1, s.count);
        s.time = std::max<int64_t>(1, s.time);
    }
    show();
}

Sprite::~Sprite() {
    // A hook id of 0 means none is registered.
    if (hook_) display().removeFrameHook(hook_);
}

void Sprite::setSequence(const std::string& name) {
    for (size_t i = 0; i < sequences_.size(); ++i) {
        if (sequences_[i].name != name) continue;
        // The first sequence with the name wins. Choosing the current one again also rewinds and
        // pauses it.
        current_ = i;
        pause();
        frame_ = 1;
        played_ = 0;
        loops_ = 0;
        ended_ = false;
        show();
        return;
    }
}

void Sprite::play() {
    if (playing_) return;
    if (ended_) {  // a finished sequence plays again from its start
        ended_ = false;
        frame_ = 1;
        played_ = 0;
        loops_ = 0;
        show();
    }
    playing_ = true;
    // Time is measured from now, so a pause adds nothing to the played time.
    lastMs_ = display().clock().nowMs();
    // The hook holds a weak reference, so playing does not keep a discarded sprite alive.
    std::weak_ptr<DisplayObject> self = weak_from_this();
    hook_ = display().addFrameHook([self](int64_t now) {
        if (auto s = self.lock()) static_cast<Sprite&>(*s).tick(now);
    });
    // Resuming in the middle of a sequence has played time above 0 and sends no "began".
    if (played_ == 0) emit("began");
}

void Sprite::pause() {
    playing_ = false;
    if (hook_) display().removeFrameHook(hook_);
    hook_ = 0;
}

void Sprite::setFrame(int frame) {
    const auto& seq = sequences_[current_];
    frame_ = std::clamp(frame, 1, seq.count);
    // Played time moves to the start of the frame, so tick() continues from there: frame 3 of 4 in
    // 1000 ms sets 500.
    played_ = double(frame_ - 1) * double(seq.time) / seq.count;
    show();
}

void Sprite::tick(int64_t now) {
    if (!playing_) return;
    const auto& seq = sequences_[current_];
    // A negative time scale counts as 0 and holds the frame.
    played_ += double(now - lastMs_) * std::max(0.f, timeScale);
    lastMs_ = now;
    // One late tick may cross several rounds. With 1000 ms a round and no loop limit, 2300 ms
    // sends "loop" twice and leaves 300.
    while (played_ >= double(seq.time)) {
        ++loops_;
        if (seq.loopCount > 0 && loops_ >= seq.loopCount) {
            played_ = double(seq.time);
            // If the tick skipped the last frame, it is shown and reported before "ended".
            if (frame_ != seq.count) {
                frame_ = seq.count;
                show();
                emit("next");
            }
            ended_ = true;
            // Playing stops before "ended" is sent, so a listener may call play() from it to start
            // over.
            pause();
            emit("ended");
            return;
        }
        played_ -= double(seq.time);
        frame_ = 1;
        show();
        emit("loop");
    }
    // With 4 frames in 1000 ms, 600 ms gives 1 + floor(2.4) = 3. Frames jumped over within one
    // tick get a single "next".
    int frame = std::min(seq.count, 1 + static_cast<int>(std::floor(played_ * seq.count / double(seq.time))));
    if (frame != frame_) {
        frame_ = frame;
        show();
        emit("next");
    }
}

void Sprite::show() {
    const auto& seq = sequences_[current_];
    // Both numbers count from 1, so start 5 and frame 3 give index 6. A start below 1 can wrap to
    // a huge index, which the next check refuses along with ones past the end, leaving the picture
    // as it was.
    size_t index = static_cast<size_t>(seq.start - 1 + frame_ - 1);
    if (index >= sheet_.frames.size()) return;
    const SpriteFrame& f = sheet_.frames[index];
    const bool trimmed = f.sourceWidth > 0 && f.sourceHeight > 0;
    // A trimmed frame takes the size of its untrimmed picture, so the sprite's size does not vary
    // with the trimming.
    w_ = static_cast<float>(trimmed ? f.sourceWidth : f.width);
    h_ = static_cast<float>(trimmed ? f.sourceHeight : f.height);
    Bounds source{float(f.x), float(f.y), float(f.x + f.width), float(f.y + f.height)};
    if (trimmed)
        setSourceBox(source, Bounds{float(f.sourceX), float(f.sourceY), float(f.sourceX + f.width),
                                    float(f.sourceY + f.height)});
    else
        setSourceBox(source);
}

void Sprite::emit(const char* phase) {
    if (!listener_) return;
    // The copy keeps the running function alive if the listener replaces itself through
    // setListener().
    auto listener = listener_;
    listener(SpriteEvent{phase, this, sequences_[current_].name, frame_});
}

}  // namespace quellon
