// The sound manager and PlaySoundOnActivate on a small rig of five channels, heard through the
// mixer, and on the real splash scene.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/PlaySoundOnActivate.h"
#include "audio/SoundManager.h"
#include "core/UserPrefs.h"
#include "level/References.h"
#include "platform/EngineFixtures.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/render/CameraBrain.h"
#include "support/Harness.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::GameObject;

// The tones and the mix use the same rate, so one mixed sample is one clip sample and no
// resampling blurs the values.
constexpr int kRate = 48000;

// A clip holding one sample value throughout, so a mixed sample tells which clips sound: every
// value below is a distinct bit, and the mix is their sum scaled by the channels' volumes.
std::shared_ptr<AudioClip> Tone(std::int16_t value, float seconds) {
    // The length is cut to whole samples: 0.1 s gives 4800, which lasts six frames at 60 frames a
    // second.
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * kRate), value);
    return AudioClip::FromSamples(std::move(samples), 1, kRate);
}

// Two overlapping clicks add up to 16, the same as one popup, so a test that overlaps clicks
// should not expect a popup in the same mix.
constexpr int kClick = 8, kPopup = 16, kCoinLoop = 32, kItemLoop = 64, kPopupLoop = 128;
// All seven values together make 3320, far below the 16-bit limit, so clipping does not spoil the
// sums.
constexpr int kGameplayMusic = 1024, kMenuMusic = 2048;

// A manager host built as the scene builds it: the first child carries music channel 2, the
// others the four configured channels; a listener so the mix is heard. The clip list has no
// LevelFail entry, and LevelComplete has no clip.
struct Rig {
    // Music2 has to be created first, because the manager is given no field for channel 2 and
    // finds it as the first source under its host. The channels and clips are in place before the
    // frame that starts the manager. Passing false skips that frame, for tests that need the state
    // before start-up.
    explicit Rig(bool start = true) {
        GameObject::Create("Camera")->AddComponent<engine::AudioListener>();
        host = GameObject::Create("SoundManager");
        music2 = Channel("Music2", true);
        music1 = Channel("Music", true);
        effect = Channel("Effect", false);
        popup = Channel("Popup", false);
        looping = Channel("Looping", true);
        sm = host->AddComponent<SoundManager>();
        sm->backgroundMusic = music1;
        sm->soundEffect = effect;
        sm->popupSounds = popup;
        sm->loopingSounds = looping;
        sm->clips = {
            {SoundNames::ButtonClick, Tone(kClick, 0.1f), SoundType::OneShot},
            {SoundNames::PopupAppear, Tone(kPopup, 0.1f), SoundType::OneShot},
            {SoundNames::CoinCollect, Tone(kCoinLoop, 1), SoundType::Loop},
            {SoundNames::ItemCollect, Tone(kItemLoop, 1), SoundType::Loop},
            {SoundNames::pellaFail, Tone(kPopupLoop, 1), SoundType::Loop},
            {SoundNames::LevelComplete, nullptr, SoundType::OneShot},
            {SoundNames::GamePlayBG, Tone(kGameplayMusic, 2), SoundType::Loop},
            {SoundNames::MenuBG, Tone(kMenuMusic, 2), SoundType::Loop},
        };
        if (start) engine.RunFrame();
    }

    // Makes the channel a child of the host, where the manager's search for channel 2 can find it
    // and where it travels with the host between scenes.
    AudioSource* Channel(const char* name, bool loop) {
        auto* s = GameObject::Create(name, &host->transform())->AddComponent<AudioSource>();
        s->loop = loop;
        return s;
    }

    // The first sample of the mix, which moves playback on by one sample.
    int Heard() {
        // One stereo frame is two interleaved samples; the left one is enough because the tones
        // are mono.
        std::int16_t out[2] = {};
        mixer.Mix(out, 1, kRate);
        return out[0];
    }
    // Adding 0.5 rounds to the nearest frame, so a product that lands just under a whole number
    // does not lose one: 0.45 s is 27 frames.
    void Seconds(double s) { engine.RunFrames(static_cast<int>(s * 60 + 0.5)); }
    UserPrefs& prefs() { return UserPrefs::Instance(); }

    // The engine must stay declared before the mixer, whose initializer installs audio into it;
    // both are ready before the constructor body creates objects.
    engine::Engine engine{engine::EngineOptions{}};
    engine::AudioMixer& mixer = engine::InstallAudio(engine);
    GameObject* host = nullptr;
    AudioSource *music1 = nullptr, *music2 = nullptr, *effect = nullptr, *popup = nullptr, *looping = nullptr;
    SoundManager* sm = nullptr;
};

