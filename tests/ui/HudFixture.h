// The real gameplay scene booted on one level as the scene loader would, with a sound manager whose
// click is a constant tone: a mixed sample then tells how many clicks sound at that moment.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "core/UserPrefs.h"
#include "level/LevelManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PrefStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Localization.h"
#include "support/Harness.h"
#include "ui/UIManager.h"

namespace hudtest {

constexpr int kRate = 48000;
constexpr int kClick = 8;
constexpr int kMusic = 1024;

struct Setup {
    int level = 2;  // past both tutorials' levels
    bool tutorialsDone = true;
    int levelIndex = 0;
    int consent = -1;  // -1: never stored
    bool soundStored = true;
    bool dataDir = false;
    std::string language = "";  // stored before the scene loads; empty: none stored
};

inline std::shared_ptr<engine::AudioClip> Tone(std::int16_t value, float seconds) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * kRate), value);
    return engine::AudioClip::FromSamples(std::move(samples), 1, kRate);
}

class GameplayScene {
public:
    explicit GameplayScene(Setup s = {}) : setup(s), h(support::Harness::Options{.dataDir = s.dataDir}) {
        engine::PrefStore& prefs = h.engine().prefs();
        prefs.SetInt("Tutorial1Completed", s.tutorialsDone ? 1 : 0);
        prefs.SetInt("Tutorial2Completed", s.tutorialsDone ? 1 : 0);
        prefs.SetInt("levelIndex", s.levelIndex);
        prefs.SetInt("SOUND", s.soundStored ? 1 : 0);
        if (s.consent != -1) prefs.SetInt("Is_gdpr_consent_Set", s.consent);
        if (!s.language.empty()) {
            prefs.SetString(engine::Localization::kLanguageKey, s.language);
            engine::InstallLocalization(h.engine()).Choose({});
        }

        // Music channel 2 first: the manager takes its host's first source for it.
        engine::GameObject* host = engine::GameObject::Create("SoundManager");
        Channel(host, "Music2");
        music = Channel(host, "Music");
        effect = Channel(host, "Effect");
        sound = host->AddComponent<SoundManager>();
        sound->backgroundMusic = music;
        sound->soundEffect = effect;
        sound->clips = {{SoundNames::ButtonClick, Tone(kClick, 0.1f), SoundType::OneShot},
                        {SoundNames::GamePlayBG, Tone(kMusic, 5), SoundType::Loop}};

        LevelManager::CurrentLevelNum = s.level;
        EXPECT_TRUE(h.LoadScene(1));
        LevelManager::Instance()->StartLevel(s.level);
        // The level starts its own music as it opens; a tune would blur the click counts, so the
        // music channel starts silent and tests that want music play the constant one.
        h.Frames(2);
        music->Stop();
    }

    UIManager& ui() { return UIManager::Instance(); }
    engine::GameObject* Find(std::string_view name) { return engine::FindObjectByName(name); }
    bool Shown(const engine::Ref<engine::GameObject>& go) { return go && go->activeSelf(); }
    template <class C>
    bool Shown(const engine::Ref<C>& c) {
        return c && c->gameObject().activeSelf();
    }

    // Clicks sounding now, after the frame that starts them. Music is kept out of the effect
    // channel, so the effect tone alone makes up the low bits.
    int Clicks() {
        std::int16_t out[2] = {};
        h.engine().GetSystem<engine::AudioMixer>()->Mix(out, 1, kRate);
        return (out[0] % kMusic) / kClick;
    }
    // Presses `button` with the pointer, runs a frame and tells how many clicks it started; then
    // lets them end.
    int ClickAndCountSounds(std::string_view button) {
        const engine::Status clicked = h.Click(button);
        EXPECT_TRUE(clicked.ok()) << clicked.error();
        return CountSoundsAfterThisFrame();
    }
    // The same for the button's own click, for what the pointer cannot reach (a card covers it).
    int ButtonClickAndCountSounds(std::string_view button) {
        engine::GameObject* go = Find(button);
        EXPECT_NE(go, nullptr) << button;
        if (auto* b = go ? go->GetComponent<engine::Button>() : nullptr) b->Click();
        return CountSoundsAfterThisFrame();
    }
    int CountSoundsAfterThisFrame() {
        h.Frames(1);
        int heard = Clicks();
        h.Wait(0.15);
        return heard;
    }

    std::vector<std::string> EventsSince(std::size_t mark) {
        auto all = h.DesignEvents();
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(mark, all.size())), all.end()};
    }
    bool Sent(const std::string& id) {
        auto ids = h.DesignEvents();
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }

    Setup setup;
    support::Harness h;
    SoundManager* sound = nullptr;
    engine::AudioSource* music = nullptr;
    engine::AudioSource* effect = nullptr;

private:
    static engine::AudioSource* Channel(engine::GameObject* host, const char* name) {
        return engine::GameObject::Create(name, &host->transform())->AddComponent<engine::AudioSource>();
    }
};

}  // namespace hudtest
