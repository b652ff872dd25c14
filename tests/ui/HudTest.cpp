// The gameplay HUD on the real scene: its opening buttons, the open-panel counter, the panels'
// close and reopen motion, and the wiring of every button.
#include <gtest/gtest.h>

#include "platform/engine/Transform.h"
#include "ui/HudFixture.h"
#include "ui/TutorialManager.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using hudtest::GameplayScene;

// Presses the HUD's buttons on a freshly booted scene and checks the open-panel counter, the
// clicks heard, the events sent and which panels stay active. A test that looks at events marks
// the length of the event list before it acts and compares only what was added after the mark.
// Motion is judged on the panel's second child, which both window helpers read, so a panel needs
// at least two children in that order. The counter is a static of UIManager and is read without
// going through the scene's instance.
Vector3 WindowScale(GameObject* panel) { return panel->transform().GetChild(1)->localScale(); }
Vector3 WindowPosition(GameObject* panel) { return panel->transform().GetChild(1)->localPosition(); }

TEST(HudButtons, OpenTheirPanelCountingOnceAndCloseThroughTheirOwnCloseButton) {
    struct Case {
        const char* open;
        const char* panel;
        int openClicks;
        const char* event;
        const char* close;
        bool slides;  // the level list slides away; the others shrink
    } cases[] = {
        {"settingBtn", "SettingsPanel", 1, "HUD:Settings:Click", "settingsCrossBtn", false},
        {"levelsBtn", "LevelsPanel", 1, "HUD:Levels:Click", "levelsBackBtn", true},
        {"hintsBtn", "hintsPanel", 0, "HUD:Hints:Click", "hintsCrossBtn", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.open);
        GameplayScene s;
        ASSERT_EQ(UIManager::uiOpenCount.get(), 0);
        std::size_t mark = s.h.DesignEvents().size();

        EXPECT_EQ(s.ClickAndCountSounds(c.open), c.openClicks);
        EXPECT_EQ(UIManager::uiOpenCount.get(), 1);
        EXPECT_TRUE(UIManager::IsUIOpen());
        EXPECT_EQ(s.EventsSince(mark), std::vector<std::string>{c.event});
        GameObject* panel = s.Find(c.panel);
        ASSERT_NE(panel, nullptr);
        s.h.Wait(0.6);
        const Vector3 restScale = WindowScale(panel), restPosition = WindowPosition(panel);

        EXPECT_EQ(s.ClickAndCountSounds(c.close), 1);
        EXPECT_EQ(UIManager::uiOpenCount.get(), 0);
        EXPECT_FALSE(UIManager::IsUIOpen());
        ASSERT_TRUE(panel->activeSelf()) << "still animating";
        // Pressed again while closing: one open is never matched by two closes. The level list's
        // back button has slid out of the finger's reach by then; its own click still comes.
        if (c.slides) {
            EXPECT_FALSE(s.h.Click(c.close).ok()) << "out of reach while it slides away";
            s.Find(c.close)->GetComponent<engine::Button>()->Click();
        } else {
            const engine::Status again = s.h.Click(c.close);
            ASSERT_TRUE(again.ok()) << again.error();
        }
        EXPECT_EQ(UIManager::uiOpenCount.get(), 0);
        s.h.Wait(0.5);
        EXPECT_FALSE(panel->activeSelf());
        if (c.slides)
            EXPECT_EQ(WindowPosition(panel), UIManager::kLevelsClosedPosition);
        else
            EXPECT_EQ(WindowScale(panel), Vector3::Zero());

        // Reopened, the window comes back to where it rests.
        ASSERT_TRUE(s.h.Click(c.open).ok());
        s.h.Wait(0.6);
        EXPECT_TRUE(panel->activeSelf());
        EXPECT_EQ(WindowScale(panel), restScale);
        EXPECT_EQ(WindowPosition(panel), restPosition);
        EXPECT_EQ(UIManager::uiOpenCount.get(), 1);
        EXPECT_TRUE(s.h.Errors().empty()) << s.h.Errors().front();
    }
}

// The closing panel still covers the HUD, so no finger reopens it; the button's own click (from
// code, or a future layout that leaves it uncovered) must not let the close hide it later.
TEST(HudButtons, AnOpenPressedWhileTheCloseRunsKeepsThePanelShown) {
    GameplayScene s;
    ASSERT_TRUE(s.h.Click("settingBtn").ok());
    s.h.Wait(0.6);
    ASSERT_TRUE(s.h.Click("settingsCrossBtn").ok());
    s.h.Wait(0.2);
    const engine::Status reach = s.h.Click("settingBtn");
    ASSERT_FALSE(reach.ok());
    EXPECT_NE(reach.error().find("covered"), std::string::npos) << reach.error();
    ASSERT_TRUE(s.ui().settingBtn->Click());
    s.h.Wait(1);
    EXPECT_TRUE(s.ui()._settingsUI.SettingsPanel->activeSelf()) << "the interrupted close must not hide it later";
    EXPECT_EQ(UIManager::uiOpenCount.get(), 1);
}

