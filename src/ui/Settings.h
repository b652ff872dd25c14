// Settings: the widgets of the HUD's settings panel (music and sound switches, the language, the
// comfort switches for captions and motion, the privacy-policy and withdraw-consent buttons), a
// plain record owned by UIManager, with their click handlers.
// Also PanelWindow, the open and close motion shared by the HUD's panels.
#pragma once

#include <functional>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Reflection.h"
#include "platform/tween/TweenHandle.h"
#include "platform/ui/Button.h"

namespace engine {
class Transform;
}  // namespace engine

// The moving part of a panel: its second child (index 1). Remembers the pose the window has in
// the scene, which is where it rests while the panel is open, and the tween moving it now. Every
// open or close replaces the motion under way, so a close that is interrupted by an open never
// hides the panel afterwards. A panel without a second child is shown and hidden at once.
class PanelWindow {
public:
    static constexpr float kCloseSeconds = 0.5f;
    static constexpr float kOpenSeconds = 0.3f;
    static constexpr float kSlideInSeconds = 0.5f;

    // Shows the panel with the window growing from scale 0 to its rest scale.
    void OpenScaled(engine::GameObject* panel);
    // Shows the panel with the window sliding from the local position `from` to its rest position.
    void OpenSlid(engine::GameObject* panel, engine::Vector3 from);
    // Shrinks the window to scale 0, then hides the panel.
    void CloseScaled(engine::GameObject* panel);
    // Moves the window to the local position `to`, then hides the panel.
    void CloseSlid(engine::GameObject* panel, engine::Vector3 to);
    // A close has started and not yet hidden the panel.
    bool IsClosing() const;

private:
    // Runs the close animation on the panel's window, then hides the panel.
    void Close(engine::GameObject* panel, const std::function<engine::TweenHandle(engine::Transform*)>& animate);

    engine::Transform* Window(engine::GameObject* panel);

    engine::TweenHandle tween_;
    bool closing_ = false;
    bool captured_ = false;
    engine::Vector3 restScale_ = engine::Vector3::One();
    engine::Vector3 restPosition_{};
};

struct Settings {
    engine::Ref<engine::GameObject> SettingsPanel;  // its second child is the frame the close scales
    engine::Ref<engine::Button> settingsCrossBtn;
    // Each switch has two looks, exactly one shown; both looks run the same handler, which decides
    // by the look shown, not by the stored flag.
    engine::Ref<engine::Button> musicOn;
    engine::Ref<engine::Button> musicOff;
    engine::Ref<engine::Button> soundOn;
    engine::Ref<engine::Button> soundOff;
    engine::Ref<engine::Button> privacyPolicyBtn;
    engine::Ref<engine::Button> withdrawConsentBtn;
    // One button each, its label (the first child's text) naming the current choice; a click
    // moves to the next choice.
    engine::Ref<engine::Button> languageBtn;
    engine::Ref<engine::Button> captionSizeBtn;
    engine::Ref<engine::Button> captionSpeedBtn;
    engine::Ref<engine::Button> motionBtn;

    PanelWindow frame;

    // Brings the switches' looks in line with the music and sound flags, shows the withdraw
    // button exactly when consent is given, and labels the language and comfort buttons.
    void GetBtnStates();
    // The labels of the language and comfort buttons, in the current language.
    void ShowChoiceLabels();
    // The owner detaches before attaching, so a handler is never attached twice. The listeners
    // refer to this record: the owner detaches them before the record goes.
    void AddSettingsBtnListeners();
    void RemoveSettingsBtnListeners();

    void OnClickSettingsCrossBtn();
    void OnClickMusicBtn();
    void OnClickSoundBtn();
    void OnClickPrivacyPolicyBtn();
    // Stores the withdrawal and writes the preference store to disk at once.
    void OnClickWithdrawConsentBtn();
    // Switches to the next offered language at once; every shown text follows.
    void OnClickLanguageBtn();
    void OnClickCaptionSizeBtn();
    void OnClickCaptionSpeedBtn();
    void OnClickMotionBtn();

    static void Reflect(engine::RecordBuilder<Settings>& r);

private:
    void Attach(const engine::Ref<engine::Button>& button, void (Settings::*handler)());

    // The panel's clicks while its listeners are added; dropping them detaches every one.
    engine::Connections clicks_;
};