// Walks the ways a request can be refused, on both the normal and the popup path. Each case builds
// its own rig, so no sound or flag carries over, and a heard 0 means that nothing played on any
// channel.
TEST(SoundEffects, PlayOnlyWithTheSoundFlagOnAndAnEntryWithAClip) {
    struct Case {
        const char* what;
        bool soundFlag;
        SoundNames name;
        bool popup;
        int heard;
    } cases[] = {
        {"one-shot", true, SoundNames::ButtonClick, false, kClick},
        {"flag off", false, SoundNames::ButtonClick, false, 0},
        {"no entry", true, SoundNames::LevelFail, false, 0},
        {"entry without a clip", true, SoundNames::LevelComplete, false, 0},
        {"popup one-shot", true, SoundNames::PopupAppear, true, kPopup},
        {"popup, flag off", false, SoundNames::PopupAppear, true, 0},
        {"popup, no entry", true, SoundNames::LevelFail, true, 0},
        {"loop", true, SoundNames::CoinCollect, false, kCoinLoop},
        {"loop, flag off", false, SoundNames::CoinCollect, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.prefs().isSound = c.soundFlag;
        rig.sm->PlaySoundEffect(c.name, c.popup);
        rig.engine.RunFrame();
        EXPECT_EQ(rig.Heard(), c.heard);
    }
}

// Entries are looked up in a table that the manager fills during its first frame. Requests made
// earlier are dropped, not kept for later, so the mix is still silent after that frame.
TEST(SoundEffects, RequestsBeforeTheFirstFrameFindNoEntries) {
    Rig rig(/*start=*/false);
    rig.sm->PlaySoundEffect(SoundNames::ButtonClick);
    rig.sm->PlayBGMusic(SoundNames::GamePlayBG);
    EXPECT_FALSE(rig.music1->isPlaying());
    EXPECT_EQ(rig.sm->GetAudioClip(SoundNames::ButtonClick), nullptr);
    rig.engine.RunFrame();
    EXPECT_EQ(rig.Heard(), 0);

    // The names follow the order of the clip list and include LevelComplete, although that entry
    // has no clip.
    EXPECT_EQ(rig.sm->audioClipsNames,
              (std::vector<std::string>{"ButtonClick", "PopupAppear", "CoinCollect", "ItemCollect", "pellaFail",
                                        "LevelComplete", "GamePlayBG", "MenuBG"}));
    EXPECT_EQ(rig.sm->GetAudioClip(SoundNames::ButtonClick), rig.sm->clips[0].clip);
    EXPECT_EQ(rig.sm->GetAudioClip(SoundNames::LevelFail), nullptr);
}

// One-shots share the effect channel and add up, while the looping channel takes one clip at a
// time and refuses another until it is stopped.
TEST(SoundEffects, OneShotsOverlapAndASecondLoopWaitsForTheFirstToStop) {
    Rig rig;
    rig.sm->PlaySoundEffect(SoundNames::ButtonClick);
    rig.sm->PlaySoundEffect(SoundNames::ButtonClick);
    rig.sm->PlaySoundEffect(SoundNames::CoinCollect);
    rig.sm->PlaySoundEffect(SoundNames::ItemCollect);
    rig.engine.RunFrame();
    // 2 * 8 + 32 = 48; had the item loop started too, the sum would be 64 higher.
    EXPECT_EQ(rig.Heard(), 2 * kClick + kCoinLoop);
    EXPECT_EQ(rig.looping->clip, rig.sm->GetAudioClip(SoundNames::CoinCollect));

    rig.Seconds(1.5);  // past the coin clip's length: it loops on
    EXPECT_TRUE(rig.looping->isPlaying());
    rig.sm->PlaySoundEffect(SoundNames::ItemCollect);
    rig.engine.RunFrame();
    // The 0.1 s clicks are long over, so only the coin loop is left and the repeated item request
    // was refused again.
    EXPECT_EQ(rig.Heard(), kCoinLoop);

    rig.sm->StopLoopingSound();
    rig.sm->PlaySoundEffect(SoundNames::ItemCollect);
    rig.engine.RunFrame();
    EXPECT_EQ(rig.Heard(), kItemLoop);
}

// The popup channel differs from the looping one: a new loop request restarts it instead of being
// refused, and a one-shot replaces the loop.
TEST(SoundEffects, APopupOneShotEndsAPopupLoopAndALoopRestartsTheChannel) {
    Rig rig;
    rig.sm->PlaySoundEffect(SoundNames::pellaFail, /*isPopup=*/true);
    rig.Seconds(0.5);
    EXPECT_TRUE(rig.popup->loop);
    // The tolerance is a little over one frame (1/60 s is about 0.017), as the exact frame of the
    // start does not matter here.
    EXPECT_NEAR(rig.popup->time(), 0.5f, 0.02f);
    rig.sm->PlaySoundEffect(SoundNames::pellaFail, /*isPopup=*/true);
    rig.engine.RunFrame();
    EXPECT_NEAR(rig.popup->time(), 1.0f / 60, 0.002f) << "restarted";
    EXPECT_EQ(rig.Heard(), kPopupLoop);

    rig.sm->PlaySoundEffect(SoundNames::PopupAppear, /*isPopup=*/true);
    rig.engine.RunFrame();
    EXPECT_FALSE(rig.popup->loop);
    // A one-shot does not count as the channel's own clip playing, so isPlaying is false while the
    // popup tone is heard in the mix.
    EXPECT_FALSE(rig.popup->isPlaying());
    EXPECT_EQ(rig.Heard(), kPopup);
    // Longer than the 0.1 s tone, which also shows that the loop does not come back after the
    // one-shot.
    rig.Seconds(0.2);
    EXPECT_EQ(rig.Heard(), 0);
}

TEST(SoundEffects, AClipWithAVolumeSetsTheEffectChannelsVolumeForLaterEffects) {
    Rig rig;
    rig.sm->PlaySoundEffect(Tone(400, 0.1f), 0.5f);
    rig.engine.RunFrame();
    // 400 at volume 0.5 gives 200. The click further down asks for no volume of its own and comes
    // out as 4 instead of 8, because the channel kept the 0.5.
    EXPECT_EQ(rig.Heard(), 200);
    rig.Seconds(0.2);
    rig.sm->PlaySoundEffect(SoundNames::ButtonClick);
    rig.engine.RunFrame();
    EXPECT_EQ(rig.Heard(), kClick / 2);

    rig.prefs().isSound = false;
    rig.sm->PlaySoundEffect(Tone(400, 0.1f), 0.25f);
    EXPECT_FLOAT_EQ(rig.effect->volume, 0.5f) << "a refused request leaves the volume";
}

TEST(SoundEffects, DelayedEffectsReadTheFlagWhenTheyPlayAndOutliveTheirCaller) {
    Rig rig;
    // A float after a sound name is a delay, whereas after a clip it is a volume. Writing the
    // literal without the f or as an integer can pick another overload or become ambiguous.
    rig.sm->PlaySoundEffect(SoundNames::ButtonClick, 0.5f);
    rig.prefs().isSound = false;
    rig.Seconds(0.6);
    EXPECT_EQ(rig.Heard(), 0) << "the flag went off before it played";

    rig.sm->PlaySoundEffect(SoundNames::PopupAppear, /*isPopup=*/true, 0.5f);
    rig.prefs().isSound = true;
    // 27 frames, three short of the 30-frame delay. The next 0.1 s brings it to 33, past the start
    // but still inside the six-frame tone.
    rig.Seconds(0.45);
    EXPECT_EQ(rig.Heard(), 0);
    rig.Seconds(0.1);
    EXPECT_EQ(rig.Heard(), kPopup) << "the flag came on before it played";

    // Requested by an object that is deactivated before the sound is due.
    GameObject* panel = GameObject::Create("Panel");
    auto* onActivate = panel->AddComponent<PlaySoundOnActivate>();
    panel->SetActive(false);
    // The component acts when its object becomes active, so the name and the delay are set while
    // the panel is inactive.
    onActivate->soundName = SoundNames::ButtonClick;
    onActivate->delay = 0.3f;
    // Lets the popup tone from the step above run out, so that it cannot add to the click.
    rig.Seconds(0.2);
    // No frame runs between switching on and off. The click still comes because the wait runs on
    // the manager, not on the panel.
    panel->SetActive(true);
    panel->SetActive(false);
    // 21 frames against a delay of 18, so the click has started and its six frames are not over
    // yet.
    rig.Seconds(0.35);
    EXPECT_EQ(rig.Heard(), kClick);
}

// The flag is read when music is asked to start and does not stop what already plays. Channel 2 is
// untouched by the calls that mute or stop channel 1.
TEST(Music, TheMusicFlagGuardsStartsOnlyAndChannelTwoIsStoppedOnlyByItsOwnStop) {
    Rig rig;
    rig.sm->PlayBGMusic(SoundNames::GamePlayBG);
    rig.Seconds(0.5);
    rig.sm->PlayBGMusic(SoundNames::GamePlayBG);
    rig.engine.RunFrame();
    EXPECT_NEAR(rig.music1->time(), 1.0f / 60, 0.002f) << "a playing clip restarts";

    rig.prefs().isMusic = false;
    rig.sm->PlayBGMusic(SoundNames::MenuBG);
    // Channel 2 refuses to start under the same flag, which is why the mix holds only the gameplay
    // music.
    rig.sm->PlayBGMusic2(Tone(kMenuMusic, 1));
    rig.engine.RunFrame();
    EXPECT_EQ(rig.Heard(), kGameplayMusic) << "with the flag off the current music goes on";
    EXPECT_FALSE(rig.music2->isPlaying());

    rig.prefs().isMusic = true;
    // Cleared on purpose, to show that PlayBGMusic2 sets the loop flag itself.
    rig.music2->loop = false;
    rig.sm->PlayBGMusic2(Tone(kMenuMusic, 1));
    EXPECT_TRUE(rig.music2->loop);
    rig.prefs().isMusic = false;
    // Three different ways to silence the music, one after the other; none of them may reach
    // channel 2.
    rig.sm->MuteMusic();
    rig.sm->MuteSoundAndMusicOtherThanPopup();
    rig.sm->StopBGMusic();
    // Longer than the one-second clip, so channel 2 can only still be playing because it loops.
    rig.Seconds(1.5);
    EXPECT_TRUE(rig.music2->isPlaying());
    EXPECT_FALSE(rig.music1->isPlaying());
    EXPECT_EQ(rig.Heard(), kMenuMusic);

    rig.sm->StopBGMusic2();
    rig.engine.RunFrame();
    EXPECT_EQ(rig.Heard(), 0);
}

// Volume and mute are separate states. Zero sets the mute and keeps the old volume, and a positive
// value changes the volume but leaves the mute on until UnMuteMusic.
TEST(Muting, MusicVolumeZeroMutesAndAPositiveVolumeDoesNotUnmute) {
    Rig rig;
    rig.music1->volume = 0.75f;
    rig.sm->PlayBGMusic(SoundNames::GamePlayBG);
    rig.sm->SetMusicVolume(0);
    rig.engine.RunFrame();
    EXPECT_TRUE(rig.music1->mute);
    EXPECT_FLOAT_EQ(rig.music1->volume, 0.75f);
    EXPECT_TRUE(rig.music1->isPlaying()) << "muted music plays on in silence";

    rig.sm->SetMusicVolume(0.5f);
    rig.engine.RunFrame();
    EXPECT_EQ(rig.Heard(), 0);
    rig.sm->UnMuteMusic();
    rig.engine.RunFrame();
    // 1024 at volume 0.5 is 512: the volume set during the mute takes effect once the mute is
    // lifted.
    EXPECT_EQ(rig.Heard(), kGameplayMusic / 2);
}

TEST(Muting, SoundVolumeZeroMutesAndStopsTheEffectChannelsAndLeavesTheMusic) {
    Rig rig;
    rig.sm->PlayBGMusic(SoundNames::GamePlayBG);
    rig.sm->PlaySoundEffect(SoundNames::CoinCollect);
    rig.sm->PlaySoundEffect(SoundNames::pellaFail, /*isPopup=*/true);
    rig.sm->PlaySoundEffect(SoundNames::ButtonClick);
    rig.engine.RunFrame();
    // 1024 + 32 + 128 + 8 = 1192. An ASSERT, because the silence checked below means nothing
    // unless all four sounds were heard first.
    ASSERT_EQ(rig.Heard(), kGameplayMusic + kCoinLoop + kPopupLoop + kClick);

    // For music a zero volume only mutes, but here it also stops the channels, so the two loops do
    // not return after the unmute.
    rig.sm->SetSoundVolume(0);
    rig.engine.RunFrame();
    for (AudioSource* s : {rig.effect, rig.popup, rig.looping}) {
        EXPECT_TRUE(s->mute);
        EXPECT_FALSE(s->isPlaying());
    }
    EXPECT_FALSE(rig.music1->mute);
    EXPECT_EQ(rig.Heard(), kGameplayMusic);

    rig.sm->SetSoundVolume(0.5f);
    // A mute does not refuse requests: the click starts on the muted channel and uses up its
    // length there.
    rig.sm->PlaySoundEffect(SoundNames::ButtonClick);
    rig.engine.RunFrame();
    EXPECT_EQ(rig.Heard(), kGameplayMusic) << "still muted";
    rig.Seconds(0.2);  // the muted click played on in silence and is over
    rig.sm->UnMuteSound();
    rig.sm->PlaySoundEffect(SoundNames::ButtonClick);
    rig.engine.RunFrame();
    // 1024 + 4: the click has the 0.5 set while muted, and neither the coin loop nor the popup
    // loop is back.
    EXPECT_EQ(rig.Heard(), kGameplayMusic + kClick / 2);
}

// Muting spares the popup channel, and the matching unmute reads the music and sound flags
// separately, so one group can come back while the other stays silent.
TEST(Muting, OtherThanPopupLeavesThePopupAndItsUnmuteFollowsTheFlags) {
    Rig rig;
    rig.sm->PlayBGMusic(SoundNames::GamePlayBG);
    rig.sm->PlaySoundEffect(SoundNames::CoinCollect);
    rig.sm->PlaySoundEffect(SoundNames::pellaFail, /*isPopup=*/true);
    rig.sm->MuteSoundAndMusicOtherThanPopup();
    rig.engine.RunFrame();
    EXPECT_EQ(rig.Heard(), kPopupLoop);

    // Switched off between the mute and the unmute, so the music returns (1024 + 128 = 1152) while
    // the effect and looping channels keep their mute.
    rig.prefs().isSound = false;
    rig.sm->UnmuteSoundAndMusicOtherThanPopup();
    rig.engine.RunFrame();
    EXPECT_TRUE(rig.music1->isPlaying()) << "unmuted and started again";
    EXPECT_TRUE(rig.effect->mute);
    EXPECT_TRUE(rig.looping->mute);
    EXPECT_EQ(rig.Heard(), kGameplayMusic + kPopupLoop);
}

// The listener is looked up through the gameplay camera's CameraBrain. Without such a camera, or
// when it has no listener, the call changes nothing.
TEST(Muting, TheGameplayCamerasListenerSilencesEverythingAndIsLeftAloneWhenAbsent) {
    Rig rig;
    rig.sm->PlayBGMusic(SoundNames::GamePlayBG);
    rig.sm->SetAudioListenerState(false);  // no gameplay camera
    GameObject* bare = GameObject::Create("BareCamera");
    bare->AddComponent<engine::CameraBrain>();
    rig.sm->SetAudioListenerState(false);  // a gameplay camera without a listener
    rig.engine.RunFrame();
    EXPECT_EQ(rig.Heard(), kGameplayMusic);

    // Takes the bare camera out of the search, so that the rig's own camera, given a brain below,
    // is the one found.
    bare->SetActive(false);
    auto* listener = engine::FindObjectOfType<engine::AudioListener>();
    listener->gameObject().AddComponent<engine::CameraBrain>();
    rig.sm->SetAudioListenerState(false);
    rig.engine.RunFrame();
    EXPECT_FALSE(listener->enabled());
    EXPECT_EQ(rig.Heard(), 0);
    // Only the listener is switched off; the sources play on, so the music is heard again as soon
    // as it is back.
    EXPECT_TRUE(rig.music1->isPlaying());
    rig.sm->SetAudioListenerState(true);
    rig.engine.RunFrame();
    EXPECT_EQ(rig.Heard(), kGameplayMusic);
}

TEST(AdHooks, NestedShowingRestoresTheFirstFlagsAndTheTimeScale) {
    // Created before the rig, so it captures from the start and outlives the engine.
    engine::testing::CapturedLog log;
    Rig rig;
    // The two flags differ, so a restore that mixed them up or set both alike would fail.
    rig.prefs().isMusic = true;
    rig.prefs().isSound = false;
    rig.sm->PlayBGMusic(SoundNames::GamePlayBG);

    // StopGame runs with a delay that lies between 0.25 s and 0.35 s, as the waits below show, and
    // each further showing starts that delay again.
    rig.sm->OnAdIsShowing();
    EXPECT_FALSE(rig.prefs().isMusic);
    EXPECT_TRUE(rig.music1->mute);
    rig.Seconds(0.25);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    // The music flag is already forced off at this point. Had this call saved the flags again,
    // closing would bring music back as off instead of on.
    rig.sm->OnAdIsShowing();  // postpones StopGame
    rig.Seconds(0.25);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    // 0.6 s after the first showing but 0.35 s after the second, which is the one that counts.
    rig.Seconds(0.1);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0) << "StopGame ran";
    rig.sm->OnAdIsShowing();  // its StopGame can never run while game time stands still

    rig.sm->OnAdIsClose();
    EXPECT_TRUE(rig.prefs().isMusic);
    EXPECT_FALSE(rig.prefs().isSound);
    EXPECT_FALSE(rig.sm->isAssigned);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    // Game time moves again from here, so a StopGame left over from the third showing would come
    // due within this second.
    rig.Seconds(1);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1) << "the pending StopGame was cancelled";
    EXPECT_FALSE(rig.effect->mute) << "unmuted whatever the restored flags say";
    EXPECT_EQ(rig.Heard(), kGameplayMusic);

    // Three showings but one time-scale line: the second postponed the first StopGame, and closing
    // cancelled the third.
    EXPECT_EQ(log.Lines(engine::LogLevel::Info),
              (std::vector<std::string>{"NQ >> Shop Sound ON AD SHOW", "NQ >> Shop Sound ON AD SHOW",
                                        "NQ >> Set TimeScale Zero", "NQ >> Shop Sound ON AD SHOW",
                                        "NQ >> Play Sound ON AD SHOW"}));
}