TEST(HudButtons, DoNothingAtAllWhileATutorialRuns) {
    GameplayScene s({.level = 0, .tutorialsDone = false});
    ASSERT_TRUE(TutorialManager::Instance()->isTutorialRunning);
    std::size_t mark = s.h.DesignEvents().size();
    for (const char* button : {"settingBtn", "levelsBtn", "hintsBtn"}) {
        SCOPED_TRACE(button);
        // The tutorial's card covers them from the finger, and their handlers refuse as well.
        const engine::Status reach = s.h.Click(button);
        EXPECT_FALSE(reach.ok());
        EXPECT_NE(reach.error().find("covered"), std::string::npos) << reach.error();
        EXPECT_EQ(s.ButtonClickAndCountSounds(button), 0);
    }
    EXPECT_EQ(UIManager::uiOpenCount.get(), 0);
    EXPECT_TRUE(s.EventsSince(mark).empty());
    EXPECT_FALSE(s.ui()._settingsUI.SettingsPanel->activeSelf());
    EXPECT_FALSE(s.ui().LevelsPanel->activeSelf());
    EXPECT_FALSE(s.ui()._hintsUI.hintsPanel->activeSelf());
}

TEST(HudButtons, TheSuccessAndFailPanelsAreNotCounted) {
    GameplayScene s;
    s.ui().ShowSuccessPanel();
    s.ui().ShowFailPanel();
    EXPECT_FALSE(UIManager::IsUIOpen());
}

TEST(HudWiring, EnablingTheHudAgainLeavesEveryButtonWithOneHandler) {
    GameplayScene s;
    UIManager& ui = s.ui();
    const char* buttons[] = {"settingBtn",    "levelsBtn",        "hintsBtn",         "successReplay",
                             "successNext",   "failRetry",        "failSkip",         "revealHintsBtn",
                             "hintsCrossBtn", "settingsCrossBtn", "musicOn",          "musicOff",
                             "soundOn",       "soundOff",         "privacyPolicyBtn", "withdrawConsentBtn",
                             "levelsBackBtn", "privacyCrossBtn",  "tosBtn",           "ppBtn"};
    // A missing name yields 0, which alone would satisfy the check on the disabled HUD; the added
    // failure is what reveals a renamed button.
    auto listeners = [&](const char* name) {
        // Looked up among inactive objects too: most of these sit in hidden panels.
        for (engine::Button* b : engine::FindObjectsOfType<engine::Button>(true))
            if (b->gameObject().name() == name) return b->onClick().ListenerCount();
        ADD_FAILURE() << "no button " << name;
        return std::size_t{0};
    };
    // Disabling has to remove what enabling added. If it did not, the boot and the two enables
    // below would leave three handlers on a button instead of one.
    ui.SetEnabled(false);
    for (const char* b : buttons) EXPECT_EQ(listeners(b), 0u) << b << " after the HUD was disabled";
    ui.SetEnabled(true);
    ui.SetEnabled(false);
    ui.SetEnabled(true);
    for (const char* b : buttons) EXPECT_EQ(listeners(b), 1u) << b;
    // A real press confirms the listener count: a doubled handler could open the panel twice and
    // count 2.
    ASSERT_TRUE(s.h.Click("settingBtn").ok());
    EXPECT_EQ(UIManager::uiOpenCount.get(), 1);
}

TEST(HudPrivacyPanel, ItsCrossClosesThePrivacyPanelItself) {
    GameplayScene s;
    ASSERT_TRUE(s.h.Click("settingBtn").ok());
    // Shown directly and not through a button, so the count of 1 belongs to the settings panel
    // alone and must survive the cross.
    s.ui().PrivacyPolicyPanel->SetActive(true);
    std::size_t mark = s.h.DesignEvents().size();
    ASSERT_TRUE(s.h.Click("privacyCrossBtn").ok());
    s.h.Wait(0.6);
    EXPECT_FALSE(s.ui().PrivacyPolicyPanel->activeSelf());
    EXPECT_TRUE(s.ui()._settingsUI.SettingsPanel->activeSelf());
    EXPECT_EQ(UIManager::uiOpenCount.get(), 1) << "the settings panel is still open and counted";
    EXPECT_TRUE(s.EventsSince(mark).empty());
}

}  // namespace
