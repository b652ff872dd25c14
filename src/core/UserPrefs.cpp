/*
 * Holds the player's progress and settings in memory and moves them to and from the engine's
 * key-value store. Awake registers the first instance and loads it; the accessors then work on the
 * fields, and Save writes them back on pause and quit. Loading and saving depend on being the
 * registered instance, because a duplicate holds only default values. The SetValue, GetValue and
 * game-time functions go past the fields and use the engine's store directly.
 */
#include "core/UserPrefs.h"

#include <cstdlib>

#include "platform/engine/DateTimeText.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/PrefStore.h"
#include "platform/engine/Scene.h"
#include "platform/services/Toast.h"
#include "platform/ui/Localization.h"

using namespace engine;

PELLA_REFLECT(UserPrefs) {
    t.Field(PELLA_FIELD(UserPrefs, isMusic));
    t.Field(PELLA_FIELD(UserPrefs, isRateUsDone));
    t.Field(PELLA_FIELD(UserPrefs, isCpClicked));
    t.Field(PELLA_FIELD(UserPrefs, isFirstLaunch));
    t.Field(PELLA_FIELD(UserPrefs, isSound));
    t.Field(PELLA_FIELD(UserPrefs, isNewSession));
    t.Property("isLevelCompleted", &UserPrefs::isLevelCompleted, &UserPrefs::SetIsLevelCompleted);
    t.Property("vibration", &UserPrefs::vibration, &UserPrefs::SetVibration);
    t.Property("Coins", &UserPrefs::Coins, &UserPrefs::SetCoins);
    t.Property("Gems", &UserPrefs::Gems, &UserPrefs::SetGems);
    t.Property("LevelIndex", &UserPrefs::LevelIndex, &UserPrefs::SetLevelIndex);
    t.Property("AttemptNum", &UserPrefs::AttemptNum, &UserPrefs::SetAttemptNum);
    t.Field(PELLA_FIELD(UserPrefs, canShowLoadingiAd));
    t.Field(PELLA_FIELD(UserPrefs, canShowAppOpenAd));
    t.Field(PELLA_FIELD(UserPrefs, canShowFlyReward));
}

namespace {

PrefStore& Store() { return Engine::Current().prefs(); }

const ProgramText kUnreadableToast{
    "toast.prefsUnreadable",
    "Your saved progress could not be read. This game starts afresh and saves nothing; the reason is in log.txt."};
constexpr float kUnreadableSeconds = 8;

}  // namespace

UserPrefs& UserPrefs::Instance() {
    if (UserPrefs* registered = instance.get().Get()) return *registered;
    auto* created = GameObject::Create("UserPrefs")->AddComponent<UserPrefs>();
    // The slot ends up holding this store whether Awake ran inside AddComponent or comes later;
    // either way Awake finds itself registered and goes on to load.
    instance = Ref<UserPrefs>(created);
    return *created;
}

void UserPrefs::Awake() {
    if (!instance.get().Get()) instance = Ref<UserPrefs>(this);
    DontDestroyOnLoad(&gameObject());

    PrefStore& prefs = Store();
    isFirstLaunch = prefs.GetInt("isFirstLaunch", 1) == 1;
    // The stored flag is cleared as soon as it is read, while the field keeps its value for the
    // rest of this run.
    if (isFirstLaunch) prefs.SetInt("isFirstLaunch", 0);
    // Static and shared, unlike the loaded fields, so it is read before the registration check and
    // a second store refreshes it too.
    GDPRConsentStatus = prefs.GetInt("Is_gdpr_consent_Set", -1);

    // A second store (one placed in a scene after the first was made) must not reload the saved
    // values over the registered store's newer, not yet saved ones.
    if (!IsRegistered()) return;
    Load();
    // The file may still hold the player's progress; the log says why it cannot be read, and the
    // player is told that this run starts afresh and keeps nothing.
    if (prefs.found() == PrefStore::Found::Unreadable)
        if (auto* toast = Engine::Current().GetSystem<ToastService>())
            toast->Show(kUnreadableToast(), kUnreadableSeconds);
}

void UserPrefs::Load() {
    const PrefStore& prefs = Store();
    levelIndex_ = prefs.GetInt("levelIndex", 0);
    // A stored -5 becomes 0 and 1000000 becomes 999999. Only memory is corrected here; the stored
    // number changes at the next Save or SetLevelIndex.
    if (levelIndex_ < 0 || levelIndex_ > kHighestLevel) {
        const int kept = levelIndex_ < 0 ? 0 : kHighestLevel;
        LogWarning("stored \"levelIndex\" " + std::to_string(levelIndex_) + " is outside 0.." +
                   std::to_string(kHighestLevel) + "; playing from level " + std::to_string(kept));
        levelIndex_ = kept;
    }
    // The defaults in this function match the field initialisers, so a player with no saved keys
    // starts with 100 coins and 20 gems.
    coins_ = prefs.GetInt("coins", 100);
    gems_ = prefs.GetInt("gems", 20);
    vibration_ = prefs.GetInt("vibration", 1) == 1;
    isSound = prefs.GetInt("SOUND", 1) == 1;
    isNewSession = prefs.GetInt("isNewSession", 1) == 1;
}