// The player's own switches outlive an ad: the sound switch held off under it is saved as the
// player left it, and music the player switched off does not start when the ad closes.
TEST(AdHooks, ThePlayersSwitchesOutliveAnAd) {
    for (bool musicOn : {true, false})
        for (bool soundOn : {true, false}) {
            SCOPED_TRACE(std::string("music ") + (musicOn ? "on" : "off") + ", sound " + (soundOn ? "on" : "off"));
            Rig rig;
            // Started before the flags are set, since with the music flag off the request would be
            // refused and there would be nothing to stop.
            rig.sm->PlayBGMusic(SoundNames::GamePlayBG);
            rig.prefs().isMusic = musicOn;
            rig.prefs().isSound = soundOn;
            // Clearing the flag alone does not silence music that already plays, so it needs its
            // own stop.
            if (!musicOn) rig.sm->StopBGMusic();  // as the settings panel does

            rig.sm->OnAdIsShowing();
            rig.engine.SetPaused(true);
            // Pausing writes the flags out, and the stored value has to be the player's, not the
            // one held during the ad. The default of -1 tells a missing entry from a saved 0.
            EXPECT_EQ(rig.engine.prefs().GetInt("SOUND", -1), soundOn ? 1 : 0) << "paused under the ad";
            rig.engine.SetPaused(false);
            rig.sm->OnAdIsClose();
            rig.engine.RunFrame();
            EXPECT_EQ(rig.music1->isPlaying(), musicOn);
            EXPECT_FALSE(rig.music1->mute);
            EXPECT_EQ(rig.Heard(), musicOn ? kGameplayMusic : 0);

            // A second ad that is not closed, to cover leaving the game while the flags are still
            // held off.
            rig.sm->OnAdIsShowing();
            rig.engine.TakeQuitPath();
            EXPECT_EQ(rig.engine.prefs().GetInt("SOUND", -1), soundOn ? 1 : 0) << "quit under the ad";
        }
}

