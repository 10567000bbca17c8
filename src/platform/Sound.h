#pragma once
// Short sound effects, loaded once and played on demand through SDL audio. Headless, nothing is
// heard and every play is counted, so tests can check when the click sounds.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Files.h"

namespace quellon {

class Console;

class Sound {
public:
    using SoundId = int;

    Sound(const FileSystem& files, Console& console, bool headless);
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // Loads a WAV file once (later loads of the same file give the same id). 0, with a console
    // line, when the file is missing or unreadable; playing 0 does nothing.
    SoundId load(std::string_view name, BaseDir dir = BaseDir::Resource);
    void play(SoundId id);
    int plays() const { return plays_; }
    int plays(SoundId id) const;

private:
    bool openDevice();

    struct Clip {
        std::string name;
        std::vector<uint8_t> samples;  // in the device's format once the device is open
        int plays = 0;
    };
    const FileSystem& files_;
    Console& console_;
    bool headless_;
    bool audioStarted_ = false;
    bool deviceFailed_ = false;
    uint32_t device_ = 0;
    std::map<SoundId, Clip> clips_;
    int plays_ = 0;
};

}  // namespace quellon
