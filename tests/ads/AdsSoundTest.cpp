// Sound under full-screen ads, heard through the mixer: silent while an interstitial, a rewarded
// video or an app-open ad is open, back on every way the ad leaves the screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "ads/AdsScenarioFixture.h"
#include "audio/SoundManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"

namespace {

using adtest::AdsScenario;
using engine::ads::AdFormat;
using engine::ads::AdProfile;
using engine::ads::ViewerMode;

constexpr int kRate = 48000;
// Chosen so that a mixed sample tells what is playing: 1032 is music and click, 1024 music alone,
// 8 the click alone and 0 silence.
constexpr int kMusic = 1024, kClick = 8;

// Each sample has the same value, so it does not matter how far into the clip the mixer reads.
// Half a second is 24000 samples.
std::shared_ptr<engine::AudioClip> Tone(std::int16_t value, float seconds) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * kRate), value);
    return engine::AudioClip::FromSamples(std::move(samples), 1, kRate);
}

// The ads scenario with a sound manager playing looping music, a click effect and a listener.
struct SoundedAds : AdsScenario {
    SoundManager* sound = nullptr;
    engine::AudioSource* music = nullptr;

    // The engine already exists, made by the base, so the sound objects are in place before Boot
    // creates the ads manager.
    SoundedAds() {
        engine::GameObject::Create("Camera")->AddComponent<engine::AudioListener>();
        auto* host = engine::GameObject::Create("SoundManager");
        auto channel = [&](const char* name, bool loop) {
            auto* s = engine::GameObject::Create(name, &host->transform())->AddComponent<engine::AudioSource>();
            s->loop = loop;
            return s;
        };
        channel("Music2", true);
        music = channel("Music", true);
        sound = host->AddComponent<SoundManager>();
        sound->backgroundMusic = music;
        sound->soundEffect = channel("Effect", false);
        sound->popupSounds = channel("Popup", false);
        sound->loopingSounds = channel("Looping", true);
        sound->clips = {{SoundNames::ButtonClick, Tone(kClick, 0.5f), SoundType::OneShot}};
    }

    // One mixed sample after asking for a click: what is heard now, music and effects.
    int HeardWithAClick() {
        // Asks for a new click on each reading, so a zero means that effects are silenced and not
        // merely that no effect was due.
        sound->PlaySoundEffect(SoundNames::ButtonClick);
        std::int16_t out[2] = {};
        engine.GetSystem<engine::AudioMixer>()->Mix(out, 1, kRate);
        // The click lasts half a second. Left running, it could add to the next reading and turn
        // 1032 into 1040.
        sound->soundEffect.Get()->Stop();
        return out[0];
    }
};

enum class Ending { Watch, Close, FailToPresent };