// This pair of hooks is lighter than showing and closing: it copies the two flags and puts them
// back, without muting any channel.
TEST(AdHooks, DisplayAndCloseOnlySaveAndRestoreTheFlags) {
    Rig rig;
    rig.prefs().isMusic = false;
    rig.prefs().isSound = true;
    rig.sm->OnAdClose();
    EXPECT_FALSE(rig.prefs().isMusic) << "no display before: nothing restored";
    EXPECT_TRUE(rig.prefs().isSound);

    rig.sm->OnAdDisplay();
    // Both flags are turned round while the ad is displayed, so the restore can be seen on each of
    // them.
    rig.prefs().isMusic = true;
    rig.prefs().isSound = false;
    rig.sm->OnAdClose();
    EXPECT_FALSE(rig.prefs().isMusic);
    EXPECT_TRUE(rig.prefs().isSound);
    EXPECT_FALSE(rig.sm->isAdDisplayed);
    // The first close cleared isAdDisplayed, so this change has to survive the next one.
    rig.prefs().isMusic = true;
    rig.sm->OnAdClose();
    EXPECT_TRUE(rig.prefs().isMusic) << "a second close restores nothing";
    EXPECT_FALSE(rig.music1->mute);
    EXPECT_FALSE(rig.effect->mute);
}

