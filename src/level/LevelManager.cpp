/*
 * Builds a level from its templates, reports its outcome and reloads the scene to move on.
 * StartLevel clears the previous level and the inventory, records the number, creates the level
 * and its environment pieces, and then allows interaction. LevelComplete and LevelFail show a
 * panel. Next, replay, retry and a claimed skip all end in SceneLoader, so a following level
 * begins with a scene load and is not built in place. They share CurrentLevelNum, which is
 * zero-based; Shown gives its one-based form.
 */
#include "level/LevelManager.h"

#include "ads/AdsManager.h"
#include "audio/SoundManager.h"
#include "core/AnalyticsEvents.h"
#include "core/GAManager.h"
#include "core/GameManager.h"
#include "core/UserPrefs.h"
#include "core/UtilityClass.h"
#include "interaction/InputManager.h"
#include "interaction/InventoryManager.h"
#include "level/Level.h"
#include "level/LevelEnvironment.h"
#include "level/References.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/render/ScreenNotice.h"
#include "ui/UIManager.h"

using namespace engine;

PELLA_REFLECT(LevelManager) {
    t.Field(PELLA_FIELD(LevelManager, currentLevel));
    t.Field(PELLA_FIELD(LevelManager, _levelTemplate));
    t.Operation("StartLevel", &LevelManager::StartLevel);
    t.Operation("PlayAgainFromFirst", &LevelManager::PlayAgainFromFirst);
    t.Operation("LevelComplete", &LevelManager::LevelComplete);
    t.Operation("LevelFail", &LevelManager::LevelFail);
    t.Operation("LoadNextLevelSuccess", &LevelManager::LoadNextLevelSuccess);
    t.Operation("ReplayLevelSuccess", &LevelManager::ReplayLevelSuccess);
    t.Operation("RetryLevelFailure", &LevelManager::RetryLevelFailure);
    t.Operation("SkipLevelOnFailure", &LevelManager::SkipLevelOnFailure);
    t.Operation("OnrAdClaimSkipLevel", &LevelManager::OnrAdClaimSkipLevel);
}

namespace {
GAManager& Analytics() { return GAManager::Instance(); }

void Design(const std::string& id) { Analytics().NewDesignEvent(id); }

void Progression(ProgressionStatus status, const std::string& shown) {
    Analytics().NewProgressionEvent(status, "Level", shown);
}

void StopMusic() {
    if (SoundManager* sound = SoundManager::Instance()) sound->StopBGMusic();
}

void PlayEffect(SoundNames name) {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySoundEffect(name);
}
}  // namespace

// Widened before 1 is added, so the sum cannot overflow at the top of the int range; level 0 gives
// "1".
std::string LevelManager::Shown() { return std::to_string(static_cast<long long>(CurrentLevelNum.get()) + 1); }

void LevelManager::Awake() {
    // The first manager to wake takes the instance; a later one leaves it alone.
    if (!instance.get()) instance = Ref<LevelManager>(this);
}

void LevelManager::Start() {
    StopMusic();
    AdsManager::Gate().LoadInterstitialAd(0.5f);
}

