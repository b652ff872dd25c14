// SoundManager: the game's one audio service. Five channels configured in the scene (two music
// channels, one-shot effects, popup effects and looping effects), a list of clips asked for by
// name, the player's music and sound switches honoured on every request, muting and volume
// setters, and hooks that silence music channel 1 and the effects while a full-screen
// advertisement is on screen.
//
// The first instance registers itself and survives every scene load; any later one removes its
// own host object. Every request is a silent no-op when its switch is off, its name is not in the
// list, its entry has no clip or the channel it needs is not configured.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Statics.h"

enum class SoundType : std::int32_t { OneShot = 0, Loop = 1 };

enum class SoundNames : std::int32_t {
    NONE = 0,
    MenuBG = 1,
    GamePlayBG = 2,
    LevelComplete = 3,
    LevelFail = 4,
    ButtonClick = 5,
    PopupAppear = 6,
    CoinCollect = 7,
    pellaFail = 8,
    ItemCollect = 9,
};

template <>
struct engine::EnumNames<SoundType> {
    static constexpr std::pair<SoundType, const char*> kValues[] = {{SoundType::OneShot, "OneShot"},
                                                                    {SoundType::Loop, "Loop"}};
};

template <>
struct engine::EnumNames<SoundNames> {
    static constexpr std::pair<SoundNames, const char*> kValues[] = {
        {SoundNames::NONE, "NONE"},
        {SoundNames::MenuBG, "MenuBG"},
        {SoundNames::GamePlayBG, "GamePlayBG"},
        {SoundNames::LevelComplete, "LevelComplete"},
        {SoundNames::LevelFail, "LevelFail"},
        {SoundNames::ButtonClick, "ButtonClick"},
        {SoundNames::PopupAppear, "PopupAppear"},
        {SoundNames::CoinCollect, "CoinCollect"},
        {SoundNames::pellaFail, "pellaFail"},
        {SoundNames::ItemCollect, "ItemCollect"},
    };
};

// One entry of the clip list: what a name plays, and whether an effect request plays it once or
// as a loop.
struct SoundClip {
    SoundNames name = SoundNames::NONE;
    std::shared_ptr<engine::AudioClip> clip;  // may be empty: the entry then plays nothing
    SoundType type = SoundType::OneShot;
    static void Reflect(engine::RecordBuilder<SoundClip>& r);
};

class SoundManager : public engine::Behaviour {
    PELLA_COMPONENT(SoundManager, engine::Behaviour)

public:
    using ClipRef = std::shared_ptr<engine::AudioClip>;

    // The registered sound manager; null before one is created or after its host is gone.
    static SoundManager* Instance() { return instance.get().Get(); }

    engine::Ref<engine::AudioSource> backgroundMusic;  // music channel 1
    engine::Ref<engine::AudioSource> soundEffect;      // one-shot effects, overlapping
    engine::Ref<engine::AudioSource> popupSounds;      // popup effects, once or looping
    // Looping effects. Its loop mode is never set here: the scene configures it as looping.
    engine::Ref<engine::AudioSource> loopingSounds;
    // Music channel 2, always looping when played: taken at creation from the host's first audio
    // source (its own, else its active children's, depth first), whatever the scene says.
    engine::Ref<engine::AudioSource> backgroundMusic2;

    std::vector<SoundClip> clips;
    // The names of `clips`, same order, rebuilt at start. Lookups search this list, so requests
    // made before the first frame find nothing.
    std::vector<std::string> audioClipsNames;

    // Saved state of the advertisement hooks: isAdDisplayed with the *PreviousStatus pair for
    // OnAdDisplay / OnAdClose, isAssigned with isMusic / isSound for OnAdIsShowing / OnAdIsClose.
    bool isAdDisplayed = false;
    bool isAssigned = false;
    bool isMusic = false;
    bool isSound = false;
    bool musicPreviousStatus = false;
    bool soundPreviousStatus = false;

    // Music. With the music switch off these do nothing and whatever plays goes on; channel 2,
    // once started, is stopped only by StopBGMusic2.
    void PlayBGMusic(const ClipRef& clip);  // channel 1 from the start, restarting a playing clip
    void PlayBGMusic(SoundNames clipName);
    void PlayBGMusic2(const ClipRef& clip);  // channel 2, looping
    void StopBGMusic();
    void StopBGMusic2();

    // Effects, honouring the sound switch. A OneShot entry plays once over whatever the effect
    // channel plays; a Loop entry starts on the looping channel only if nothing loops there yet.
    void PlaySoundEffect(SoundNames clipName);
    // As a popup: a OneShot entry first ends a popup loop; a Loop entry (re)starts the popup
    // channel as a loop.
    void PlaySoundEffect(SoundNames clipName, bool isPopup);
    // After `delay` seconds of game time, on a routine of the sound manager, so the request
    // outlives its caller. The sound switch is read when the sound plays.
    void PlaySoundEffect(SoundNames clipName, float delay);
    void PlaySoundEffect(SoundNames clipName, bool isPopup, float delay);
    // Once on the effect channel, whose volume becomes `volume` for later effects too.
    void PlaySoundEffect(const ClipRef& clip, float volume);
    void StopLoopingSound();
    // The named entry's clip; empty when the name is not in the list.
    ClipRef GetAudioClip(SoundNames clipName) const;

    // Muting. A muted channel stays muted, whatever the switches say, until an unmute runs.
    void MuteMusic();    // channel 1 only, and it plays on in silence
    void MuteSound();    // mutes and stops the effect, popup and looping channels
    void UnMuteMusic();  // and restarts channel 1 if it is not playing
    void UnMuteSound();  // restarts nothing
    void MuteSoundAndMusicOtherThanPopup();
    void UnmuteSoundAndMusicOtherThanPopup();  // each part only if its switch is on
    // 0 or below mutes (the volume is kept); a positive value sets the volume and does not unmute.
    void SetMusicVolume(float val);
    void SetSoundVolume(float val);
    // The listener on the gameplay camera; disabled, it silences every channel, music included.
    // Nothing happens while there is no gameplay camera or it has no listener.
    void SetAudioListenerState(bool state);

    // Silencing around a full-screen advertisement. OnAdIsShowing saves the switches (only the
    // first of several calls does), turns them off, mutes, and stops game time 0.3 s later;
    // OnAdIsClose restores the saved switches, game time and sound (music the player switched off
    // is unmuted but not restarted). The ads manager calls this pair around every full-screen ad.
    // While the switches are held off the player's sound switch is what the store saves. The
    // second pair only saves and restores the switches.
    void OnAdIsShowing();
    void OnAdIsClose();
    void OnAdDisplay();
    void OnAdClose();
    // The delayed step of OnAdIsShowing, called by name.
    void StopGame();

protected:
    void Awake() override;
    void Start() override;

private:
    const SoundClip* Find(SoundNames name) const;
    engine::Routine DelayedEffect(SoundNames clipName, bool isPopup, float delay);

    static inline engine::Static<engine::Ref<SoundManager>> instance{"SoundManager.Instance", {}};
};
