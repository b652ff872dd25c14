// The withdraw confirmation and the rate-us popup on the real scene.
#include <gtest/gtest.h>

#include "ui/HudFixture.h"

namespace {

using hudtest::GameplayScene;

// Yes takes the button away but stores no withdrawal, so consent starts at 1 and must still read 1
// in each row. The third row starts with the button hidden, which shows that No leaves it as it
// was instead of switching it on.
TEST(WithdrawConfirmation, YesHidesTheWithdrawButtonNoLeavesItAndNeitherChangesConsent) {
    struct Case {
        const char* button;
        bool withdrawBefore;
        bool withdrawAfter;
        const char* event;
    } cases[] = {
        {"withdrawYesBtn", true, false, "HUD:WithDraw:Yes"},
        {"withdrawNoBtn", true, true, "HUD:WithDraw:No"},
        {"withdrawNoBtn", false, false, "HUD:WithDraw:No"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.withdrawBefore ? " shown" : " hidden"));
        GameplayScene s({.consent = 1});
        engine::GameObject* withdraw = &s.ui().SettingsUI().withdrawConsentBtn->gameObject();
        withdraw->SetActive(c.withdrawBefore);
        engine::GameObject* panel = &s.Find("HUD")->transform().Find("WithdrawPanel")->gameObject();
        panel->SetActive(true);
        // Events are counted before the click, so the comparison below covers just what the click
        // sent. It compares the whole list, so a second event would fail the row as well as a
        // missing one.
        std::size_t mark = s.h.DesignEvents().size();
        ASSERT_TRUE(s.h.Click(c.button).ok());
        EXPECT_FALSE(panel->activeSelf());
        EXPECT_EQ(withdraw->activeSelf(), c.withdrawAfter);
        EXPECT_EQ(s.EventsSince(mark), std::vector<std::string>{c.event});
        EXPECT_EQ(UserPrefs::GDPRConsentStatus.get(), 1);
    }
}

TEST(RateUsPopup, TheLaterButtonWaitsTwoAndAHalfSecondsFromTheFirstShowing) {
    GameplayScene s;
    engine::GameObject* popup = &s.Find("HUD")->transform().Find("RateUsPopup")->gameObject();
    std::size_t mark = s.h.DesignEvents().size();
    popup->SetActive(true);
    EXPECT_EQ(s.EventsSince(mark), std::vector<std::string>{"GamePlay:RateUsPopup:Show"});
    // A click on a button that can't be pressed returns a failed status, so the failed click
    // serves as the check that the button is still hidden.
    EXPECT_FALSE(s.h.Click("laterButton").ok()) << "hidden at once";
    s.h.Wait(2.4);
    EXPECT_FALSE(s.h.Click("laterButton").ok());
    // The two waits bracket the delay: 2.4 s is just short of 2.5 s, and 2.4 + 0.15 = 2.55 s is
    // just past it.
    s.h.Wait(0.15);
    ASSERT_TRUE(s.h.Click("laterButton").ok());
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_TRUE(s.Sent("GamePlay:RateUsPopup:Later"));

    // Shown again in the same scene: the later button is there at once.
    popup->SetActive(true);
    EXPECT_TRUE(s.h.Click("laterButton").ok());
}

// Rating is remembered twice, in the UserPrefs flag and as the stored integer "RateUs", and both
// are checked before the popup is shown again.
TEST(RateUsPopup, AfterRateNowItClosesItselfWhenShownAgainWithoutAShowEvent) {
    GameplayScene s;
    engine::GameObject* popup = &s.Find("HUD")->transform().Find("RateUsPopup")->gameObject();
    popup->SetActive(true);
    ASSERT_TRUE(s.h.Click("rateNowBtn").ok());
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_TRUE(UserPrefs::Instance().isRateUsDone);
    EXPECT_EQ(s.h.engine().prefs().GetInt("RateUs", 0), 1);
    EXPECT_TRUE(s.Sent("GamePlay:RateUsPopup:RateNow"));

    std::size_t mark = s.h.DesignEvents().size();
    popup->SetActive(true);
    // No frame runs after the activation, so the popup must switch itself off within the SetActive
    // call.
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_TRUE(s.EventsSince(mark).empty());
}

// The popup is due between 1.0 s and 1.5 s after the success panel appears: the first check finds
// it hidden, the one half a second later finds it shown. Levels count from 0, so level 0 is the
// one that never asks.
TEST(RateUsPrompt, TheSuccessPanelOfTheSecondLevelOnBringsUpThePopupAfterAMomentInPlaceOfItsCard) {
    struct Case {
        const char* name;
        int level;         // counted from 0
        bool closedEarly;  // the player leaves the panel before the moment is over
        bool popupShown;
    } cases[] = {
        {"the first level's success asks nothing", 0, false, false},
        {"the second level's success asks", 1, false, true},
        {"a later level's success asks", 2, false, true},
        {"a panel closed before the moment is over asks nothing", 2, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameplayScene s({.level = c.level});
        engine::GameObject* popup = &s.Find("HUD")->transform().Find("RateUsPopup")->gameObject();
        s.ui().ShowSuccessPanel();
        s.h.Wait(1.0);
        EXPECT_FALSE(popup->activeSelf()) << "not at once";
        // Closed at 1.0 s, before the popup is due, so the remaining half second would reveal a
        // popup that still came up without its panel.
        if (c.closedEarly) s.ui().SuccessPanel->SetActive(false);
        s.h.Wait(0.5);
        EXPECT_EQ(popup->activeSelf(), c.popupShown);
        // The checks below concern the card waiting behind the popup, so rows without a popup end
        // here.
        if (!c.popupShown) continue;
        // One card at a time: the panel's own card and title wait behind the popup.
        engine::GameObject* window = &s.Find("HUD")->transform().Find("SuccessPanel/SuccessWindow")->gameObject();
        EXPECT_FALSE(window->activeSelf());
        ASSERT_TRUE(s.h.Click("rateNowBtn").ok());
        // The card is checked one frame after the click that closes the popup, not within it.
        s.h.Frames(1);
        EXPECT_TRUE(window->activeSelf()) << "back once the popup has closed";
    }
}

}  // namespace
