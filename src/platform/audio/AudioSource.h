// Audio sources: a component that plays a clip (once or looping) and any number of overlapping
// one-shots, mixed by the AudioMixer and heard through the AudioListener.
#pragma once

#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Behaviour.h"

namespace engine {

class AudioMixer;

// Settings (clip, loop, mute, volume) are plain fields; changes reach the sound at the mixer's
// next step, at the end of the frame. Assigning a different clip while one plays stops it; the new
// clip sounds from the next Play. isPlaying and time describe the main clip only, never the
// one-shots, and are brought up to date once a frame by the mixer.
//
// The source must be active and enabled to play; disabling it stops everything it plays, and with
// playOnAwake it plays its clip from the start each time it becomes active and enabled.
class AudioSource final : public Behaviour {
    PELLA_COMPONENT(AudioSource, Behaviour)

public:
    AudioSource() = default;
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    bool mute = false;  // silent but still playing: time moves on and the clip still ends
    float volume = 1;   // clamped to 0..1 when mixed
    bool playOnAwake = false;

    bool isPlaying() const { return playing_; }
    // Seconds into the main clip, as of the mixer's last step; 0 when stopped.
    float time() const { return time_; }

    // The clip from its start, replacing whatever the main clip was doing. Without a clip it only
    // stops the main clip.
    void Play();
    // Ends the main clip and every one-shot.
    void Stop();
    // Holds the main clip and the one-shots where they are; isPlaying is false until UnPause.
    void Pause();
    void UnPause();
    // Plays `oneShot` once over whatever this source already plays, at volume * volumeScale. It
    // leaves the main clip, isPlaying and time alone.
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale);
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot) { PlayOneShot(std::move(oneShot), 1.0f); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioMixer;

    // The installed mixer; null, with one log line naming `operation`, when there is none.
    AudioMixer* MixerFor(const char* operation) const;
    bool CanPlay(const char* operation) const;

    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0;
};

}  // namespace engine