// Builds its host by hand instead of using Rig, because the flags must be off before the first
// frame and the order of the children matters.
TEST(StartUp, TheFirstSourceUnderTheHostIsMusicChannelTwoAndOffFlagsMuteAtStart) {
    engine::Engine engine{engine::EngineOptions{}};
    engine::InstallAudio(engine);
    UserPrefs::Instance().isMusic = false;
    UserPrefs::Instance().isSound = false;
    GameObject* host = GameObject::Create("SoundManager");
    GameObject* off = GameObject::Create("Off", &host->transform());
    off->AddComponent<AudioSource>();
    // An inactive child comes first and is passed over in the search for channel 2.
    off->SetActive(false);
    GameObject* holder = GameObject::Create("Holder", &host->transform());
    // The search goes down into each child before moving to the next, so this grandchild is found
    // before Later, which is a direct child.
    auto* deep = GameObject::Create("Deep", &holder->transform())->AddComponent<AudioSource>();
    auto* later = GameObject::Create("Later", &host->transform())->AddComponent<AudioSource>();
    auto* sm = host->AddComponent<SoundManager>();
    sm->backgroundMusic = later;
    sm->soundEffect = deep;
    engine.RunFrame();

    EXPECT_EQ(sm->backgroundMusic2.Get(), deep);
    EXPECT_TRUE(later->mute);
    EXPECT_TRUE(deep->mute);
    UserPrefs::Instance().isSound = true;
    EXPECT_TRUE(deep->mute) << "turning a flag on does not unmute";
    // Start-up also moves the host to the scene that is kept across loads.
    EXPECT_EQ(host->scene(), &engine.dontDestroyOnLoadScene());
}