void LevelManager::StartLevel(int num) {
    // A refused number returns before anything is reset, so the level already on the stage stays.
    if (num < 0 || num > UserPrefs::kHighestLevel) {
        LogError("level " + std::to_string(num) + " cannot be started: level numbers are 0.." +
                 std::to_string(UserPrefs::kHighestLevel));
        return;
    }
    // The old level and the collected items go first, so a failed build does not leave the old
    // level on the stage.
    ResetLevelData();
    // Set before the analytics calls below, because Shown() reads it. It keeps the new number even
    // when the build fails.
    CurrentLevelNum = num;
    UIManager::Instance().SetLevelText(num + 1);
    Design(AnalyticsEvents::LevelStarted(Shown()));
    Progression(ProgressionStatus::Start, Shown());

    GameData* data = GameManager::Instance().gameData.get();
    // Missing data or a total of zero or less counts as 1, which keeps the remainder below from
    // dividing by zero and maps every number to Levels/0.
    int total = data && data->totalLevels > 0 ? data->totalLevels : 1;
    if (!data) LogError("the game manager has no game data; only Levels/0 can be built");
    // The remainder keeps counting past the last description; a negative number wraps too.
    int asset = ((num % total) + total) % total;

    // Without its level the stage is empty: the player is told, not left at a blank screen.
    const auto notBuilt = [](const std::string& reason) {
        LogError(reason);
        ShowScreenNotice("levelNotBuilt", reason);
    };
    // The number wraps around the available templates: with 5 of them, num 3 loads Levels/3 and
    // num 7 loads Levels/2.
    auto tmpl = LoadTemplate("Levels/" + std::to_string(asset));
    if (!tmpl) {
        notBuilt("level " + std::to_string(num) + " cannot be built: " + tmpl.error());
        return;
    }
    _levelTemplate = tmpl.value();
    GameObject* root = Instantiate(*_levelTemplate);
    Level* level = root ? root->GetComponent<Level>() : nullptr;
    if (!level) {
        notBuilt("Levels/" + std::to_string(asset) + " has no Level component on its root");
        // currentLevel is not set on this path, so DestroyPreviousLevel would never find this
        // object; it has to be removed here.
        if (root) Destroy(root);
        return;
    }
    ClearScreenNotice();
    currentLevel = Ref<Level>(level);
    InstantiateEnvironment(*level);
    // Allowed only after the level and its surroundings are in place; both failures above return
    // before this line. Environment pieces that could not be built do not stop it.
    InputManager::Instance().IsInteractionAllowed = true;
    // Past the last stage the first one is built again; the player is told so rather than shown it
    // as a new stage.
    if (num >= total) UIManager::Instance().ShowEndingCard();
}

void LevelManager::PlayAgainFromFirst() {
    // Level 0 is loaded again, but nothing here changes the stored progress.
    UIManager::Instance().ShowLoadingScreen();
    UtilityClass::SceneLoader(1, 0);
}

void LevelManager::ResetLevelData() {
    InventoryManager::Instance().ResetInventory();
    DestroyPreviousLevel();
}

void LevelManager::DestroyPreviousLevel() {
    // The component sits on the level's root, so destroying its object takes the whole level away.
    // The Ref is then cleared so that currentLevel is empty if the next build fails.
    if (Level* level = currentLevel.Get()) Destroy(&level->gameObject());
    currentLevel.Reset();
}

void LevelManager::InstantiateEnvironment(Level& level) {
    References& refs = References::Instance();
    GameObject* parent = refs.environmentParent.Get();
    if (!parent) {
        LogError("References has no environmentParent; the level is built without environment pieces");
        return;
    }
    Transform& parentTransform = parent->transform();
    // Counts down so that removing a child does not shift the indices still to be visited, whether
    // it leaves the parent at once or later.
    for (int i = parentTransform.childCount() - 1; i >= 0; --i) Destroy(&parentTransform.GetChild(i)->gameObject());

    // A copy, so the loop stays valid even if creating a piece were to touch the level's own list.
    std::vector<EnvironmentType> pieces = level.environments;
    for (EnvironmentType type : pieces) {
        // The enum's text doubles as the template's name. A value without a text is skipped
        // silently and a template that fails to load is logged; in both cases the remaining pieces
        // are still built.
        const char* name = EnumName(type);
        if (!name) continue;
        auto tmpl = LoadTemplate(std::string("Environment/") + name);
        if (!tmpl) {
            LogError(tmpl.error());
            continue;
        }
        GameObject* piece = Instantiate(*tmpl.value(), &parentTransform);
        if (!piece) continue;
        UtilityClass::ResetTransformWorld(piece);
        // Called directly here so that the piece's names are registered before StartLevel allows
        // interaction.
        if (auto* environment = piece->GetComponent<LevelEnvironment>())
            environment->LoadReferences();
        else
            LogError(std::string("Environment/") + name + " has no LevelEnvironment on its root");
    }
}

