// What audio tracks ask of the audio system. The audio system installs an implementation on the
// TimelineSystem; without one, audio clips play nothing.
#pragma once

#include <string>

namespace engine {

class GameObject;

class TimelineAudioSink {
public:
    virtual ~TimelineAudioSink() = default;
    // The timeline's time entered an audio clip (or a paused director resumed inside one): play
    // the clip at resource path `clip` on `target` (null: the track is unbound), starting
    // `offset` seconds into the sound.
    virtual void PlayClip(GameObject* target, const std::string& clip, double offset, float volume) = 0;
    // The time left the clip, or the director paused or stopped while inside it.
    virtual void StopClip(GameObject* target, const std::string& clip) = 0;
};

}  // namespace engine
