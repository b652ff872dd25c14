/*
 * Moves the HUD's panels and runs the settings panel's buttons. PanelWindow keeps one tween per
 * panel, and every open or close kills it before starting another. In Settings, GetBtnStates sets
 * the looks and labels from the stored preferences, and AddSettingsBtnListeners ties the buttons
 * to their handlers. The handlers then change the preference and the look together, so the panel
 * needs no full refresh after a click. The cross button relies on the frame's closing state to
 * ignore repeated presses.
 */
#include "ui/Settings.h"

#include "audio/SoundManager.h"
#include "core/AnalyticsEvents.h"
#include "core/BuildSettings.h"
#include "core/ComfortSettings.h"
#include "core/GAManager.h"
#include "core/UserPrefs.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/PrefStore.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Localization.h"
#include "platform/ui/Text.h"
#include "ui/OpenLink.h"
#include "ui/UIManager.h"

using namespace engine;

// ---------------------------------------------------------------------------------------------
// PanelWindow

Transform* PanelWindow::Window(GameObject* panel) {
    if (!panel || panel->transform().childCount() < 2) return nullptr;
    Transform* window = panel->transform().GetChild(1);
    // The rest pose is read once, on the first open or close and before any tween has moved the
    // window; read later, it could be the scale 0 a close leaves behind. So one PanelWindow must
    // serve one panel only, since a second would get the first one's pose.
    if (!captured_) {
        restScale_ = window->localScale();
        restPosition_ = window->localPosition();
        captured_ = true;
    }
    return window;
}

void PanelWindow::OpenScaled(GameObject* panel) {
    if (!panel) return;
    tween_.Kill();
    closing_ = false;
    panel->SetActive(true);
    if (Transform* window = Window(panel)) {
        // The position is restored as well, since an earlier CloseSlid leaves the window where it
        // slid to.
        window->SetLocalPosition(restPosition_);
        window->SetLocalScale(Vector3::Zero());
        // OutBack runs a little past the rest scale before settling on it.
        tween_ = Tween::Scale(window, restScale_, kOpenSeconds).SetEase(Ease::OutBack);
    }
}

void PanelWindow::OpenSlid(GameObject* panel, Vector3 from) {
    if (!panel) return;
    tween_.Kill();
    closing_ = false;
    panel->SetActive(true);
    if (Transform* window = Window(panel)) {
        // An earlier CloseScaled leaves the window at scale 0, where it would slide in unseen.
        window->SetLocalScale(restScale_);
        window->SetLocalPosition(from);
        tween_ = Tween::LocalMove(window, restPosition_, kSlideInSeconds);
    }
}

void PanelWindow::CloseScaled(GameObject* panel) {
    Close(panel, [](Transform* window) { return Tween::Scale(window, 0.0f, kCloseSeconds); });
}

void PanelWindow::CloseSlid(GameObject* panel, Vector3 to) {
    Close(panel, [to](Transform* window) { return Tween::LocalMove(window, to, kCloseSeconds).SetSnapping(false); });
}

void PanelWindow::Close(GameObject* panel, const std::function<TweenHandle(Transform*)>& animate) {
    if (!panel) return;
    tween_.Kill();
    // Asked for before the animation starts, so that even a first call that closes records the
    // rest pose.
    Transform* window = Window(panel);
    if (!window) {
        panel->SetActive(false);
        return;
    }
    // The callback runs up to half a second later, so it holds a Ref and looks the panel up again,
    // in case the object is gone by then.
    Ref<GameObject> hide(panel);
    closing_ = true;
    tween_ = animate(window).OnComplete([hide] {
        if (GameObject* p = hide.Get()) p->SetActive(false);
    });
}

// closing_ stays true after a close has finished, until the next open clears it; the tween's own
// state is what tells a running close from a finished one.
bool PanelWindow::IsClosing() const { return closing_ && tween_.IsActive(); }

// ---------------------------------------------------------------------------------------------
// Settings