// The range is enforced when Load reads the number, not here. On an unregistered store the change
// stays in that object's memory.
void UserPrefs::SetLevelIndex(int value) {
    levelIndex_ = value;
    if (IsRegistered()) Store().SetInt("levelIndex", value);
}

// Does not check registration itself, so a caller must do that first. attemptNum_ and
// isLevelCompleted_ are neither saved here nor read by Load, so they start from their initialisers
// in each run.
void UserPrefs::Save() {
    PrefStore& prefs = Store();
    prefs.SetInt("levelIndex", levelIndex_);
    prefs.SetInt("coins", coins_);
    prefs.SetInt("gems", gems_);
    prefs.SetInt("vibration", vibration_ ? 1 : 0);
    // If an ad has set isSound to false while isSoundBeforeAd holds true, 1 is stored.
    prefs.SetInt("SOUND", isSoundBeforeAd.value_or(isSound) ? 1 : 0);
    prefs.SetInt("isFirstLaunch", 0);
    prefs.SetInt("canShowWelcomeBackPanel", 1);
}

// Only the registered store saves: a second one holds values that were never loaded and would
// write them over the player's progress.
void UserPrefs::OnApplicationPause(bool /*paused*/) {
    if (!IsRegistered()) return;
    Save();
    // Kept out of Save, so a quit leaves this key as it was. The field isNewSession is not changed
    // here.
    Store().SetInt("isNewSession", 1);
}

void UserPrefs::OnApplicationQuit() {
    if (!IsRegistered()) return;
    Save();
}

// These overloads write past the fields: "coins" set this way is overwritten by coins_ at the next
// Save.
void UserPrefs::SetValue(std::string_view key, int value) { Store().SetInt(key, value); }
void UserPrefs::SetValue(std::string_view key, float value) { Store().SetFloat(key, value); }
void UserPrefs::SetValue(std::string_view key, std::string_view value) { Store().SetString(key, value); }

// Reads the engine's store, not the fields, so "coins" read here can lag behind Coins() until the
// next Save.
int UserPrefs::GetValue(std::string_view key, int value) const { return Store().GetInt(key, value); }
float UserPrefs::GetValue(std::string_view key, float value) const { return Store().GetFloat(key, value); }
std::string UserPrefs::GetValue(std::string_view key, std::string_view value) const {
    return Store().GetString(key, value);
}

std::string UserPrefs::FormatGameTime(std::chrono::system_clock::time_point at, std::chrono::minutes utcOffset) {
    return FormatLocalDateTime(at, utcOffset);
}

// Only the instant is kept and the offset is dropped: 12:00 at +02:00 and 10:00 at +00:00 give the
// same result.
std::optional<UserPrefs::Instant> UserPrefs::ParseGameTime(std::string_view text) {
    const std::optional<LocalDateTime> parsed = ParseLocalDateTime(text);
    if (!parsed) return std::nullopt;
    return parsed->instant;
}

void UserPrefs::SetGameTime(std::string_view key) {
    WallClock& clock = Engine::Current().wallClock();
    const auto now = clock.Now();
    // The offset is requested for the very instant being formatted, so the two agree even around a
    // daylight-saving change.
    Store().SetString(key, FormatGameTime(now, clock.UtcOffset(now)));
}

UserPrefs::Duration UserPrefs::GetGameTime(std::string_view key, bool setIfNull, bool isInverse) {
    const std::string text = Store().GetString(key, {});
    if (text.empty()) {
        if (setIfNull) SetGameTime(key);
        return Duration::zero();
    }
    const std::optional<Instant> stored = ParseGameTime(text);
    if (!stored) {
        LogWarning("UserPrefs: \"" + std::string(key) +
                   "\" does not hold a date-time text; the time since it reads as zero");
        return Duration::zero();
    }
    // Instants, not local readings, so a change of UTC offset in between (daylight saving, travel)
    // does not count as time passing.
    const Instant now = std::chrono::floor<Duration>(Engine::Current().wallClock().Now());
    // A stamp of 10:00+02:00 read at 09:30+01:00 gives 30 minutes, where comparing local readings
    // would give minus 30. Without isInverse the result is negative when the stamp lies ahead of
    // the clock.
    return isInverse ? *stored - now : now - *stored;
}
