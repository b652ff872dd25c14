// SoundManager: the game's audio service: music channels and effects asked for by name, honouring
// the player's music and sound switches. Survives scene loads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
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
    static constexpr std::pair<SoundType, const char*> kValues[] = {{SoundType::OneShot, "OneShot"}, {SoundType::Loop, "Loop"}};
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

struct SoundClip {
    SoundNames name = SoundNames::NONE;
    std::string clip;  // resource path of the clip; empty plays nothing
    SoundType type = SoundType::OneShot;
    static void Reflect(engine::RecordBuilder<SoundClip>& r);
};

class SoundManager : public engine::Behaviour {
    PELLA_COMPONENT(SoundManager, engine::Behaviour)

public:
    static SoundManager* Instance() { return instance.get().Get(); }

    std::vector<SoundClip> clips;
    std::vector<std::string> audioClipsNames;

    void PlayBGMusic(SoundNames clipName);
    void StopBGMusic();
    void StopBGMusic2();
    void PlaySoundEffect(SoundNames clipName);

    // What the channels hold: the clip path on music channel 1 and 2 (empty when stopped) and the
    // effects played, in order. The audio output reads these.
    const std::string& musicChannel1() const { return music1_; }
    const std::string& musicChannel2() const { return music2_; }
    const std::vector<std::string>& effectsPlayed() const { return effects_; }

protected:
    void Awake() override;
    void Start() override;

private:
    const SoundClip* Find(SoundNames name) const;

    std::string music1_, music2_;
    std::vector<std::string> effects_;
    static inline engine::Static<engine::Ref<SoundManager>> instance{"SoundManager.Instance", {}};
};
