// UIManager: the gameplay HUD: the stage caption, the buttons that open the settings, level list
// and hints panels, the success and fail panels with their buttons, the panels' close buttons, and
// the open-panel counter that keeps the stage input out while a panel is open.
#pragma once

#include "core/GenericSingletonClass.h"
#include "interaction/HintsUI.h"
#include "platform/engine/Math.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/EndingCard.h"
#include "ui/Settings.h"

class UIManager : public GenericSingletonClass<UIManager> {
    PELLA_COMPONENT(UIManager, engine::Behaviour)

public:
    // Where the level list's window goes when the list closes.
    static constexpr engine::Vector3 kLevelsClosedPosition{-1350.0f, 752.95f, 0.0f};

    engine::Ref<engine::GameObject> GameplayHUD;
    engine::Ref<engine::Button> settingBtn;
    engine::Ref<engine::Button> levelsBtn;
    engine::Ref<engine::Button> hintsBtn;
    engine::Ref<engine::Text> stageCount;
    engine::Ref<engine::GameObject> SuccessPanel;
    engine::Ref<engine::Button> successReplay;
    engine::Ref<engine::Button> successNext;
    engine::Ref<engine::GameObject> FailPanel;
    engine::Ref<engine::Button> failRetry;
    engine::Ref<engine::Button> failSkip;
    engine::Ref<engine::GameObject> LevelsPanel;
    engine::Ref<engine::Button> levelsBackBtn;
    engine::Ref<engine::GameObject> PrivacyPolicyPanel;
    engine::Ref<engine::Button> privacyCrossBtn;
    engine::Ref<engine::Button> tosBtn;
    engine::Ref<engine::Button> ppBtn;
    ::HintsUI _hintsUI;
    ::Settings _settingsUI;
    engine::Ref<engine::GameObject> loadingScreen;
    engine::Ref<engine::Image> loadingFillBar;
    engine::Ref<EndingCard> endingCard;

    // Counted panels open now. Not clamped: a close without a matching open takes it below 0.
    static inline engine::Static<int> uiOpenCount{"UIManager.uiOpenCount", 0};
    static bool IsUIOpen() { return uiOpenCount.get() > 0; }

    ::HintsUI& HintsUI() { return _hintsUI; }
    ::Settings& SettingsUI() { return _settingsUI; }

    // "Stage {num}".
    // Shows "Stage <num>" in the player's language, and again after a language switch.
    void SetLevelText(int num);
    // Called before every level change; the loading screen itself is left to the scene.
    void ShowLoadingScreen() {}
    // Not counted: while they show, the stage input is governed by the interaction switch alone.
    void ShowSuccessPanel();
    void ShowFailPanel();
    // Past the last stage (see EndingCard).
    void ShowEndingCard();

    // The three opening buttons do nothing at all while a tutorial runs.
    void OnClickSettingsBtn();
    void OnClickLevelsBtn();
    void OnClickHintsBtn();
    void OnClickSuccessReplayBtn();
    void OnClickSuccessNextBtn();
    void OnClickFailRetryBtn();
    void OnClickFailSkipBtn();
    void OnClickHintsRevealBtn();
    void OnClickHintsCrossBtn();
    void OnClickLevelsBackBtn();
    void OnClickPrivacyCrossbtn();
    void OnClickTOSBtn() {}
    void OnClickPPBtn() {}

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    static bool TutorialRunning();

    void AddGamePlayHUDBtnListeners();
    void RemoveGamePlayHUDBtnListeners();
    void AddSuccessPanelBtnListeners();
    void RemoveSuccessPanelBtnListeners();
    void AddFailPanelBtnListeners();
    void RemoveFailPanelBtnListeners();
    void AddHintsPanelBtnListeners();
    void RemoveHintsPanelBtnListeners();
    void AddLevelsPanelBtnListeners();
    void RemoveLevelsPanelBtnListeners();
    void AddPrivacyPanelBtnListeners();
    void RemovePrivacyPanelBtnListeners();
    void RemoveAllListeners();
    // Texts composed here follow a language switch.
    void OnLanguageChanged();

    PanelWindow hintsWindow_;
    PanelWindow levelsWindow_;
    PanelWindow privacyWindow_;

    // The clicks each panel listens to while its listeners are added.
    engine::Connections hudClicks_, successClicks_, failClicks_, hintsClicks_, levelsClicks_, privacyClicks_;
    engine::Connection languageChanged_;
    int shownLevelNum_ = -1;
};
