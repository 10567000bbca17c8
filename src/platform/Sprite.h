#pragma once
// Sprite sheets and animated sprites with named sequences.
//
//     SpriteSheet sheet{.image = "image/common/loadingBar.png", .frames = {...}};
//     auto bar = Sprite::create(app.display, sheet, {{.name = "start", .start = 1, .count = 40,
//                                                     .time = 18000, .loopCount = 1}});
//     bar->setListener([](const SpriteEvent& e) { ... e.phase, e.target->frame() ... });
//     bar->setSequence("start"); bar->play(); bar->pause(); bar->timeScale = 2;
//
// Frames advance on the clock's frames: frame k of a sequence shows from (k - 1) * time / count
// to k * time / count ms of played time; time scale multiplies how fast played time runs. Events:
// "began" when a sequence starts playing from its first frame, "next" on every frame change,
// "loop" when a looping sequence wraps, "ended" when a sequence with a loop count runs out (it
// stays on its last frame and stops).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Display.h"

namespace quellon {

struct SpriteFrame {
    int x = 0, y = 0, width = 0, height = 0;  // the piece of the sheet
    // Trimmed frames: the piece stands at sourceX, sourceY of a sourceWidth x sourceHeight picture.
    int sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;
};

struct SpriteSheet {
    std::string image{};
    BaseDir dir = BaseDir::Resource;
    std::vector<SpriteFrame> frames{};
    int sheetContentWidth = 0, sheetContentHeight = 0;
};

struct SpriteSequence {
    std::string name{};
    int start = 1;         // first frame of the sheet, from 1
    int count = 1;
    int64_t time = 1000;   // ms for the whole sequence
    int loopCount = 0;     // 0: loop forever; n: play n times, then "ended"
};

class Sprite;

struct SpriteEvent {
    std::string phase;     // "began", "next", "loop", "ended"
    Sprite* target = nullptr;
    std::string sequence;
    int frame = 1;         // within the sequence, from 1
};

class Sprite : public Image {
public:
    static std::shared_ptr<Sprite> create(Display& display, const SpriteSheet& sheet,
                                          std::vector<SpriteSequence> sequences);
    Sprite(Display& display, std::shared_ptr<ImageData> data, SpriteSheet sheet,
           std::vector<SpriteSequence> sequences);
    ~Sprite() override;

    // Chooses a sequence and rewinds it to its first frame, paused. Unknown names do nothing.
    void setSequence(const std::string& name);
    const std::string& sequence() const { return sequences_[current_].name; }
    void play();
    void pause();
    bool isPlaying() const { return playing_; }
    // Frame within the current sequence, from 1; setFrame jumps there (paused or not).
    int frame() const { return frame_; }
    void setFrame(int frame);
    int numFrames() const { return sequences_[current_].count; }
    float timeScale = 1;

    void setListener(std::function<void(const SpriteEvent&)> listener) { listener_ = std::move(listener); }

private:
    void tick(int64_t now);
    void show();
    void emit(const char* phase);

    SpriteSheet sheet_;
    std::vector<SpriteSequence> sequences_;
    size_t current_ = 0;
    int frame_ = 1;
    double played_ = 0;  // ms of played time in this run of the sequence
    int loops_ = 0;
    bool playing_ = false;
    bool ended_ = false;
    int64_t lastMs_ = 0;
    int hook_ = 0;
    std::function<void(const SpriteEvent&)> listener_;
};

}  // namespace quellon
