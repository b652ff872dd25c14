// The player's preferences and progress that outlive a run of the application, kept in the
// engine's key-value store, plus the process-wide switches that steer advertising (they live only
// for the current run). One store component exists, on a host object that survives scene loads;
// everything reaches it through Instance(), which makes it on first use.
//
// Booleans are stored as the integers 1 and 0, and only an exact 1 reads as true. Values changed
// in memory reach the engine's store only when the application pauses, resumes or quits, and
// nothing here flushes the engine's store: whoever needs a value on disk at once flushes it.
#pragma once

#include <chrono>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Statics.h"

class UserPrefs : public engine::Behaviour {
    PELLA_COMPONENT(UserPrefs, engine::Behaviour)

public:
    // A signed span of time in 100-nanosecond ticks, the resolution of a stored date-time text.
    using Duration = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    // An instant at that resolution; wide enough for every year a date-time text can name.
    using Instant = std::chrono::time_point<std::chrono::system_clock, Duration>;

    // The registered store. Side effect: when none is registered, or its host object is gone,
    // makes a host "UserPrefs" with a new store, which registers itself and loads the saved values.
    static UserPrefs& Instance();

    // The highest level number the game plays. Level numbers meet arithmetic (shown as n + 1,
    // raised by one when solved), so a stored or scripted number past this is refused or brought
    // back into 0..kHighestLevel where it is read.
    static constexpr int kHighestLevel = 999'999;

    // Plain accessors: writing changes memory only; the next save stores what is saved.
    int LevelIndex() const { return levelIndex_; }
    // Written to the engine's store at once as well, so a solved level is kept even when the run
    // ends without a pause or a quit.
    void SetLevelIndex(int value);
    int AttemptNum() const { return attemptNum_; }
    void SetAttemptNum(int value) { attemptNum_ = value; }
    int Coins() const { return coins_; }
    void SetCoins(int value) { coins_ = value; }
    int Gems() const { return gems_; }
    void SetGems(int value) { gems_ = value; }
    bool vibration() const { return vibration_; }
    void SetVibration(bool value) { vibration_ = value; }
    bool isLevelCompleted() const { return isLevelCompleted_; }
    void SetIsLevelCompleted(bool value) { isLevelCompleted_ = value; }
    bool SessionStatus() const { return isNewSession; }
    void SetSessionStatus(bool value) { isNewSession = value; }

    // One value in the engine's store, written at once (not flushed). The bool forms take exactly
    // a bool, so a text literal goes to the text forms instead of converting to true.
    void SetValue(std::string_view key, int value);
    void SetValue(std::string_view key, float value);
    template <std::same_as<bool> B>
    void SetValue(std::string_view key, B value) {
        SetValue(key, value ? 1 : 0);
    }
    static void SetValue(std::string_view key, std::string_view value);

    // `value` is what an absent key reads as. A bool is the stored integer with default 1 or 0,
    // true only when it is exactly 1.
    int GetValue(std::string_view key, int value) const;
    float GetValue(std::string_view key, float value) const;
    std::string GetValue(std::string_view key, std::string_view value) const;
    template <std::same_as<bool> B>
    bool GetValue(std::string_view key, B value) const {
        return GetValue(key, value ? 1 : 0) == 1;
    }

    // Stores the current local date-time under `key` as "yyyy-MM-ddTHH:mm:ss.fffffff+hh:mm".
    static void SetGameTime(std::string_view key);
    // How long ago (now − stored) the date-time under `key` was, or how far ahead (stored − now)
    // when `isInverse`. An absent or empty key gives zero, and first stores the current time when
    // `setIfNull`. A text not in the stored form gives zero, logs a warning and is left as it is.
    static Duration GetGameTime(std::string_view key, bool setIfNull, bool isInverse);

    // The date-time text of an instant seen at a UTC offset, and the instant such a text names.
    // Culture-neutral; the parse accepts only the exact form the format produces.
    static std::string FormatGameTime(std::chrono::system_clock::time_point at, std::chrono::minutes utcOffset);
    static std::optional<Instant> ParseGameTime(std::string_view text);

    bool isMusic = true;  // never stored: every run starts with music on
    bool isRateUsDone = false;
    bool isCpClicked = false;
    bool isFirstLaunch = false;  // fixed when the store is created
    bool isSound = true;
    // The sound switch as the player left it while an advertisement holds `isSound` off: saved in
    // its place, so pausing or quitting under an ad never stores the switch as off.
    std::optional<bool> isSoundBeforeAd;
    bool canShowLoadingiAd = true;  // written by remote configuration, never read back
    bool canShowAppOpenAd = true;
    bool canShowFlyReward = true;

    // -1 never answered, 1 accepted, 0 withdrawn.
    static inline engine::Static<int> GDPRConsentStatus{"UserPrefs.GDPRConsentStatus", -1};
    static inline engine::Static<bool> isOnLowMemory{"UserPrefs.isOnLowMemory", false};
    static inline engine::Static<engine::Ref<UserPrefs>> instance{"UserPrefs.instance", {}};
    static inline engine::Static<int> AdsToUnlockChapter{"UserPrefs.AdsToUnlockChapter", 2};
    static inline engine::Static<bool> canShowCP{"UserPrefs.canShowCP", false};
    static inline engine::Static<bool> canShowAdsLowMemory{"UserPrefs.canShowAdsLowMemory", true};
    static inline engine::Static<bool> showNewMainMenu{"UserPrefs.showNewMainMenu", true};
    static inline engine::Static<bool> canShowLevelMenu{"UserPrefs.canShowLevelMenu", true};
    static inline engine::Static<bool> canShowStoryModeRAD{"UserPrefs.canShowStoryModeRAD", true};
    static inline engine::Static<bool> canShowLaunchPopUp{"UserPrefs.canShowLaunchPopUp", true};
    static inline engine::Static<bool> canShowMainMenuButtons{"UserPrefs.canShowMainMenuButtons", true};
    static inline engine::Static<bool> canShowNewFail{"UserPrefs.canShowNewFail", false};
    static inline engine::Static<bool> canSetNotifications{"UserPrefs.canSetNotifications", true};
    static inline engine::Static<bool> canShow5thRewarded{"UserPrefs.canShow5thRewarded", false};
    static inline engine::Static<std::string> iAd_impression_group{"UserPrefs.iAd_impression_group", "high"};
    static inline engine::Static<std::string> rAd_impression_group{"UserPrefs.rAd_impression_group", "high"};

protected:
    void Awake() override;
    // Saves whether the application goes to the background or comes back.
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    bool IsRegistered() const { return instance.get().Get() == this; }
    void Load();
    void Save();

    bool isNewSession = true;
    bool isLevelCompleted_ = false;
    bool vibration_ = true;
    int coins_ = 100;
    int gems_ = 20;
    int levelIndex_ = 0;
    int attemptNum_ = 1;
};
