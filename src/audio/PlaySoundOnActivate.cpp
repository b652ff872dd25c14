#include "audio/PlaySoundOnActivate.h"

using namespace engine;

PELLA_REFLECT(PlaySoundOnActivate) {
    t.Field(PELLA_FIELD(PlaySoundOnActivate, clip));
    t.Field(PELLA_FIELD(PlaySoundOnActivate, soundName));
    t.Field(PELLA_FIELD(PlaySoundOnActivate, isBG));
    t.Field(PELLA_FIELD(PlaySoundOnActivate, delay));
    t.Operation("PlayAudioClip", &PlaySoundOnActivate::PlayAudioClip);
}

void PlaySoundOnActivate::OnEnable() {
    if (!isBG && clip) {
        if (delay <= 0)
            PlayAudioClip();
        else
            Invoke("PlayAudioClip", delay);
        return;
    }
    SoundManager* sound = SoundManager::Instance();
    if (!sound) return;
    if (isBG) {
        if (clip)
            sound->PlayBGMusic(clip);
        else
            sound->PlayBGMusic(soundName);
    } else {
        // On the sound manager's routine, so it plays even if this object is deactivated first;
        // with no delay it plays on the next frame at the earliest.
        sound->PlaySoundEffect(soundName, delay);
    }
}

void PlaySoundOnActivate::PlayAudioClip() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySoundEffect(clip, 1.0f);
}
