#include "platform/backend/sdl/SdlAudioDevice.h"

#include <SDL.h>

#include <string>
#include <system_error>

#include "platform/audio/AudioMixer.h"
#include "platform/engine/Log.h"

namespace engine::sdl {

SdlAudioDevice::~SdlAudioDevice() {
    if (device_) SDL_CloseAudioDevice(device_);
    if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Callback(void* self, std::uint8_t* stream, int length) {
    auto* device = static_cast<SdlAudioDevice*>(self);
    const int frames = length / static_cast<int>(sizeof(std::int16_t) * AudioMixer::kOutputChannels);
    device->mixer_->Mix(reinterpret_cast<std::int16_t*>(stream), frames, device->obtainedRate_);
}

namespace {

// The sound servers first: asking them costs nothing when none runs. The kernel's sound devices
// only when the machine has some, because the library behind that driver prints a page of
// configuration errors on a machine without a sound card. No "dummy" or "disk" driver: they would
// pretend to play.
std::string AudioDriverOrder() {
    std::string order = "pipewire,pulseaudio";
    std::error_code error;
    if (std::filesystem::is_directory("/dev/snd", error)) order += ",alsa";
    return order;
}

}  // namespace

void SdlAudioDevice::Open(AudioMixer& mixer) {
    mixer_ = &mixer;
    fallback_.Open(mixer);
    // A driver named in SDL_AUDIODRIVER still wins: a hint set here yields to the environment.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, AudioDriverOrder().c_str());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        // The one line a player sees; the reason is for the log.
        LogWarning("no sound device: playing silently");
        Log(std::string("sound: no audio driver starts: ") + SDL_GetError());
        return;
    }
    audioStarted_ = true;
    SDL_AudioSpec wanted{};
    wanted.freq = requestedRate_;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = AudioMixer::kOutputChannels;
    wanted.samples = 1024;  // about 20 ms at 48 kHz: short enough for taps, long enough not to starve
    wanted.callback = &SdlAudioDevice::Callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // The rate may differ (the mixer resamples); the sample format and channels may not.
    obtainedRate_ = requestedRate_;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!device_) {
        LogWarning("no sound device: playing silently");
        const char* driver = SDL_GetCurrentAudioDriver();
        Log(std::string("sound: cannot open an audio device with the ") + (driver ? driver : "?") +
            " driver: " + SDL_GetError());
        return;
    }
    obtainedRate_ = obtained.freq;
    SDL_PauseAudioDevice(device_, 0);
}

void SdlAudioDevice::Pump(double realSeconds) {
    if (!device_) fallback_.Pump(realSeconds);
}

}  // namespace engine::sdl
