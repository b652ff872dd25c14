// The settings panel on the real scene: the switches, the withdraw button and the privacy link;
// link buttons that cannot open their page.
#include <gtest/gtest.h>

#include "core/BuildSettings.h"
#include "level/References.h"
#include "platform/audio/AudioListener.h"
#include "platform/engine/Application.h"
#include "platform/engine/Resources.h"
#include "platform/engine/detail/JsonFile.h"
#include "platform/services/Toast.h"
#include "ui/HudFixture.h"
#include "ui/OpenLink.h"

namespace {

using hudtest::GameplayScene;

// Looks the listener up on the camera's object at each call, so a test holds no pointer to it
// across clicks or scenes.
engine::AudioListener* Listener() {
    return References::Instance().cameraBrain->gameObject().GetComponent<engine::AudioListener>();
}

// Consent has three states here, 1, 0 and -1, and only 1 shows the withdraw button. The consent
// value differs in each row, so it is enough to name the failing one.
TEST(SettingsSwitches, TheHudStartShowsTheLooksOfTheFlagsAndTheConsent) {
    struct Case {
        bool soundStored;
        int consent;
        bool withdrawShown;
    } cases[] = {{true, 1, true}, {false, 0, false}, {true, -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.consent);
        GameplayScene s({.consent = c.consent, .soundStored = c.soundStored});
        Settings& ui = s.ui().SettingsUI();
        EXPECT_EQ(s.Shown(ui.soundOn), c.soundStored);
        EXPECT_EQ(s.Shown(ui.soundOff), !c.soundStored);
        EXPECT_TRUE(s.Shown(ui.musicOn)) << "music is on at every launch";
        EXPECT_FALSE(s.Shown(ui.musicOff));
        EXPECT_EQ(s.Shown(ui.withdrawConsentBtn), c.withdrawShown);

        // Opening the panel decides the withdraw button again, by the status at that moment.
        UserPrefs::GDPRConsentStatus = c.consent;
        // Sets the button to the opposite of the expected look first, so a panel that opened
        // without deciding anything would fail. With consent 1 it is hidden here and must come
        // back.
        ui.withdrawConsentBtn->gameObject().SetActive(!c.withdrawShown);
        ASSERT_TRUE(s.h.Click("settingBtn").ok());
        EXPECT_EQ(s.Shown(ui.withdrawConsentBtn), c.withdrawShown);
    }
}

// The first press clears the flag and stops the music. The second sets the flag and the look again
// but does not start playback, so the flag being on doesn't mean that music is playing.
TEST(SettingsSwitches, MusicTwiceEndsOnWithTheMusicStoppedAndNotRestarted) {
    GameplayScene s;
    s.sound->PlayBGMusic(SoundNames::GamePlayBG);
    s.h.Frames(1);
    // Music has to be playing at this point, or the later checks that it is stopped would prove
    // nothing.
    ASSERT_TRUE(s.music->isPlaying());
    ASSERT_TRUE(s.h.Click("settingBtn").ok());
    s.h.Wait(0.2);
    std::size_t mark = s.h.DesignEvents().size();

    // The switches are named after the state they show, not after what a press does: pressing
    // musicOn turns music off, and pressing musicOff turns it on. The one sound counted is the
    // press's own click.
    EXPECT_EQ(s.ClickAndCountSounds("musicOn"), 1);
    EXPECT_FALSE(UserPrefs::Instance().isMusic);
    EXPECT_FALSE(s.music->isPlaying());
    EXPECT_FALSE(s.Shown(s.ui().SettingsUI().musicOn));

    EXPECT_EQ(s.ClickAndCountSounds("musicOff"), 1);
    EXPECT_TRUE(UserPrefs::Instance().isMusic);
    EXPECT_FALSE(s.music->isPlaying());
    EXPECT_TRUE(s.Shown(s.ui().SettingsUI().musicOn));
    EXPECT_FALSE(s.Shown(s.ui().SettingsUI().musicOff));
    // Both directions send the same event, so the list tells how often the switch was pressed but
    // not which way it went.
    EXPECT_EQ(s.EventsSince(mark), (std::vector<std::string>{"HUD:Settings:MusicToggle", "HUD:Settings:MusicToggle"}));
}

// Flags and looks are made to disagree on purpose. A switch that inverted its flag would turn true
// into false here, while one that goes by the look sets true again, which is what the flag checks
// below tell apart.
TEST(SettingsSwitches, TheSwitchesDecideByTheLookShownNotByTheFlag) {
    GameplayScene s;
    Settings& ui = s.ui().SettingsUI();
    ASSERT_TRUE(s.h.Click("settingBtn").ok());
    s.h.Wait(0.6);  // the panel opens
    // Flags on, looks off: a press turns each on.
    ui.musicOn->gameObject().SetActive(false);
    ui.musicOff->gameObject().SetActive(true);
    ui.soundOn->gameObject().SetActive(false);
    ui.soundOff->gameObject().SetActive(true);
    ASSERT_TRUE(s.h.Click("musicOff").ok());
    ASSERT_TRUE(s.h.Click("soundOff").ok());
    EXPECT_TRUE(UserPrefs::Instance().isMusic);
    EXPECT_TRUE(UserPrefs::Instance().isSound);
    EXPECT_TRUE(s.Shown(ui.musicOn));
    EXPECT_TRUE(s.Shown(ui.soundOn));
}

TEST(SettingsSwitches, SoundOffSilencesTheListenerAndOnBringsEffectsBack) {
    GameplayScene s({.soundStored = false});
    // The starting state matters: effects must be muted here for the later sound count to show
    // that turning sound on lifts the mute.
    ASSERT_TRUE(s.effect->mute) << "a run that starts with sound off mutes the effects";
    ASSERT_TRUE(s.h.Click("settingBtn").ok());
    s.h.Wait(0.6);  // the panel opens
    std::size_t mark = s.h.DesignEvents().size();

    ASSERT_TRUE(s.h.Click("soundOff").ok());
    EXPECT_TRUE(UserPrefs::Instance().isSound);
    EXPECT_TRUE(Listener()->enabled());
    EXPECT_TRUE(s.Shown(s.ui().SettingsUI().soundOn));
    // The music switch is pressed only for its click sound, as a probe that effects are audible.
    // That press is also why a MusicToggle stands between the two SoundToggle events in the list
    // below.
    EXPECT_EQ(s.ClickAndCountSounds("musicOn"), 1) << "effects are heard again in this run";

    // Its own click goes out through the listener it silences in the same frame.
    ASSERT_TRUE(s.h.Click("soundOn").ok());
    EXPECT_FALSE(UserPrefs::Instance().isSound);
    EXPECT_FALSE(Listener()->enabled());
    EXPECT_TRUE(s.Shown(s.ui().SettingsUI().soundOff));
    EXPECT_FALSE(s.Shown(s.ui().SettingsUI().soundOn));
    EXPECT_EQ(s.EventsSince(mark), (std::vector<std::string>{"HUD:Settings:SoundToggle", "HUD:Settings:MusicToggle",
                                                             "HUD:Settings:SoundToggle"}));
}

// The prefs file is read right after the click with no explicit save in between, so the button
// itself must have the value written out. Unlike Yes in the withdraw confirmation, which leaves
// the status at 1, this button changes the status to 0.
TEST(SettingsButtons, WithdrawStoresZeroOnDiskAtOnce) {
    GameplayScene s({.consent = 1, .dataDir = true});
    ASSERT_TRUE(s.h.Click("settingBtn").ok());
    s.h.Wait(0.2);
    // This button makes no click sound, unlike the music switch, which counts 1.
    EXPECT_EQ(s.ClickAndCountSounds("withdrawConsentBtn"), 0);
    auto stored = engine::ReadJsonFile(s.h.dataDir() / "prefs.json", "prefs.json");
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(stored.value()["int"]["Is_gdpr_consent_Set"], 0);
    EXPECT_EQ(UserPrefs::GDPRConsentStatus.get(), 0);
    EXPECT_FALSE(s.Shown(s.ui().SettingsUI().withdrawConsentBtn));
    EXPECT_TRUE(s.Sent("HUD:Settings:WithdrawConsent"));
}

TEST(SettingsButtons, PrivacyPolicyOpensTheBuildsLinkSilently) {
    GameplayScene s;
    ASSERT_TRUE(s.h.Click("settingBtn").ok());
    s.h.Wait(0.2);
    EXPECT_EQ(s.ClickAndCountSounds("privacyPolicyBtn"), 0);
    // The cast gives null if the application holds some other kind of opener, so it is checked
    // before the recorded links are read.
    auto* opener = dynamic_cast<engine::RecordingUrlOpener*>(s.h.engine().application().opener.get());
    ASSERT_NE(opener, nullptr);
    // The expected link is loaded from the build settings instead of being written out here, so
    // the test keeps holding when the build's link changes.
    auto settings = engine::Resources::LoadOrNull<BuildSettings>(BuildSettings::kPath);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(opener->opened, std::vector<std::string>{settings->privacyPolicyLink});
    EXPECT_TRUE(s.Sent("HUD:Settings:PrivacyPolicy"));
}

// A button whose page cannot be opened says so on screen; one that opens it says nothing.
TEST(LinkButtons, APageThatCannotBeOpenedSaysSoInAToast) {
    // Stands for a platform that has nothing to open a page with: each request is reported as
    // failed.
    struct Refusing final : engine::UrlOpener {
        bool Open(const std::string&) override { return false; }
    };
    // The toast has two causes. In the second row the opener refuses the page; in the third the
    // opener is left as it is and the toast comes because the build has no store page. The first
    // row is the control, where the page opens and no toast may appear.
    struct Case {
        const char* what;
        const char* panel;  // opened first by its HUD button, or shown directly
        const char* button;
        bool openerRefuses;
        bool toast;
    } cases[] = {
        {"privacy policy opened", "settingBtn", "privacyPolicyBtn", false, false},
        {"privacy policy with no browser to take it", "settingBtn", "privacyPolicyBtn", true, true},
        {"rate now in a build without a store page", "RateUsPopup", "rateNowBtn", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameplayScene s;
        if (c.openerRefuses) s.h.engine().application().opener = std::make_unique<Refusing>();
        // The name's ending selects the way in: "settingBtn" is clicked, while "RateUsPopup" is
        // found under the HUD and activated directly. The conversion to std::string is needed
        // because a plain C string has no ends_with.
        if (std::string(c.panel).ends_with("Btn"))
            ASSERT_TRUE(s.h.Click(c.panel).ok());
        else
            s.Find("HUD")->transform().Find(c.panel)->gameObject().SetActive(true);
        s.h.Wait(0.2);
        ASSERT_TRUE(s.h.Click(c.button).ok());
        auto* toast = dynamic_cast<engine::RecordingToast*>(s.h.engine().GetSystem<engine::ToastService>());
        ASSERT_NE(toast, nullptr);
        if (c.toast) {
            // Stops the test when there is not exactly one toast, so the index on the next line
            // can't read past an empty list.
            ASSERT_EQ(toast->shown().size(), 1u);
            EXPECT_EQ(toast->shown()[0].text, "This page could not be opened.");
        } else {
            EXPECT_TRUE(toast->shown().empty());
        }
    }
}

}  // namespace
