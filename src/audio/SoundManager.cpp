/*
 * Turns requests for music and effects into calls on audio sources. A request by name goes through
 * Find, which searches the name list built in Start; for an effect, the type of the entry found
 * picks the channel. Two states decide what is heard: the switches in UserPrefs, read when a play
 * request runs, and the mute flag on a source, which play requests leave alone. OnAdIsShowing and
 * OnAdIsClose change both, and the time scale too, so they must come as a pair.
 */
#include "audio/SoundManager.h"

#include "core/SingleInstance.h"

#include "core/UserPrefs.h"
#include "platform/audio/AudioListener.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/render/CameraBrain.h"

using namespace engine;

namespace {

constexpr float kStopGameDelay = 0.3f;

// Stopping as well as muting ends a running loop: after Unmute it needs a new request. A null
// source, from a channel not configured, is skipped.
void MuteAndStop(AudioSource* source) {
    if (!source) return;
    source->mute = true;
    source->Stop();
}

void Unmute(AudioSource* source) {
    if (source) source->mute = false;
}

// The first audio source on `object` or, depth first, on its children that are switched on.
// Called from Awake of an active object, it follows activeSelf rather than activeInHierarchy:
// when a scene's tree is activated, a parent's Awake runs before its children are marked active.
AudioSource* FirstSource(const GameObject& object) {
    if (AudioSource* own = object.GetComponent<AudioSource>()) return own;
    for (const auto& child : object.children())
        if (child->activeSelf())
            if (AudioSource* found = FirstSource(*child)) return found;
    return nullptr;
}

}  // namespace

void SoundClip::Reflect(RecordBuilder<SoundClip>& r) {
    r.Field(PELLA_FIELD(SoundClip, name));
    r.Field(PELLA_FIELD(SoundClip, clip));
    r.Field(PELLA_FIELD(SoundClip, type));
}

PELLA_REFLECT(SoundManager) {
    t.Field(PELLA_FIELD(SoundManager, backgroundMusic));
    t.Field(PELLA_FIELD(SoundManager, soundEffect));
    t.Field(PELLA_FIELD(SoundManager, popupSounds));
    t.Field(PELLA_FIELD(SoundManager, loopingSounds));
    t.Field(PELLA_FIELD(SoundManager, backgroundMusic2));
    t.Field(PELLA_FIELD(SoundManager, clips));
    t.Field(PELLA_FIELD(SoundManager, audioClipsNames));
    t.Field(PELLA_FIELD(SoundManager, isAdDisplayed));
    t.Field(PELLA_FIELD(SoundManager, isAssigned));
    t.Field(PELLA_FIELD(SoundManager, isMusic));
    t.Field(PELLA_FIELD(SoundManager, isSound));
    t.Field(PELLA_FIELD(SoundManager, musicPreviousStatus));
    t.Field(PELLA_FIELD(SoundManager, soundPreviousStatus));

    // Reachable from buttons, signals, scripts and delayed calls.
    t.Operation("PlayBGMusic", static_cast<void (SoundManager::*)(const ClipRef&)>(&SoundManager::PlayBGMusic));
    t.Operation("PlayBGMusic2", &SoundManager::PlayBGMusic2);
    t.Operation("StopBGMusic", &SoundManager::StopBGMusic);
    t.Operation("StopBGMusic2", &SoundManager::StopBGMusic2);
    t.Operation("StopLoopingSound", &SoundManager::StopLoopingSound);
    t.Operation("MuteMusic", &SoundManager::MuteMusic);
    t.Operation("MuteSound", &SoundManager::MuteSound);
    t.Operation("UnMuteMusic", &SoundManager::UnMuteMusic);
    t.Operation("UnMuteSound", &SoundManager::UnMuteSound);
    t.Operation("MuteSoundAndMusicOtherThanPopup", &SoundManager::MuteSoundAndMusicOtherThanPopup);
    t.Operation("UnmuteSoundAndMusicOtherThanPopup", &SoundManager::UnmuteSoundAndMusicOtherThanPopup);
    t.Operation("SetMusicVolume", &SoundManager::SetMusicVolume);
    t.Operation("SetSoundVolume", &SoundManager::SetSoundVolume);
    t.Operation("SetAudioListenerState", &SoundManager::SetAudioListenerState);
    t.Operation("OnAdIsShowing", &SoundManager::OnAdIsShowing);
    t.Operation("OnAdIsClose", &SoundManager::OnAdIsClose);
    t.Operation("OnAdDisplay", &SoundManager::OnAdDisplay);
    t.Operation("OnAdClose", &SoundManager::OnAdClose);
    // The advertisement hooks schedule and cancel this by the text "StopGame", so the texts must
    // stay the same.
    t.Operation("StopGame", &SoundManager::StopGame);
}