void LevelManager::LevelComplete() {
    StopMusic();
    Progression(ProgressionStatus::Complete, Shown());
    Design(AnalyticsEvents::LevelCompleted(Shown()));
    UserPrefs& prefs = UserPrefs::Instance();
    // Progress moves only when the finished level is the furthest one reached: with the index at
    // 4, finishing level 4 sets 5, while finishing level 2 again changes nothing.
    if (CurrentLevelNum.get() == prefs.LevelIndex()) prefs.SetLevelIndex(prefs.LevelIndex() + 1);
    UIManager::Instance().ShowSuccessPanel();
    PlayEffect(SoundNames::LevelComplete);
}

// Follows the same order as LevelComplete but leaves the stored progress alone.
void LevelManager::LevelFail() {
    StopMusic();
    Progression(ProgressionStatus::Fail, Shown());
    Design(AnalyticsEvents::LevelFailed(Shown()));
    UIManager::Instance().ShowFailPanel();
    PlayEffect(SoundNames::LevelFail);
}

void LevelManager::LoadNextLevelSuccess() {
    Design(AnalyticsEvents::kNextLevelClick);
    // After the very first level the player goes straight on, without an interstitial.
    if (CurrentLevelNum.get() == 0) {
        NextLevelAdCallback();
        return;
    }
    ShowInterstitialThen(RewardsType::Nextlevel, &LevelManager::NextLevelAdCallback, "NextLevel");
}

// Shared by next, replay and retry: `then` is the step that runs when the ad gate calls back.
void LevelManager::ShowInterstitialThen(RewardsType rewards, void (LevelManager::*then)(), const char* placement) {
    // The callback may run after this scene is gone; it then does nothing.
    Ref<LevelManager> self(this);
    AdsManager::Gate().ShowInterstitialAd(
        rewards,
        [self, then] {
            if (LevelManager* m = self.Get()) (m->*then)();
        },
        placement);
}

void LevelManager::NextLevelAdCallback() {
    UIManager::Instance().ShowLoadingScreen();
    // Counts on from the level just played, not from the stored progress: after replaying level 2
    // the next is 3, even if level 7 has been reached.
    UtilityClass::SceneLoader(1, CurrentLevelNum.get() + 1);
}

void LevelManager::ReplayLevelSuccess() {
    Design(AnalyticsEvents::kReplayClick);
    Design(AnalyticsEvents::LevelReplay(Shown()));
    ShowInterstitialThen(RewardsType::Replaylevel, &LevelManager::ReplayLevelAdCallback, "Replay");
}

void LevelManager::RetryLevelFailure() {
    Design(AnalyticsEvents::kRetryClick);
    Design(AnalyticsEvents::LevelRetry(Shown()));
    // The reward kind is Nextlevel here, not Replaylevel; the gate's callers rely on that value.
    ShowInterstitialThen(RewardsType::Nextlevel, &LevelManager::ReplayLevelAdCallback, "Retry");
}

// Replay and retry both end here and load the same number again.
void LevelManager::ReplayLevelAdCallback() {
    UIManager::Instance().ShowLoadingScreen();
    UtilityClass::SceneLoader(1, CurrentLevelNum.get());
}

void LevelManager::SkipLevelOnFailure() {
    Design(AnalyticsEvents::kSkipLevelClick);
    Design(AnalyticsEvents::LevelSkipClick(Shown()));
    // This only asks for the ad. The skip itself happens in OnrAdClaimSkipLevel, which
    // RewardsManager calls when a SkipLevel reward arrives.
    AdsManager::Gate().ShowRewardedAd(RewardsType::SkipLevel, "SkipLevel", nullptr, false);
}

void LevelManager::OnrAdClaimSkipLevel() {
    Design(AnalyticsEvents::kSkipLevelClaim);
    Design(AnalyticsEvents::LevelSkipClaim(Shown()));
    UserPrefs& prefs = UserPrefs::Instance();
    // The same rule as in LevelComplete: with the index at 4, skipping level 4 sets 5 and then
    // loads level 5, while skipping an earlier level leaves the index alone. The index is stored
    // before the scene is reloaded.
    if (CurrentLevelNum.get() == prefs.LevelIndex()) prefs.SetLevelIndex(prefs.LevelIndex() + 1);
    UIManager::Instance().ShowLoadingScreen();
    UtilityClass::SceneLoader(1, CurrentLevelNum.get() + 1);
}
