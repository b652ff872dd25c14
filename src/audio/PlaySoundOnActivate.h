// PlaySoundOnActivate: plays a clip or a named sound through the sound manager each time its
// object becomes active: as music when isBG is set (at once, the delay unused), otherwise as an
// effect after `delay` seconds of game time.
#pragma once

#include <memory>

#include "audio/SoundManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflection.h"

class PlaySoundOnActivate : public engine::Behaviour {
    PELLA_COMPONENT(PlaySoundOnActivate, engine::Behaviour)

public:
    std::shared_ptr<engine::AudioClip> clip;  // when set, played instead of soundName
    SoundNames soundName = SoundNames::NONE;
    bool isBG = false;
    float delay = 0;

    // Plays `clip` once at full volume on the effect channel; the delayed call by name.
    void PlayAudioClip();

protected:
    void OnEnable() override;
};
