/*
 * Loads WAV files into memory in one fixed sample format and plays them through a single SDL
 * device. The device is opened by the first play that needs it, not by loading, and a failure to
 * open it is remembered. Playing queues a clip's bytes directly, which works because load() has
 * already converted them to the format openDevice() asks for.
 */
#include "platform/Sound.h"

#include <SDL.h>

#include "platform/Console.h"

namespace quellon {

namespace {
// The device format: every clip is converted to it when loaded.
constexpr int kRate = 44100;
// Signed 16-bit samples in the machine's byte order; with two channels one sample frame takes 4
// bytes.
constexpr SDL_AudioFormat kFormat = AUDIO_S16SYS;
constexpr Uint8 kChannels = 2;
}  // namespace

Sound::Sound(const FileSystem& files, Console& console, bool headless)
    : files_(files), console_(console), headless_(headless) {}

Sound::~Sound() {
    // The device has to be closed before the audio subsystem it belongs to is shut down.
    if (device_) SDL_CloseAudioDevice(device_);
    if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool Sound::openDevice() {
    // A failure is final for this object, so the console gets one line and not one for each click.
    if (headless_ || deviceFailed_) return false;
    if (device_) return true;
    if (!audioStarted_) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            deviceFailed_ = true;
            console_.print(std::string("no sound: ") + SDL_GetError());
            return false;
        }
        audioStarted_ = true;
    }
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = kFormat;
    want.channels = kChannels;
    // 1024 sample frames at 44100 Hz are about 23 ms per buffer, which keeps the delay of a click
    // short.
    want.samples = 1024;
    // No callback is given, which is what allows SDL_QueueAudio. Allowing no changes makes SDL
    // convert for the hardware itself, so queued data stays in the requested format.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (!device_) {
        deviceFailed_ = true;
        console_.print(std::string("no sound device: ") + SDL_GetError());
        return false;
    }
    // SDL opens devices paused; without this call queued clips would stay silent.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

Sound::SoundId Sound::load(std::string_view name, BaseDir dir) {
    for (auto& [id, clip] : clips_)
        if (clip.name == name) return id;
    auto path = files_.resolve(name, dir);
    SDL_AudioSpec audioSpec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!path || !SDL_LoadWAV(path->string().c_str(), &audioSpec, &buffer, &length)) {
        console_.print("cannot load sound " + std::string(name) + ": " + (path ? SDL_GetError() : "name refused"));
        return 0;
    }
    Clip clip;
    clip.name = std::string(name);
    SDL_AudioCVT cvt;
    int needed = SDL_BuildAudioCVT(&cvt, audioSpec.format, audioSpec.channels, audioSpec.freq, kFormat, kChannels, kRate);
    if (needed < 0) {
        console_.print("cannot convert sound " + std::string(name) + ": " + SDL_GetError());
        SDL_FreeWAV(buffer);
        return 0;
    }
    if (needed == 0) {
        clip.samples.assign(buffer, buffer + length);
    } else {
        // SDL converts in place, so the buffer needs len_mult times the source size. For example,
        // 1000 bytes of mono 16-bit sound at 22050 Hz grow to about 4000; len_cvt then tells how
        // many bytes are real.
        std::vector<Uint8> work(static_cast<size_t>(length) * static_cast<size_t>(cvt.len_mult));
        SDL_memcpy(work.data(), buffer, length);
        cvt.buf = work.data();
        cvt.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&cvt) == 0) clip.samples.assign(work.begin(), work.begin() + cvt.len_cvt);
    }
    SDL_FreeWAV(buffer);
    // Clips are never removed, so the size plus 1 is a fresh id, and 0 stays free to mean failure.
    SoundId id = static_cast<SoundId>(clips_.size()) + 1;
    clips_.emplace(id, std::move(clip));
    return id;
}

void Sound::play(SoundId id) {
    auto it = clips_.find(id);
    if (it == clips_.end()) return;
    // Counted before the device is tried, so headless runs and machines without sound count too.
    ++it->second.plays;
    ++plays_;
    if (!openDevice()) return;
    // A new click cuts the previous one short, as a short effect should.
    SDL_ClearQueuedAudio(device_);
    SDL_QueueAudio(device_, it->second.samples.data(), static_cast<Uint32>(it->second.samples.size()));
}

int Sound::plays(SoundId id) const {
    auto it = clips_.find(id);
    return it == clips_.end() ? 0 : it->second.plays;
}

}  // namespace quellon
