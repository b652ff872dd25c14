/*
 * Turns play, stop and pause calls into requests to the engine's AudioMixer and keeps the playback
 * state (playing_, paused_, time_) that the source reports. Play and PlayOneShot first check that
 * the source is active and enabled, then look the mixer up anew; without one they warn and leave
 * the state alone. OnEnable and OnDisable go through the same Play and Stop that callers use.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioMixer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"

namespace engine {

PELLA_REFLECT(AudioSource) {
    t.Field(PELLA_FIELD(AudioSource, clip));
    t.Field(PELLA_FIELD(AudioSource, loop));
    t.Field(PELLA_FIELD(AudioSource, mute));
    t.Field(PELLA_FIELD(AudioSource, volume));
    t.Field(PELLA_FIELD(AudioSource, playOnAwake));
    t.Operation("Play", &AudioSource::Play);
    t.Operation("Stop", &AudioSource::Stop);
    t.Operation("Pause", &AudioSource::Pause);
    t.Operation("UnPause", &AudioSource::UnPause);
    // PlayOneShot is overloaded, so the cast is needed to pick the one-argument form.
    t.Operation("PlayOneShot",
                static_cast<void (AudioSource::*)(std::shared_ptr<AudioClip>)>(&AudioSource::PlayOneShot));
}

AudioSource::~AudioSource() {
    // During the engine's teardown the systems are gone first; there is nothing to leave then.
    if (Engine* e = Engine::TryCurrent())
        if (AudioMixer* mixer = e->GetSystem<AudioMixer>()) mixer->Forget(*this);
}

AudioMixer* AudioSource::MixerFor(const char* operation) const {
    Engine* e = Engine::TryCurrent();
    AudioMixer* mixer = e ? e->GetSystem<AudioMixer>() : nullptr;
    if (!mixer)
        LogWarning(std::string("AudioSource.") + operation + " on '" + (isAttached() ? gameObject().Path() : "?") +
                   "': audio is not installed");
    return mixer;
}

bool AudioSource::CanPlay(const char* operation) const {
    if (isActiveAndEnabled()) return true;
    LogWarning(std::string("AudioSource.") + operation + " on '" + (isAttached() ? gameObject().Path() : "?") +
               "': the source is inactive or disabled");
    return false;
}

void AudioSource::Play() {
    if (!CanPlay("Play")) return;
    AudioMixer* mixer = MixerFor("Play");
    if (!mixer) return;
    mixer->Start(*this);
    // Start is called even without a clip, so the flag comes from the clip: a null one leaves the
    // source not playing.
    playing_ = clip != nullptr;
    paused_ = false;
    time_ = 0;
}

void AudioSource::Stop() {
    // The mixer is looked up directly rather than through MixerFor. OnDisable ends here too, and a
    // missing mixer neither logs a warning nor keeps the state below from being reset.
    if (Engine* e = Engine::TryCurrent())
        if (AudioMixer* mixer = e->GetSystem<AudioMixer>()) mixer->StopAll(*this);
    playing_ = false;
    paused_ = false;
    time_ = 0;
}

void AudioSource::Pause() {
    if (paused_) return;
    AudioMixer* mixer = MixerFor("Pause");
    if (!mixer) return;
    mixer->SetPaused(*this, true);
    paused_ = true;
    playing_ = false;
}

void AudioSource::UnPause() {
    if (!paused_) return;
    AudioMixer* mixer = MixerFor("UnPause");
    if (!mixer) return;
    paused_ = false;
    // Pause cleared playing_ whether or not a clip was running, so the mixer's answer decides it
    // here.
    playing_ = mixer->SetPaused(*this, false);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!oneShot) {
        LogWarning("AudioSource.PlayOneShot on '" + (isAttached() ? gameObject().Path() : std::string("?")) +
                   "': no clip");
        return;
    }
    if (!CanPlay("PlayOneShot")) return;
    AudioMixer* mixer = MixerFor("PlayOneShot");
    if (!mixer) return;
    mixer->AddOneShot(*this, std::move(oneShot), volumeScale);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace engine