// A second manager destroys its whole host, including the music child, and must not touch the
// instance or the channels of the first. Its raw pointers are not used after the frames have run.
TEST(StartUp, ADuplicateRemovesItsOwnHostAndLeavesTheFirstAlone) {
    Rig rig;
    rig.sm->PlayBGMusic(SoundNames::GamePlayBG);
    GameObject* other = GameObject::Create("OtherSoundManager");
    auto* otherMusic = GameObject::Create("Music", &other->transform())->AddComponent<AudioSource>();
    auto* duplicate = other->AddComponent<SoundManager>();
    duplicate->backgroundMusic = otherMusic;
    engine::Ref<GameObject> otherRef(other);
    rig.engine.RunFrames(2);
    EXPECT_FALSE(otherRef);
    EXPECT_EQ(SoundManager::Instance(), rig.sm);
    EXPECT_EQ(rig.sm->backgroundMusic2.Get(), rig.music2);
    EXPECT_EQ(rig.Heard(), kGameplayMusic);
}

// The component has three branches, for music, a clip and a name, and each is tried on its own
// rig. It acts on activation, so a block sets the fields while the object is inactive and switches
// it off and on to trigger again.
TEST(PlaySoundOnActivateTest, EachBranchPlaysAsConfiguredWhenTheObjectBecomesActive) {
    {
        SCOPED_TRACE("music: the delay is not used");
        Rig rig;
        GameObject* go = GameObject::Create("Music");
        go->SetActive(false);
        auto* p = go->AddComponent<PlaySoundOnActivate>();
        p->isBG = true;
        p->soundName = SoundNames::GamePlayBG;
        p->delay = 2;
        go->SetActive(true);
        // No frame has run since the activation, so the music started inside SetActive despite the
        // delay of 2.
        EXPECT_TRUE(rig.music1->isPlaying());
        EXPECT_EQ(rig.music1->clip, rig.sm->GetAudioClip(SoundNames::GamePlayBG));
        go->SetActive(false);
        p->clip = Tone(kMenuMusic, 1);
        go->SetActive(true);
        EXPECT_EQ(rig.music1->clip, p->clip) << "a clip wins over the name";
    }
    {
        SCOPED_TRACE("clip: at once at full volume, or after the delay");
        Rig rig;
        // Lowered first, so the reset to full volume can be seen.
        rig.effect->volume = 0.5f;
        GameObject* go = GameObject::Create("Clip");
        go->SetActive(false);
        auto* p = go->AddComponent<PlaySoundOnActivate>();
        p->clip = Tone(kPopup, 0.1f);
        go->SetActive(true);
        EXPECT_FLOAT_EQ(rig.effect->volume, 1);
        EXPECT_EQ(rig.Heard(), kPopup);
        rig.Seconds(0.2);

        go->SetActive(false);
        p->delay = 0.5f;
        go->SetActive(true);
        // A delayed clip waits in an Invoke on the component itself, found by the method's name as
        // text, so renaming the method means changing this string too.
        EXPECT_TRUE(p->IsInvoking("PlayAudioClip"));
        rig.Seconds(0.45);
        EXPECT_EQ(rig.Heard(), 0);
        rig.Seconds(0.1);
        EXPECT_EQ(rig.Heard(), kPopup);
    }
    {
        SCOPED_TRACE("name: on the manager's routine, the next frame at the earliest");
        Rig rig;
        GameObject* go = GameObject::Create("Name");
        go->SetActive(false);
        auto* p = go->AddComponent<PlaySoundOnActivate>();
        p->soundName = SoundNames::ButtonClick;
        go->SetActive(true);
        EXPECT_EQ(rig.Heard(), 0);
        // A named sound waits on the manager instead. Even with no delay the routine needs a
        // frame, so the click is not heard yet.
        EXPECT_TRUE(rig.sm->HasRunningRoutines());
        rig.engine.RunFrame();
        EXPECT_EQ(rig.Heard(), kClick);
    }
}

