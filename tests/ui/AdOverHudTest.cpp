// A full-screen ad over the gameplay scene: its buttons lie where the game has none, and a press
// that began on the ad is the ad's to the end, also when the ad closes under it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/render/AdPointerGate.h"
#include "platform/render/AdScreen.h"
#include "platform/services/ads/SimulatedAdNetwork.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "ui/HudFixture.h"

namespace {

using namespace engine;

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

class AdOverHud : public ::testing::Test {
protected:
    hudtest::GameplayScene scene;
    ads::SimulatedAdNetwork* network = nullptr;
    std::unique_ptr<ads::InterstitialAd> ad;

    void SetUp() override {
        network = FindSimulatedAdNetwork(scene.h.engine());
        ASSERT_NE(network, nullptr);
        ads::AdProfile profile;
        profile.viewer.mode = ads::ViewerMode::Wait;
        network->SetProfile(profile);
    }

    // A full-screen ad on screen over the level, as the ads manager would show one.
    void ShowAd() {
        network->Initialize([](const ads::InitializationStatus&) {});
        network->LoadInterstitialAd("test-unit", {},
                                    [this](std::unique_ptr<ads::InterstitialAd> loaded, std::optional<ads::AdError>) {
                                        ad = std::move(loaded);
                                    });
        for (int i = 0; i < 600 && !ad; ++i) scene.h.Frames(1);
        ASSERT_TRUE(ad);
        ad->Show();
        scene.h.Frames(1);
        ASSERT_TRUE(network->showing());
    }

    Vector2 CentreOf(std::string_view name) {
        GameObject* go = scene.Find(name);
        EXPECT_NE(go, nullptr) << name;
        return go ? go->GetComponent<RectTransform>()->screenRect().center() : Vector2{};
    }

    // What the window does with each pointer event: the gate decides, the engine hears the rest.
    void Pointer(AdPointerGate& gate, Vector2 at, bool down) {
        if (gate.Admit(at, down)) scene.h.engine().input().Feed(at, down);
        scene.h.Frames(1);
    }

    bool HintsShown() { return scene.Shown(scene.ui().HintsUI().hintsPanel); }
};

TEST_F(AdOverHud, AdButtonsCoverNoButtonOfTheGame) {
    const AdScreenLayout layout = LayoutAdScreen(scene.h.engine().input().screenSize());
    int buttons = 0;
    scene.h.engine().ForEachObject([&](GameObject& go) {
        auto* button = go.GetComponent<Button>();
        if (!button || !go.activeInHierarchy()) return;
        ++buttons;
        const Rect rect = go.GetComponent<RectTransform>()->screenRect();
        EXPECT_FALSE(Overlap(rect, layout.closeButton)) << go.Path() << " lies under the ad's close button";
        EXPECT_FALSE(Overlap(rect, layout.watchButton)) << go.Path() << " lies under the ad's watch button";
    });
    // The HUD's three corner buttons, the arrow to the next screen and the three inventory slots.
    EXPECT_GE(buttons, 7);
}

TEST_F(AdOverHud, PressBegunOnTheAdNeverReachesTheGameWhenTheAdClosesUnderIt) {
    ShowAd();
    const Vector2 hints = CentreOf("hintsBtn");
    AdPointerGate gate(scene.h.engine());

    Pointer(gate, hints, true);
    network->Close();  // the ad ends while the finger is still down
    scene.h.Frames(2);
    ASSERT_FALSE(network->showing());
    Pointer(gate, hints, true);
    Pointer(gate, hints, false);
    scene.h.Frames(2);
    EXPECT_FALSE(HintsShown()) << "the rest of the ad's press opened the hints";

    // The next press is the game's again.
    Pointer(gate, hints, true);
    Pointer(gate, hints, false);
    scene.h.Frames(2);
    EXPECT_TRUE(HintsShown());
}

TEST_F(AdOverHud, ReleaseOnTheCloseButtonClosesTheAdAndNothingBelowIt) {
    ShowAd();
    const Vector2 close = LayoutAdScreen(scene.h.engine().input().screenSize()).closeButton.center();
    const Vector2 slot = CentreOf("slot0");
    AdPointerGate gate(scene.h.engine());

    // Moving over the game behind the ad and pressing there reaches nothing.
    Pointer(gate, slot, false);
    Pointer(gate, slot, true);
    Pointer(gate, close, true);
    EXPECT_TRUE(network->showing()) << "the ad acts on a release, not on a press";
    Pointer(gate, close, false);
    EXPECT_FALSE(network->showing());
    EXPECT_FALSE(gate.heldByAd());
    EXPECT_FALSE(HintsShown());
}

TEST_F(AdOverHud, PressTheGameHeldBeforeTheAdOpenedStaysTheGames) {
    AdPointerGate gate(scene.h.engine());
    const Vector2 hints = CentreOf("hintsBtn");
    Pointer(gate, hints, true);
    ShowAd();
    EXPECT_TRUE(gate.Admit(hints, false)) << "the game's own release was taken by the ad";
}

}  // namespace