TEST(SoundUnderAds, SilentWhileAFullScreenAdIsOpenAndBackOnEveryWayItEnds) {
    struct Case {
        const char* name;
        AdFormat format;
        Ending ending;
    };
    const Case cases[] = {
        {"interstitial watched", AdFormat::Interstitial, Ending::Watch},
        {"interstitial closed", AdFormat::Interstitial, Ending::Close},
        {"interstitial fails to present", AdFormat::Interstitial, Ending::FailToPresent},
        {"rewarded watched", AdFormat::Rewarded, Ending::Watch},
        {"rewarded closed early", AdFormat::Rewarded, Ending::Close},
        // The interstitial carrying the reward takes its place, and sound stays off throughout.
        {"rewarded fails to present", AdFormat::Rewarded, Ending::FailToPresent},
        {"app-open closed", AdFormat::AppOpen, Ending::Close},
        {"app-open fails to present", AdFormat::AppOpen, Ending::FailToPresent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundedAds s;
        AdProfile profile;
        profile.viewer.mode = ViewerMode::Wait;
        // Only the format under test fails, so when a rewarded video cannot be presented the
        // interstitial behind it still can.
        profile.format(c.format).failToPresent = c.ending == Ending::FailToPresent;
        const bool appOpen = c.format == AdFormat::AppOpen;
        // The launch's app-open ad belongs to later launches. The other rows boot as a first
        // launch to keep it out of their way.
        s.Boot(profile, /*firstLaunch=*/!appOpen);
        s.sound->PlayBGMusic(Tone(kMusic, 1));
        s.engine.RunFrame();
        // Proves that music and click are both audible before any ad; without it, the silence
        // below could have another cause.
        ASSERT_EQ(s.HeardWithAClick(), kMusic + kClick);

        int callbacks = 0;
        if (!appOpen) {
            ASSERT_TRUE(s.FramesUntil([&] { return s.ads->isInitComplete; }));
            s.ads->LoadInterstitialAd(0);
            // Rewarded rows need the interstitial as well, because it takes over when the video
            // fails to present.
            ASSERT_TRUE(s.FramesUntil([&] { return s.ads->isIAdLoaded && s.ads->IsRewardedAdReady(); }));
            if (c.format == AdFormat::Interstitial)
                s.ads->ShowInterstitialAd(
                    RewardsType::Nextlevel, [&] { ++callbacks; }, "NextLevel");
            else
                s.ads->ShowRewardedAd(RewardsType::RevealHint, "Hint", nullptr, false);
        }
        // In the app-open rows nothing was asked for: the launch's ad opens by itself. The rows
        // that fail to present pass through the open state too.
        ASSERT_TRUE(s.FramesUntil([&] { return AdsManager::isAdOpen.get(); }));

        s.engine.RunFrame();
        // Not entered when the ad failed to present and nothing replaced it; such a row goes
        // straight to the checks on the sound coming back.
        if (s.AdOnScreen()) {
            EXPECT_EQ(s.HeardWithAClick(), 0) << "nothing is heard under the ad";
            s.engine.RunFrames(30);
            // Read again half a second in, so that sound returning in the middle of the ad would
            // be noticed.
            EXPECT_EQ(s.HeardWithAClick(), 0);
            if (c.ending == Ending::Watch) s.kit->Watch();
            if (c.ending == Ending::Close) s.kit->Close();
            // A rewarded video that failed to present left an interstitial in its place.
            if (c.ending == Ending::FailToPresent) s.kit->Watch();
        }
        ASSERT_TRUE(s.FramesUntil([&] { return !AdsManager::isAdOpen.get() && !s.AdOnScreen(); }));
        s.engine.RunFrame();
        EXPECT_EQ(s.HeardWithAClick(), kMusic + kClick) << "music and effects are back";
        // The player's own settings must come out unchanged, whatever was done to keep the game
        // quiet.
        EXPECT_TRUE(UserPrefs::Instance().isSound);
        EXPECT_TRUE(UserPrefs::Instance().isMusic);
        EXPECT_FALSE(s.sound->isAssigned);
        EXPECT_EQ(s.timeScale(), 1.0f);
        if (c.format == AdFormat::Interstitial) {
            // Once in all three interstitial rows, including the one where no ad was ever seen.
            EXPECT_EQ(callbacks, 1);
        }
        // An interstitial's close grants what it carries; a video closed early grants nothing.
        std::vector<RewardsType> granted;
        if (c.format == AdFormat::Interstitial && c.ending != Ending::FailToPresent) granted = {RewardsType::Nextlevel};
        // A video that failed to present still grants its reward, through the interstitial watched
        // in its place.
        if (c.format == AdFormat::Rewarded && c.ending != Ending::Close) granted = {RewardsType::RevealHint};
        EXPECT_EQ(s.probe->got, granted);
    }
}

// A reward's own sounds are asked for in the frame the ad closes, and heard.
TEST(SoundUnderAds, ASoundThatARewardPlaysIsHeard) {
    SoundedAds s;
    // Plays its click from inside the reward signal, which is the earliest moment at which game
    // code reacts to a finished ad.
    struct Listener : engine::Behaviour {
        SoundManager* sound = nullptr;
        bool rewarded = false;
        void OnReward(RewardsType) {
            sound->PlaySoundEffect(SoundNames::ButtonClick);
            rewarded = true;
        }
    };
    auto* listener = engine::GameObject::Create("Listener")->AddComponent<Listener>();
    listener->sound = s.sound;
    // Held in a local so that the connection lasts for the whole test. Boot connects its own probe
    // beside it.
    engine::Connection connection = AdsManager::rewardUser().Connect(listener, &Listener::OnReward);
    AdProfile profile;
    profile.viewer.mode = ViewerMode::Wait;
    s.Boot(profile);
    ASSERT_TRUE(s.FramesUntil([&] { return s.ads->IsRewardedAdReady(); }));
    s.sound->PlayBGMusic(Tone(kMusic, 1));
    s.ads->ShowRewardedAd(RewardsType::RevealHint, "Hint", nullptr, false);
    ASSERT_TRUE(s.FramesUntil([&] { return s.AdOnScreen(); }));
    s.engine.RunFrame();
    s.kit->Watch();
    ASSERT_TRUE(s.FramesUntil([&] { return listener->rewarded; }));
    s.engine.RunFrame();
    std::int16_t out[2] = {};
    // Mixes directly instead of using HeardWithAClick, which would ask for a click itself. The 8
    // in the expected 1032 can then come only from the reward's sound.
    s.engine.GetSystem<engine::AudioMixer>()->Mix(out, 1, kRate);
    EXPECT_EQ(out[0], kMusic + kClick);
}

}  // namespace