namespace {

// An unset button is skipped, so a panel may lack some of these widgets.
void Show(const Ref<Button>& button, bool shown) {
    if (Button* b = button.Get()) b->gameObject().SetActive(shown);
}

const ProgramText kLanguageLabel{"settings.language", "Language: {0}"};
const ProgramText kNormalCaptionsLabel{"settings.captions.normal", "Captions: Normal"};
const ProgramText kLargeCaptionsLabel{"settings.captions.large", "Captions: Large"};
const ProgramText kNormalSpeedLabel{"settings.captionSpeed.normal", "Caption speed: Normal"};
const ProgramText kSlowCaptionsLabel{"settings.captionSpeed.slow", "Caption speed: Slow"};
const ProgramText kFullMotionLabel{"settings.motion.full", "Motion: Full"};
const ProgramText kReducedMotionLabel{"settings.motion.reduced", "Motion: Reduced"};

// The button's label: the text of its first child.
void Label(const Ref<Button>& button, const std::string& line) {
    Button* b = button.Get();
    if (!b || b->gameObject().transform().childCount() == 0) return;
    if (auto* text = b->gameObject().transform().GetChild(0)->gameObject().GetComponent<Text>()) text->text = line;
}

// Reads the button's own active flag, not that of its parents, so the answer does not depend on
// whether the panel is open. An unset button counts as not shown.
bool Shown(const Ref<Button>& button) {
    Button* b = button.Get();
    return b && b->gameObject().activeSelf();
}

void ClickSound() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySoundEffect(SoundNames::ButtonClick);
}

void Design(const char* id) { GAManager::Instance().NewDesignEvent(id); }

}  // namespace

// Only the panel and its buttons are reflected; the frame's motion and the click connections are
// state of the running game.
void Settings::Reflect(RecordBuilder<Settings>& r) {
    r.Field(PELLA_FIELD(Settings, SettingsPanel));
    r.Field(PELLA_FIELD(Settings, settingsCrossBtn));
    r.Field(PELLA_FIELD(Settings, musicOn));
    r.Field(PELLA_FIELD(Settings, musicOff));
    r.Field(PELLA_FIELD(Settings, soundOn));
    r.Field(PELLA_FIELD(Settings, soundOff));
    r.Field(PELLA_FIELD(Settings, privacyPolicyBtn));
    r.Field(PELLA_FIELD(Settings, withdrawConsentBtn));
    r.Field(PELLA_FIELD(Settings, languageBtn));
    r.Field(PELLA_FIELD(Settings, captionSizeBtn));
    r.Field(PELLA_FIELD(Settings, captionSpeedBtn));
    r.Field(PELLA_FIELD(Settings, motionBtn));
}

void Settings::GetBtnStates() {
    const UserPrefs& prefs = UserPrefs::Instance();
    // Each pair gets opposite values, so one look of each switch shows. The click handlers depend
    // on this, as they read the look to decide which way to switch.
    Show(soundOn, prefs.isSound);
    Show(soundOff, !prefs.isSound);
    Show(musicOn, prefs.isMusic);
    Show(musicOff, !prefs.isMusic);
    // 1 is the value the consent popup stores on accepting, and 0 the one withdrawing stores.
    Show(withdrawConsentBtn, UserPrefs::GDPRConsentStatus.get() == 1);
    ShowChoiceLabels();
}

void Settings::ShowChoiceLabels() {
    const Localization* localization = Engine::Current().GetSystem<Localization>();
    // Without a localization system the label names English. Filled into the English line, that
    // reads "Language: English".
    const std::string language = localization ? localization->currentLanguage().name : "English";
    Label(languageBtn, FillIn(kLanguageLabel(), language));
    Label(captionSizeBtn, ComfortSettings::LargeCaptions() ? kLargeCaptionsLabel() : kNormalCaptionsLabel());
    Label(captionSpeedBtn, ComfortSettings::SlowCaptions() ? kSlowCaptionsLabel() : kNormalSpeedLabel());
    Label(motionBtn, ComfortSettings::ReducedMotion() ? kReducedMotionLabel() : kFullMotionLabel());
}

void Settings::Attach(const Ref<Button>& button, void (Settings::*handler)()) {
    // The lambda holds this record's address, so a record must not be copied or moved to another
    // place while its listeners are attached: clicks would still go to the old address.
    if (Button* b = button.Get()) clicks_.Add(b->onClick().Connect([this, handler] { (this->*handler)(); }));
}

void Settings::AddSettingsBtnListeners() {
    // Adding again replaces the listeners rather than doubling them.
    clicks_.Clear();
    // Both looks of a switch get the same handler; only the one that is active can be pressed.
    Attach(settingsCrossBtn, &Settings::OnClickSettingsCrossBtn);
    Attach(musicOn, &Settings::OnClickMusicBtn);
    Attach(musicOff, &Settings::OnClickMusicBtn);
    Attach(soundOn, &Settings::OnClickSoundBtn);
    Attach(soundOff, &Settings::OnClickSoundBtn);
    Attach(privacyPolicyBtn, &Settings::OnClickPrivacyPolicyBtn);
    Attach(withdrawConsentBtn, &Settings::OnClickWithdrawConsentBtn);
    Attach(languageBtn, &Settings::OnClickLanguageBtn);
    Attach(captionSizeBtn, &Settings::OnClickCaptionSizeBtn);
    Attach(captionSpeedBtn, &Settings::OnClickCaptionSpeedBtn);
    Attach(motionBtn, &Settings::OnClickMotionBtn);
}