// ---------------------------------------------------------------------------------------------
// Start-up

void SoundManager::Awake() {
    if (!RegisterOrRemoveDuplicate(instance, this, SurviveLoads::Yes)) return;
    backgroundMusic2 = FirstSource(gameObject());
}

void SoundManager::Start() {
    // A copy built by a scene load is removed only at the end of the frame after its Awake, so it
    // may still reach Start; it must not touch the registered manager's channels.
    if (Instance() != this) return;
    audioClipsNames.clear();
    audioClipsNames.reserve(clips.size());
    for (const SoundClip& c : clips) {
        // A value without a name still gets an entry, so index i means the same clip in both
        // lists.
        const char* n = EnumName(c.name);
        audioClipsNames.emplace_back(n ? n : "");
    }
    const UserPrefs& prefs = UserPrefs::Instance();
    if (!prefs.isMusic) MuteMusic();
    if (!prefs.isSound) MuteSound();
}

// Compares texts and takes the first match, so a later duplicate is not reached. With clips for
// MenuBG and ButtonClick, asking for ButtonClick matches index 1 and returns &clips[1]. The
// pointer holds only until `clips` changes.
const SoundClip* SoundManager::Find(SoundNames name) const {
    const char* wanted = EnumName(name);
    if (!wanted) return nullptr;
    // audioClipsNames is public and may have been changed since it was built: never index past
    // the clip list.
    for (std::size_t i = 0; i < audioClipsNames.size() && i < clips.size(); ++i)
        if (audioClipsNames[i] == wanted) return &clips[i];
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Music

void SoundManager::PlayBGMusic(const ClipRef& clip) {
    AudioSource* music = backgroundMusic.Get();
    if (!music || !UserPrefs::Instance().isMusic) return;
    music->clip = clip;
    music->Play();
}

void SoundManager::PlayBGMusic(SoundNames clipName) {
    if (const SoundClip* entry = Find(clipName)) PlayBGMusic(entry->clip);
}

void SoundManager::PlayBGMusic2(const ClipRef& clip) {
    AudioSource* music = backgroundMusic2.Get();
    if (!music || !UserPrefs::Instance().isMusic) return;
    music->loop = true;
    music->clip = clip;
    music->Play();
}

void SoundManager::StopBGMusic() {
    if (AudioSource* music = backgroundMusic.Get(); music && music->isPlaying()) music->Stop();
}

void SoundManager::StopBGMusic2() {
    if (AudioSource* music = backgroundMusic2.Get(); music && music->isPlaying()) music->Stop();
}

// ---------------------------------------------------------------------------------------------
// Effects

void SoundManager::PlaySoundEffect(SoundNames clipName) {
    if (!UserPrefs::Instance().isSound) return;
    const SoundClip* entry = Find(clipName);
    if (!entry || !entry->clip) return;
    if (entry->type == SoundType::OneShot) {
        if (AudioSource* effects = soundEffect.Get()) effects->PlayOneShot(entry->clip);
    } else if (AudioSource* looping = loopingSounds.Get(); looping && !looping->isPlaying()) {
        looping->clip = entry->clip;
        looping->Play();
    }
}

void SoundManager::PlaySoundEffect(SoundNames clipName, bool isPopup) {
    if (!isPopup) {
        PlaySoundEffect(clipName);
        return;
    }
    if (!UserPrefs::Instance().isSound) return;
    const SoundClip* entry = Find(clipName);
    AudioSource* popup = popupSounds.Get();
    if (!entry || !entry->clip || !popup) return;
    if (entry->type == SoundType::OneShot) {
        // The flag is set by the branch below; clearing it without the stop would let the old clip
        // play to its end under the new one.
        if (popup->loop) {
            popup->loop = false;
            popup->Stop();
        }
        popup->PlayOneShot(entry->clip);
    } else {
        popup->clip = entry->clip;
        popup->loop = true;
        popup->Play();
    }
}

// The type of the second argument picks the overload: true means popup, 0.5f means a delay. An int
// or a double converts equally well to both and does not compile.
void SoundManager::PlaySoundEffect(SoundNames clipName, float delay) { PlaySoundEffect(clipName, false, delay); }

void SoundManager::PlaySoundEffect(SoundNames clipName, bool isPopup, float delay) {
    StartCoroutine(DelayedEffect(clipName, isPopup, delay));
}

// The parameters are taken by value, so the coroutine keeps its own copies across the wait.
Routine SoundManager::DelayedEffect(SoundNames clipName, bool isPopup, float delay) {
    co_await WaitForSeconds{delay};
    PlaySoundEffect(clipName, isPopup);
}

void SoundManager::PlaySoundEffect(const ClipRef& clip, float volume) {
    AudioSource* effects = soundEffect.Get();
    if (!effects || !clip || !UserPrefs::Instance().isSound) return;
    // Set after the checks, so a refused request leaves the volume alone. If SetSoundVolume(0.3f)
    // ran before and `volume` is 1, the effect channel goes to 1 while the popup and looping
    // channels stay at 0.3.
    effects->volume = volume;
    effects->PlayOneShot(clip);
}

// Frees the channel: PlaySoundEffect drops loop requests while isPlaying() is true, even for
// another clip.
void SoundManager::StopLoopingSound() {
    if (AudioSource* looping = loopingSounds.Get()) looping->Stop();
}

SoundManager::ClipRef SoundManager::GetAudioClip(SoundNames clipName) const {
    const SoundClip* entry = Find(clipName);
    return entry ? entry->clip : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Muting and volume

void SoundManager::MuteMusic() {
    if (AudioSource* music = backgroundMusic.Get()) music->mute = true;
}

void SoundManager::MuteSound() {
    MuteAndStop(soundEffect.Get());
    MuteAndStop(popupSounds.Get());
    MuteAndStop(loopingSounds.Get());
}

void SoundManager::UnMuteMusic() {
    AudioSource* music = backgroundMusic.Get();
    if (!music) return;
    music->mute = false;
    if (!music->isPlaying()) music->Play();
}

void SoundManager::UnMuteSound() {
    Unmute(soundEffect.Get());
    Unmute(popupSounds.Get());
    Unmute(loopingSounds.Get());
}

// Music is stopped here, not only silenced as in MuteMusic, so the counterpart below has to start
// it again. Music channel 2 is left as it is.
void SoundManager::MuteSoundAndMusicOtherThanPopup() {
    MuteAndStop(backgroundMusic.Get());
    MuteAndStop(soundEffect.Get());
    MuteAndStop(loopingSounds.Get());
}

void SoundManager::UnmuteSoundAndMusicOtherThanPopup() {
    const UserPrefs& prefs = UserPrefs::Instance();
    // The mute test limits the restart to music that was muted: channel 1 ended by StopBGMusic and
    // not muted stays stopped.
    if (AudioSource* music = backgroundMusic.Get(); prefs.isMusic && music && music->mute) {
        music->mute = false;
        if (!music->isPlaying()) music->Play();
    }
    if (prefs.isSound) {
        Unmute(soundEffect.Get());
        Unmute(loopingSounds.Get());
    }
}

// From a volume of 0.8, a call with 0 mutes and keeps 0.8, which UnMuteMusic brings back; a call
// with 0.5 while muted stores 0.5 but is not heard until then.
void SoundManager::SetMusicVolume(float val) {
    if (val <= 0) {
        MuteMusic();
        return;
    }
    if (AudioSource* music = backgroundMusic.Get()) music->volume = val;
}

void SoundManager::SetSoundVolume(float val) {
    if (val <= 0) {
        MuteSound();
        return;
    }
    for (AudioSource* s : {soundEffect.Get(), loopingSounds.Get(), popupSounds.Get()})
        if (s) s->volume = val;
}

void SoundManager::SetAudioListenerState(bool state) {
    // The gameplay camera is the one the camera brain drives; its object carries the listener.
    CameraBrain* brain = FindObjectOfType<CameraBrain>();
    // Looked up on every call: this manager outlives scene loads, so a kept pointer could refer to
    // a camera of a scene that is gone.
    if (!brain) return;
    if (AudioListener* listener = brain->gameObject().GetComponent<AudioListener>()) listener->SetEnabled(state);
}

// ---------------------------------------------------------------------------------------------
// Advertisement hooks

void SoundManager::OnAdIsShowing() {
    UserPrefs& prefs = UserPrefs::Instance();
    // A second call would find the switches already false and save that over the player's choice.
    // With isMusic true, the first call saves true, the second skips the save, and OnAdIsClose
    // restores true.
    if (!isAssigned) {
        isMusic = prefs.isMusic;
        isSound = prefs.isSound;
        isAssigned = true;
        prefs.isSoundBeforeAd = isSound;
    }
    prefs.isMusic = false;
    prefs.isSound = false;
    MuteMusic();
    MuteSound();
    // Only one stop stays pending, counted from the latest call: calls at 0 s and 0.2 s stop time
    // at 0.5 s.
    CancelInvoke("StopGame");
    Invoke("StopGame", kStopGameDelay);
    Log("NQ >> Shop Sound ON AD SHOW");
}

void SoundManager::StopGame() {
    Time::SetTimeScale(0);
    Log("NQ >> Set TimeScale Zero");
}

void SoundManager::OnAdIsClose() {
    // An advertisement closed within the delay would otherwise be followed by StopGame, leaving
    // the time scale at 0.
    CancelInvoke("StopGame");
    // Restored before the music test below, which reads the switch. Without a saved state the
    // switches stay as they are, but time and sound are still resumed.
    if (isAssigned) {
        UserPrefs& prefs = UserPrefs::Instance();
        prefs.isMusic = isMusic;
        prefs.isSound = isSound;
        prefs.isSoundBeforeAd.reset();
        isAssigned = false;
    }
    Time::SetTimeScale(1);
    // Music the player had switched off stays off: unmuted, but not started again.
    if (UserPrefs::Instance().isMusic)
        UnMuteMusic();
    else if (AudioSource* music = backgroundMusic.Get())
        music->mute = false;
    // Runs whatever the sound switch says; with it off, PlaySoundEffect still refuses each
    // request.
    UnMuteSound();
    Log("NQ >> Play Sound ON AD SHOW");
}

void SoundManager::OnAdDisplay() {
    const UserPrefs& prefs = UserPrefs::Instance();
    isAdDisplayed = true;
    soundPreviousStatus = prefs.isSound;
    musicPreviousStatus = prefs.isMusic;
}

void SoundManager::OnAdClose() {
    // Without a prior OnAdDisplay the saved values are not current, at first both false, and
    // copying them would switch music and sound off.
    if (!isAdDisplayed) return;
    isAdDisplayed = false;
    UserPrefs& prefs = UserPrefs::Instance();
    prefs.isSound = soundPreviousStatus;
    prefs.isMusic = musicPreviousStatus;
}