// Runs on the real scene and its clips, so it checks for sound or silence instead of exact sample
// values.
TEST(SplashScene, ItsSoundManagerPlaysTheGamesClipsAndSurvivesSceneLoads) {
    support::Harness h;
    ASSERT_TRUE(h.LoadScene(0));
    h.Frames(1);
    SoundManager* sm = SoundManager::Instance();
    ASSERT_NE(sm, nullptr);
    EXPECT_EQ(sm->audioClipsNames,
              (std::vector<std::string>{"MenuBG", "GamePlayBG", "LevelComplete", "LevelFail", "ButtonClick",
                                        "PopupAppear", "CoinCollect", "pellaFail", "ItemCollect"}));
    for (const SoundClip& entry : sm->clips) {
        SCOPED_TRACE(engine::EnumName(entry.name));
        ASSERT_NE(entry.clip, nullptr);
        EXPECT_GT(entry.clip->length(), 0);
    }
    ASSERT_NE(sm->backgroundMusic2.Get(), nullptr);
    EXPECT_EQ(sm->backgroundMusic2->gameObject().name(), "BackgroundMusic2");
    EXPECT_TRUE(sm->loopingSounds->loop);
    EXPECT_TRUE(sm->backgroundMusic->loop);

    // The mix stays silent without a listener, which would make the checks below pass or fail for
    // the wrong reason.
    GameObject::Create("Listener")->AddComponent<engine::AudioListener>();
    auto& mixer = *h.engine().GetSystem<engine::AudioMixer>();
    // Mixes 256 stereo frames, about 5 ms, and looks for a sample that is not zero. A real clip
    // can pass through zero, so one sample would not be enough. Each call also moves playback on.
    auto silent = [&] {
        std::vector<std::int16_t> out(2 * 256);
        mixer.Mix(out.data(), 256, kRate);
        for (std::int16_t s : out)
            if (s != 0) return false;
        return true;
    };
    h.Frames(1);
    EXPECT_TRUE(silent());
    sm->PlaySoundEffect(SoundNames::ButtonClick);
    h.Frames(1);
    EXPECT_FALSE(silent()) << "the click is heard";
    h.Wait(sm->GetAudioClip(SoundNames::ButtonClick)->length());
    h.Frames(1);
    EXPECT_TRUE(silent()) << "and ends with its clip";

    // Going to another scene and back loads a second copy of the manager, and the extra frame
    // gives that copy time to remove itself.
    ASSERT_TRUE(h.LoadScene(1));
    h.Frames(1);
    ASSERT_TRUE(h.LoadScene(0));
    h.Frames(2);
    EXPECT_EQ(SoundManager::Instance(), sm) << "the splash scene's copy removed itself";
    EXPECT_EQ(engine::FindObjectsOfType<SoundManager>().size(), 1u);
    EXPECT_NE(sm->backgroundMusic.Get(), nullptr) << "its channels came along";
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(h.Errors().empty()) << h.Errors().front();
}

}  // namespace
