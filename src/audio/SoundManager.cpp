#include "audio/SoundManager.h"

#include "core/UserPrefs.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"

using namespace engine;

void SoundClip::Reflect(RecordBuilder<SoundClip>& r) {
    r.Field("name", &SoundClip::name);
    r.Field("clip", &SoundClip::clip);
    r.Field("type", &SoundClip::type);
}

PELLA_REFLECT(SoundManager) {
    t.Field("clips", &SoundManager::clips);
    t.Field("audioClipsNames", &SoundManager::audioClipsNames);
    t.Field("musicChannel1", &SoundManager::music1_);
    t.Field("musicChannel2", &SoundManager::music2_);
    t.Field("effectsPlayed", &SoundManager::effects_);
    t.Operation("StopBGMusic", &SoundManager::StopBGMusic);
    t.Operation("StopBGMusic2", &SoundManager::StopBGMusic2);
}

void SoundManager::Awake() {
    if (SoundManager* registered = instance.get().Get(); registered && registered != this) {
        Destroy(&gameObject());
        return;
    }
    instance = Ref<SoundManager>(this);
    DontDestroyOnLoad(&gameObject());
}

void SoundManager::Start() {
    audioClipsNames.clear();
    for (const SoundClip& c : clips) {
        const char* n = EnumName(c.name);
        audioClipsNames.push_back(n ? n : "");
    }
}

const SoundClip* SoundManager::Find(SoundNames name) const {
    const char* wanted = EnumName(name);
    if (!wanted) return nullptr;
    for (std::size_t i = 0; i < audioClipsNames.size() && i < clips.size(); ++i)
        if (audioClipsNames[i] == wanted) return &clips[i];
    return nullptr;
}

void SoundManager::PlayBGMusic(SoundNames clipName) {
    const SoundClip* entry = Find(clipName);
    if (!entry || !UserPrefs::Instance()->isMusic) return;
    music1_ = entry->clip;
}

void SoundManager::StopBGMusic() { music1_.clear(); }
void SoundManager::StopBGMusic2() { music2_.clear(); }

void SoundManager::PlaySoundEffect(SoundNames clipName) {
    if (!UserPrefs::Instance()->isSound) return;
    const SoundClip* entry = Find(clipName);
    if (!entry || entry->clip.empty()) return;
    effects_.push_back(entry->clip);
}
