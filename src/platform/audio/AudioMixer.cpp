/*
 * Mixes the voices of all audio sources into stereo frames and keeps their positions moving. The
 * device enters through Mix or Advance, and both lead to RenderLocked, which renders audible
 * voices and merely steps the others. Calls from AudioSource edit the same channels on the main
 * thread, so whatever touches channels_ or heard_ holds mutex_. Once a frame EndOfFrame copies
 * settings from the sources, pumps the device with the mutex released, then writes playing state
 * and time back.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// Voices: templates over the mixer's private voice type.

namespace {

// Frames rendered per pass: the accumulator lives on the stack, so the device thread never
// allocates.
constexpr int kChunkFrames = 256;

// Keeps the position when the output rate changes by rescaling the fraction: 22050 of 44100
// becomes 24000 of 48000, still half a frame. A new voice has outRate 0 and starts at fraction 0.
template <class Voice>
void Rebase(Voice& v, int outRate) {
    if (v.outRate == outRate) return;
    v.fraction = v.outRate > 0 ? v.fraction * outRate / v.outRate : 0;
    v.outRate = outRate;
}

// Folds the position back into the clip; false, and the voice ended, when it is past the end of
// a clip that does not loop.
template <class Voice>
bool Wrap(Voice& v, bool loop) {
    const std::int64_t length = v.clip->samples();
    if (v.frame < length) return true;
    // The length test keeps the modulo from dividing by zero, so an empty clip ends even when
    // looping.
    if (loop && length > 0) {
        // A single step may cross several loops: frame 250 of a 100-frame clip lands on 50.
        v.frame %= length;
        return true;
    }
    v.active = false;
    return false;
}

// Counts in units of 1/outRate source frame. For a 22050 Hz clip at 44100 Hz output, 3 frames from
// the start total 66150: one whole frame and a fraction of 22050, or half a frame. Render adds up
// the same amounts, so a looping voice can switch between the two without a jump.
template <class Voice>
void Step(Voice& v, std::int64_t frames, int outRate, bool loop) {
    Rebase(v, outRate);
    const std::int64_t total = v.fraction + frames * v.clip->frequency();
    v.frame += total / outRate;
    v.fraction = total % outRate;
    Wrap(v, loop);
}

// Adds `frames` stereo frames of the voice, linearly resampled, to `acc`, and moves it on.
template <class Voice>
void Render(Voice& v, float* acc, int frames, int outRate, bool loop, float gain) {
    Rebase(v, outRate);
    const AudioClip& clip = *v.clip;
    const std::span<const std::int16_t> data = clip.data();
    const std::int64_t length = clip.samples();
    const int channels = clip.channels();
    const int rate = clip.frequency();
    const float invOut = 1.0f / static_cast<float>(outRate);
    for (int i = 0; i < frames; ++i) {
        // Runs before each read, so the index stays inside the clip. If the voice ends here, the
        // rest of acc keeps what other voices added.
        if (!Wrap(v, loop)) return;
        std::int64_t next = v.frame + 1;
        // Past the last frame a loop reads its first; a clip that ends holds its last.
        if (next >= length) next = loop ? 0 : v.frame;
        const float t = static_cast<float>(v.fraction) * invOut;
        for (int k = 0; k < AudioMixer::kOutputChannels; ++k) {
            // A mono clip has only channel 0, so the minimum sends it to both outputs.
            const int c = std::min(k, channels - 1);
            const float a = data[static_cast<std::size_t>(v.frame * channels + c)];
            const float b = data[static_cast<std::size_t>(next * channels + c)];
            acc[2 * i + k] += gain * (a + (b - a) * t);
        }
        v.fraction += rate;
        if (v.fraction >= outRate) {
            v.frame += v.fraction / outRate;
            v.fraction %= outRate;
        }
    }
    // A voice that reached its end on the last frame is ended or folded back now, so EndOfFrame
    // need not wait for another pass to see it.
    Wrap(v, loop);
}

// Voices are summed without a limit, so the total can leave the 16-bit range; 40000 becomes 32767
// instead of wrapping to a negative sample.
std::int16_t ToSample(float value) {
    return static_cast<std::int16_t>(std::clamp(std::lround(value), -32768L, 32767L));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The mixer

AudioMixer::AudioMixer(std::unique_ptr<AudioDevice> device) : device_(std::move(device)) { device_->Open(*this); }

AudioMixer::~AudioMixer() { device_.reset(); }

void AudioMixer::Mix(std::int16_t* out, int frames, int sampleRate) {
    if (!out || frames <= 0) return;
    // The buffer is still filled, so the device gets silence rather than old contents; playback
    // does not move.
    if (sampleRate <= 0) {
        std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * kOutputChannels, std::int16_t{0});
        return;
    }
    std::lock_guard lock(mutex_);
    RenderLocked(out, frames, sampleRate);
}

void AudioMixer::Advance(std::int64_t frames, int sampleRate) {
    if (frames <= 0 || sampleRate <= 0) return;
    std::lock_guard lock(mutex_);
    RenderLocked(nullptr, frames, sampleRate);
}

void AudioMixer::RenderLocked(std::int16_t* out, std::int64_t frames, int sampleRate) {
    // No output buffer means Advance called: positions move in one step, however many frames there
    // are.
    if (!out) {
        for (auto& [source, ch] : channels_) {
            // A pause freezes the channel's one-shots along with its main clip.
            if (ch.paused) continue;
            if (ch.main.active) Step(ch.main, frames, sampleRate, ch.loop);
            for (Voice& v : ch.oneShots)
                if (v.active) Step(v, frames, sampleRate, false);
        }
        return;
    }
    float acc[kChunkFrames * kOutputChannels];
    // A request for 600 frames is rendered as 256, 256 and 88.
    for (std::int64_t done = 0; done < frames;) {
        const int n = static_cast<int>(std::min<std::int64_t>(kChunkFrames, frames - done));
        std::fill(acc, acc + n * kOutputChannels, 0.0f);
        for (auto& [source, ch] : channels_) {
            if (ch.paused) continue;
            // Muting sets the gain to zero, which sends the voices down the stepping path: they
            // fall silent but keep their place.
            const float gain = ch.mute ? 0.0f : ch.volume;
            auto play = [&](Voice& v, bool loop) {
                if (!v.active) return;
                // Unheard voices move on without the cost of rendering.
                if (heard_ && gain * v.scale > 0)
                    Render(v, acc, n, sampleRate, loop, gain * v.scale);
                else
                    Step(v, n, sampleRate, loop);
            };
            play(ch.main, ch.loop);
            // One-shots play once even when the source is set to loop.
            for (Voice& v : ch.oneShots) play(v, false);
        }
        std::int16_t* dst = out + done * kOutputChannels;
        for (int i = 0; i < n * kOutputChannels; ++i) dst[i] = ToSample(acc[i]);
        done += n;
    }
}

bool AudioMixer::listenerHeard() const {
    std::lock_guard lock(mutex_);
    return heard_;
}

bool AudioMixer::FindListener() {
    // The last listener found is tried first; the search over all listeners runs only when it is
    // gone or inactive.
    if (AudioListener* l = listener_.Get(); l && l->isActiveAndEnabled()) return true;
    for (AudioListener* l : FindObjectsOfType<AudioListener>()) {
        if (l->isActiveAndEnabled()) {
            listener_ = l;
            return true;
        }
    }
    listener_.Reset();
    return false;
}

void AudioMixer::SyncSettings(const AudioSource& source, Channel& channel) {
    // NaN and out-of-range volumes from data or arithmetic end up inside 0..1.
    channel.volume = source.volume > 0 ? std::min(source.volume, 1.0f) : 0.0f;
    channel.mute = source.mute;
    channel.loop = source.loop;
}

void AudioMixer::EndOfFrame() {
    const bool heard = FindListener();
    {
        std::lock_guard lock(mutex_);
        heard_ = heard;
        for (auto& [source, ch] : channels_) {
            SyncSettings(*source, ch);
            // Giving the source another clip stops the one playing, and the new clip waits for
            // Start. One-shots hold their own clip and play on.
            if (ch.main.active && ch.main.clip != source->clip) ch.main = Voice{};
        }
    }
    // The mutex must be free here: a device may call Mix or Advance from Pump, and both lock it.
    if (Engine* e = Engine::TryCurrent()) device_->Pump(e->time().unscaledDeltaTime);
    std::lock_guard lock(mutex_);
    for (auto& [sourcePtr, ch] : channels_) {
        // Ended one-shots are released here, so a clip's memory is never freed on the device thread.
        std::erase_if(ch.oneShots, [](const Voice& v) { return !v.active; });
        AudioSource& source = *sourcePtr;
        // A paused voice stays active but is reported as not playing.
        source.playing_ = ch.main.active && !ch.paused;
        if (!ch.main.active) {
            ch.main.clip.reset();
            source.time_ = 0;
        } else {
            // outRate is still 0 if the device has not consumed any frames of this voice yet,
            // hence the guard.
            const double fraction = ch.main.outRate > 0 ? static_cast<double>(ch.main.fraction) / ch.main.outRate : 0;
            source.time_ =
                static_cast<float>((static_cast<double>(ch.main.frame) + fraction) / ch.main.clip->frequency());
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Calls from AudioSource

void AudioMixer::Start(AudioSource& source) {
    std::lock_guard lock(mutex_);
    // The first play creates the channel. Starting again rewinds the main clip and lifts a pause,
    // but leaves running one-shots alone.
    Channel& ch = channels_[&source];
    SyncSettings(source, ch);
    ch.paused = false;
    ch.main = Voice{};
    if (source.clip) {
        ch.main.clip = source.clip;
        ch.main.active = true;
    }
}

void AudioMixer::StopAll(AudioSource& source) {
    std::lock_guard lock(mutex_);
    auto it = channels_.find(&source);
    if (it == channels_.end()) return;
    it->second.main = Voice{};
    it->second.oneShots.clear();
    it->second.paused = false;
}

bool AudioMixer::SetPaused(AudioSource& source, bool paused) {
    std::lock_guard lock(mutex_);
    auto it = channels_.find(&source);
    // A source without a channel has nothing to pause. Resuming one that has only one-shots also
    // returns false, since the result speaks for the main clip.
    if (it == channels_.end()) return false;
    it->second.paused = paused;
    return !paused && it->second.main.active;
}

// The clip must not be null, since rendering dereferences it. A pause is left in place, so a
// one-shot added to a paused channel waits until it is resumed.
void AudioMixer::AddOneShot(AudioSource& source, std::shared_ptr<const AudioClip> clip, float volumeScale) {
    std::lock_guard lock(mutex_);
    Channel& ch = channels_[&source];
    SyncSettings(source, ch);
    // New voices go to the back, so the front is the oldest; a 17th drops the first.
    if (ch.oneShots.size() >= kMaxOneShotsPerSource) ch.oneShots.erase(ch.oneShots.begin());
    Voice v;
    v.clip = std::move(clip);
    // Negative and NaN scales become 0. Scales above 1 are kept, and ToSample limits the result.
    v.scale = volumeScale > 0 ? volumeScale : 0.0f;
    v.active = true;
    ch.oneShots.push_back(std::move(v));
}

// The map holds raw pointers that EndOfFrame dereferences, so a source must be forgotten before it
// is destroyed.
void AudioMixer::Forget(AudioSource& source) {
    std::lock_guard lock(mutex_);
    channels_.erase(&source);
}

// ---------------------------------------------------------------------------------------------

AudioMixer& InstallAudio(Engine& engine, std::unique_ptr<AudioDevice> device) {
    // A device passed to a repeated call is destroyed on return without being opened.
    if (AudioMixer* existing = engine.GetSystem<AudioMixer>()) {
        LogWarning("InstallAudio: audio is already installed; the first mixer and its device stay");
        return *existing;
    }
    // The constructor opens its device without a null check, so a default has to be in place
    // first.
    if (!device) device = std::make_unique<NullAudioDevice>();
    return engine.AddSystem(std::make_unique<AudioMixer>(std::move(device)));
}

}  // namespace engine