void Settings::RemoveSettingsBtnListeners() { clicks_.Clear(); }

void Settings::OnClickSettingsCrossBtn() {
    // A second press while the frame is already shrinking would lower the counter twice.
    if (frame.IsClosing()) return;
    ClickSound();
    // The counter drops when the close starts, not when the panel is hidden half a second later.
    // CloseScaled below sets the state that the check above reads.
    UIManager::uiOpenCount = UIManager::uiOpenCount.get() - 1;
    frame.CloseScaled(SettingsPanel.Get());
}

void Settings::OnClickMusicBtn() {
    ClickSound();
    Design(AnalyticsEvents::kSettingsMusicToggle);
    UserPrefs& prefs = UserPrefs::Instance();
    // Goes by the look, as the player means to change what is on screen. Switching off also stops
    // both background tracks.
    if (Shown(musicOn)) {
        prefs.isMusic = false;
        Show(musicOn, false);
        Show(musicOff, true);
        if (SoundManager* sound = SoundManager::Instance()) {
            sound->StopBGMusic();
            sound->StopBGMusic2();
        }
    } else {
        // Music comes back the next time something starts it.
        prefs.isMusic = true;
        Show(musicOff, false);
        Show(musicOn, true);
    }
}

void Settings::OnClickSoundBtn() {
    // The click is asked for before anything changes, so it is subject to the setting that held
    // when the button was pressed.
    ClickSound();
    Design(AnalyticsEvents::kSettingsSoundToggle);
    UserPrefs& prefs = UserPrefs::Instance();
    SoundManager* sound = SoundManager::Instance();
    if (Shown(soundOn)) {
        prefs.isSound = false;
        if (sound) sound->SetAudioListenerState(false);
        Show(soundOn, false);
        Show(soundOff, true);
    } else {
        // Without a sound manager the flag and the looks still change; only the audio calls are
        // left out.
        if (sound) {
            sound->SetAudioListenerState(true);
            // A run that started with sound off has its effect channels muted; without this the
            // switch would read on and stay silent until the next launch.
            sound->UnMuteSound();
        }
        prefs.isSound = true;
        Show(soundOff, false);
        Show(soundOn, true);
    }
}

void Settings::OnClickPrivacyPolicyBtn() {
    Design(AnalyticsEvents::kSettingsPrivacyPolicy);
    auto settings = Resources::LoadOrNull<BuildSettings>(BuildSettings::kPath);
    OpenLinkOrSay(settings ? settings->privacyPolicyLink : "");
}

void Settings::OnClickWithdrawConsentBtn() {
    Design(AnalyticsEvents::kSettingsWithdrawConsent);
    // Hidden at once, as there is nothing left to withdraw; GetBtnStates keeps it hidden while the
    // status is 0.
    Show(withdrawConsentBtn, false);
    UserPrefs::GDPRConsentStatus = 0;
    PrefStore& store = Engine::Current().prefs();
    store.SetInt("Is_gdpr_consent_Set", 0);
    // On a failed write the status in memory and the value in the store are both already 0, so
    // this run goes on with the consent withdrawn.
    if (!store.Flush()) LogError("the withdrawn consent could not be written to disk; it is kept for the next save");
}

void Settings::OnClickLanguageBtn() {
    ClickSound();
    // This gives a reference, so a language can be set here even where ShowChoiceLabels would have
    // found no localization.
    Localization& localization = InstallLocalization(Engine::Current());
    // The label follows through the localization's change notice, with every other text.
    localization.SetLanguage(localization.NextLanguage().code);
    // Comes after SetLanguage, because it reads the current language for both the name and the
    // wording of the labels.
    ShowChoiceLabels();
}

void Settings::OnClickCaptionSizeBtn() {
    ClickSound();
    // Stored first and relabelled after, because ShowChoiceLabels reads the choice back from
    // ComfortSettings.
    ComfortSettings::SetLargeCaptions(!ComfortSettings::LargeCaptions());
    ShowChoiceLabels();
}

void Settings::OnClickCaptionSpeedBtn() {
    ClickSound();
    ComfortSettings::SetSlowCaptions(!ComfortSettings::SlowCaptions());
    ShowChoiceLabels();
}

void Settings::OnClickMotionBtn() {
    ClickSound();
    // Inverts the stored choice: with full motion set, one press turns reduced motion on and the
    // label reads "Motion: Reduced", and the next press turns it back.
    ComfortSettings::SetReducedMotion(!ComfortSettings::ReducedMotion());
    ShowChoiceLabels();
}
