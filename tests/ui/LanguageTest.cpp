// The player's language and the comfort settings on the real gameplay scene: choosing, switching
// at once, what stays the same in every language, and what reduced motion takes away.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/ComfortSettings.h"
#include "level/Level.h"
#include "level/LevelManager.h"
#include "level/ScreenManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PrefStore.h"
#include "platform/render/ImpulseSource.h"
#include "platform/ui/Localization.h"
#include "platform/ui/Text.h"
#include "presentation/TimelineTextTypeWriter.h"
#include "ui/HudFixture.h"

namespace {

using engine::Localization;
using hudtest::GameplayScene;

// The text on the object named `object`, shown or not.
std::string TextOf(GameplayScene& s, std::string_view object) {
    // When the object or its text is missing, the result names what was looked for, so a failed
    // comparison explains itself.
    std::string found = "<no text " + std::string(object) + ">";
    s.h.engine().ForEachObject([&](engine::GameObject& go) {
        if (go.name() != object) return;
        // The walk does not stop at a match: of several texts on objects with the same name, the
        // last one visited is returned.
        if (auto* text = go.GetComponent<engine::Text>()) found = text->text;
    });
    return found;
}

// Encoding and region may differ from the offered code: "es_MX" gives "es", and "pt_PT" gives
// "pt-BR", the only Portuguese on the list. A language that is not offered gives no match instead
// of English, which leaves the caller free to try the next one.
TEST(Localization, ASystemLanguageMatchesTheOfferedOneNearestToIt) {
    const std::vector<engine::Language> offered = {
        {"en", "English"}, {"es", "Español"}, {"pt-BR", "Português"}, {"de", "Deutsch"}, {"ru", "Русский"}};
    struct Case {
        const char* system;
        std::optional<std::string> match;
    } cases[] = {{"es_ES.UTF-8", "es"},    {"es_MX", "es"},
                 {"pt_BR.UTF-8", "pt-BR"}, {"pt_PT", "pt-BR"},
                 {"de-AT", "de"},          {"ru", "ru"},
                 {"en_GB.UTF-8", "en"},    {"C", std::nullopt},
                 {"POSIX", std::nullopt},  {"zh_CN.UTF-8", std::nullopt},
                 {"", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(Localization::Match(c.system, offered), c.match) << c.system;
}

// The system's languages are tried in order: with "zh_CN" before "ru_RU.UTF-8", the first is not
// offered and Russian is chosen. A stored code that is not offered, such as "klingon", does not
// stick either and ends in English here, where the system names no language.
TEST(Localization, TheStoredChoiceWinsOverTheSystemAndEnglishIsTheLastResort) {
    struct Case {
        const char* stored;
        std::vector<std::string> system;
        const char* chosen;
    } cases[] = {{"", {"fr_FR.UTF-8"}, "fr"},
                 {"de", {"fr_FR.UTF-8"}, "de"},
                 {"", {"zh_CN", "ru_RU.UTF-8"}, "ru"},
                 {"", {"zh_CN"}, "en"},
                 {"klingon", {}, "en"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        support::Harness h;
        // An empty `stored` writes no key at all, as on a first start. The key has to be in place
        // before Choose, which decides by it.
        if (*c.stored) h.engine().prefs().SetString(Localization::kLanguageKey, c.stored);
        Localization& localization = engine::InstallLocalization(h.engine());
        localization.Choose(c.system);
        EXPECT_EQ(localization.language(), c.chosen);
    }
}

TEST(LanguageSwitch, TheSettingsButtonChangesEveryShownTextAtOnceAndIsStored) {
    GameplayScene s;
    ASSERT_EQ(TextOf(s, "SettingsPanelTitle"), "Settings");
    // The fixture starts level 2 by default and the label counts from one, hence 3.
    ASSERT_EQ(TextOf(s, "stageCount"), "Stage 3");
    ASSERT_TRUE(s.h.Click("settingBtn").ok());
    s.h.Wait(0.4);
    EXPECT_EQ(TextOf(s, "languageBtnLabel"), "Language: English");

    ASSERT_TRUE(s.h.Click("languageBtn").ok());
    s.h.Frames(1);
    EXPECT_EQ(TextOf(s, "SettingsPanelTitle"), "Ajustes");
    EXPECT_EQ(TextOf(s, "languageBtnLabel"), "Idioma: Español");
    EXPECT_EQ(TextOf(s, "stageCount"), "Nivel 3") << "a line composed in code follows the switch";
    // A panel that has not been shown yet opens in the new language.
    s.ui().ShowSuccessPanel();
    s.h.Frames(1);
    EXPECT_EQ(TextOf(s, "SuccessTitle"), "¡Muy bien!");
    // The language's code is stored, not the name shown on the button.
    EXPECT_EQ(s.h.engine().prefs().GetString(Localization::kLanguageKey), "es");

    // Round the list and back to English: every text shows its English line again.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(s.h.Click("languageBtn").ok());
    // With the first press to Spanish these make six, one for each offered language, so the choice
    // is English again.
    s.h.Frames(1);
    EXPECT_EQ(TextOf(s, "SettingsPanelTitle"), "Settings");
    EXPECT_EQ(TextOf(s, "stageCount"), "Stage 3");
}

// What the same moves leave in the analytics and the preference store, in one language.
struct Trace {
    // Kept in the order they were sent, so a change of order between languages fails the
    // comparison too.
    std::vector<std::string> events;
    // Only the keys are compared, since the stored language itself differs from run to run. A set
    // makes their order in the store irrelevant.
    std::set<std::string> keys;
};

// Uses EXPECT throughout because the fatal ASSERT macros cannot be used in a function that returns
// a value.
Trace PlaySettingsRound(const std::string& language) {
    GameplayScene s({.language = language});
    EXPECT_TRUE(s.h.Click("settingBtn").ok());
    s.h.Wait(0.4);
    for (const char* button : {"musicOn", "soundOn", "captionSizeBtn", "captionSpeedBtn", "motionBtn"})
        EXPECT_TRUE(s.h.Click(button).ok()) << button;
    EXPECT_TRUE(s.h.Click("settingsCrossBtn").ok());
    // The closing settings panel still covers the HUD, so the hints button can be pressed only
    // after its motion has ended.
    s.h.Wait(0.6);
    EXPECT_TRUE(s.h.Click("hintsBtn").ok());
    s.h.Wait(0.6);
    Trace t{s.h.DesignEvents(), {}};
    for (const std::string& key : s.h.engine().prefs().Keys()) t.keys.insert(key);
    return t;
}

TEST(LanguageSwitch, AnalyticsIdsAndStoredKeysAreTheSameInEveryLanguage) {
    // English is stored explicitly like the others. With an empty language the fixture would store
    // none, and the key sets could differ for that reason alone.
    const Trace english = PlaySettingsRound("en");
    for (const char* language : {"es", "fr", "de", "pt-BR", "ru"}) {
        SCOPED_TRACE(language);
        const Trace other = PlaySettingsRound(language);
        EXPECT_EQ(other.events, english.events);
        EXPECT_EQ(other.keys, english.keys);
    }
}

TEST(ComfortSettings, TheSwitchesAreStoredAndNameTheirChoice) {
    GameplayScene s({.language = "en"});
    ASSERT_TRUE(s.h.Click("settingBtn").ok());
    s.h.Wait(0.4);
    EXPECT_EQ(TextOf(s, "captionSizeBtnLabel"), "Captions: Normal");
    EXPECT_EQ(TextOf(s, "captionSpeedBtnLabel"), "Caption speed: Normal");
    EXPECT_EQ(TextOf(s, "motionBtnLabel"), "Motion: Full");
    for (const char* button : {"captionSizeBtn", "captionSpeedBtn", "motionBtn"})
        ASSERT_TRUE(s.h.Click(button).ok()) << button;
    s.h.Frames(1);
    EXPECT_EQ(TextOf(s, "captionSizeBtnLabel"), "Captions: Large");
    EXPECT_EQ(TextOf(s, "captionSpeedBtnLabel"), "Caption speed: Slow");
    EXPECT_EQ(TextOf(s, "motionBtnLabel"), "Motion: Reduced");
    engine::PrefStore& prefs = s.h.engine().prefs();
    // Each switch was pressed once from its default, so each key holds 1.
    EXPECT_EQ(prefs.GetInt(ComfortSettings::kCaptionSizeKey), 1);
    EXPECT_EQ(prefs.GetInt(ComfortSettings::kCaptionSpeedKey), 1);
    EXPECT_EQ(prefs.GetInt(ComfortSettings::kReducedMotionKey), 1);
}

TEST(ComfortSettings, ReducedMotionTurnsAPanIntoAQuickFadeAndStopsImpulses) {
    GameplayScene s;
    // Set after the scene is up, so the test also covers a player who changes the setting in the
    // middle of a level.
    ComfortSettings::SetReducedMotion(true);
    ScreenManager& screens = ScreenManager::Instance();
    engine::Image* fade = screens.panFade.Get();
    ASSERT_NE(fade, nullptr);
    Level* level = LevelManager::Instance()->currentLevel.Get();
    ASSERT_NE(level, nullptr);
    engine::Transform* moved = level->toMoveObjects.front().Get();
    const float startX = moved->position().x;

    ASSERT_TRUE(s.h.Click("rightBtn").ok());
    // The waits add up in fade lengths from the press: at 0.9 the stage is nearly dark and nothing
    // has moved, at 2.4 the view has jumped, and at 3.4 the fade is over and its object hidden.
    s.h.Wait(ScreenManager::kFadeSeconds * 0.9);
    EXPECT_TRUE(fade->gameObject().activeSelf());
    EXPECT_GT(fade->color.a, 0.5f) << "the stage darkens";
    EXPECT_FLOAT_EQ(moved->position().x, startX) << "nothing slides while it darkens";
    s.h.Wait(ScreenManager::kFadeSeconds * 1.5);
    // Going one screen to the right moves the level's objects left, hence the minus.
    EXPECT_FLOAT_EQ(moved->position().x, startX - screens.scrollAmount) << "the view jumps in the dark";
    s.h.Wait(ScreenManager::kFadeSeconds);
    EXPECT_FALSE(fade->gameObject().activeSelf());
    EXPECT_EQ(screens.currentView, 1);

    engine::GameObject* shaker = engine::GameObject::Create("Shaker");
    auto* impulse = shaker->AddComponent<engine::ImpulseSource>();
    impulse->GenerateImpulse();
    EXPECT_EQ(engine::ImpulseSource::LiveImpulseCount(), 0);
    ComfortSettings::SetReducedMotion(false);
    // The same source and the same call as before; only the setting has changed, so the count
    // going from 0 to 1 is due to it alone.
    impulse->GenerateImpulse();
    EXPECT_EQ(engine::ImpulseSource::LiveImpulseCount(), 1);
}

TEST(ComfortSettings, SlowCaptionsStayLongerAndLargeOnesAreDrawnLargerInATallerBubble) {
    GameplayScene s({.level = 7});
    auto* writer = engine::FindObjectOfType<TimelineTextTypeWriter>(true);
    ASSERT_NE(writer, nullptr);
    engine::Text* text = writer->text.Get();
    engine::RectTransform* bubble = writer->bubble.Get();
    ASSERT_TRUE(text && bubble);
    const std::string line = "Cheep! A baby bird fell out of its nest somewhere.";
    // Taken before any setting changes, as the base that the large size is measured against.
    const float size = text->fontSize;

    const double normal = writer->SecondsNeeded(line);
    // Slow captions stay on to the end of the test, so both bubbles below are measured under the
    // same speed and differ only in caption size.
    ComfortSettings::SetSlowCaptions(true);
    EXPECT_NEAR(writer->SecondsNeeded(line), normal * ComfortSettings::kSlowCaptionFactor, 1e-9);

    writer->Say(line, {1, 1, 1, 1});
    s.h.Frames(1);
    const float normalBubble = bubble->sizeDelta.y;
    // Lets the first line run out, with a second to spare, so the second Say does not cut into it.
    s.h.Wait(writer->SecondsNeeded(line) + 1);
    ComfortSettings::SetLargeCaptions(true);
    // The same line is said again, so a taller bubble can come only from the larger letters and
    // not from a longer text.
    writer->Say(line, {1, 1, 1, 1});
    s.h.Frames(1);
    EXPECT_FLOAT_EQ(text->fontSize, size * ComfortSettings::kLargeCaptionScale);
    EXPECT_GT(bubble->sizeDelta.y, normalBubble) << "the bubble holds the larger lines";
}

}  // namespace
