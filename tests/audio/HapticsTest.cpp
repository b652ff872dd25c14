// Vibration patterns and one-off effects: the switch, the one-pattern-at-a-time guard, timings.
#include <gtest/gtest.h>

#include <vector>

#include "audio/HapptinManager.h"
#include "audio/VibrationManager.h"
#include "core/UserPrefs.h"
#include "platform/engine/Engine.h"
#include "platform/services/Haptics.h"

namespace {

using engine::HapticKind;

// Each test gets its own engine with a haptics service that only records, so a pulse can be
// checked by its kind and the frame it was played in.
class Haptics : public ::testing::Test {
protected:
    Haptics() {
        manager = engine::GameObject::Create("Haptics")->AddComponent<VibrationManager>();
        // The cast is unchecked: it relies on an engine built with empty options using the
        // recording service.
        recorder = static_cast<engine::RecordingHaptics*>(&engine::Haptics(engine));
        // One frame lets the manager start up before a test uses it, which is why the tests read
        // their start frame instead of assuming 0.
        engine.RunFrame();
    }
    struct Pulse {
        HapticKind kind;
        std::uint64_t frame;
        bool operator==(const Pulse&) const = default;
    };
    // Pulses since the test began, with frames counted from `since`.
    std::vector<Pulse> Pulses(std::uint64_t since) {
        std::vector<Pulse> out;
        // Frame numbers are unsigned, so `since` must not be later than the first recorded pulse,
        // or the difference wraps round.
        for (const auto& e : recorder->played()) out.push_back({e.kind, e.frame - since});
        return out;
    }
    void Run(int frames) { engine.RunFrames(frames); }

    engine::Engine engine{{}};
    VibrationManager* manager = nullptr;
    engine::RecordingHaptics* recorder = nullptr;
};

TEST_F(Haptics, WithTheSwitchOffPatternsAreSilentButSingleEffectsPlay) {
    UserPrefs::Instance().SetVibration(false);
    manager->PlayLight(0.1f);
    // Half a second, well past both pulses of a 0.1 s pattern, so a late pulse would show as well.
    Run(30);
    EXPECT_TRUE(recorder->played().empty());
    manager->PlayHaptics(HapticKind::Selection);
    ASSERT_EQ(recorder->played().size(), 1u);
    EXPECT_EQ(recorder->played()[0].kind, HapticKind::Selection);
}

TEST_F(Haptics, APatternHoldsTheServiceForTwiceItsGapAndDropsOtherRequests) {
    std::uint64_t start = engine.time().frameCount;
    manager->PlayHapticsHeavy(0.2f);  // 12 frames of 1/60 s
    Run(6);
    manager->PlayLight(0.2f);  // 0.1 s later: dropped, not queued
    // 6 + 18 = 24 frames, which is 0.4 s or twice the gap: the guard lasts one more gap after the
    // second pulse at frame 12.
    Run(18);
    EXPECT_EQ(Pulses(start), (std::vector<Pulse>{{HapticKind::MediumImpact, 0}, {HapticKind::HeavyImpact, 12}}));
    EXPECT_FALSE(manager->isPlayingHaptics) << "free again 0.4 s after the first request";
    manager->PlayLight(0.2f);
    EXPECT_EQ(recorder->played().back().kind, HapticKind::LightImpact);
}

// Even with no gap the second pulse waits for the next frame and is not played inside the call.
TEST_F(Haptics, AZeroGapPlaysBothPulsesOnConsecutiveFrames) {
    std::uint64_t start = engine.time().frameCount;
    manager->PlayHapticsMedium(0);
    Run(3);
    EXPECT_EQ(Pulses(start), (std::vector<Pulse>{{HapticKind::LightImpact, 0}, {HapticKind::MediumImpact, 1}}));
}

TEST_F(Haptics, ASingleEffectDuringAPatternPlaysAtOnce) {
    manager->PlayLight(0.5f);
    // Two frames into a 30-frame gap the pattern still waits for its second pulse, so the guard is
    // held when the single effect arrives.
    Run(2);
    manager->PlayHaptics(HapticKind::Failure);
    EXPECT_EQ(recorder->played().back().kind, HapticKind::Failure);
    EXPECT_TRUE(manager->isPlayingHaptics);
}

TEST_F(Haptics, ASecondServiceRemovesItsOwnObject) {
    // A Ref turns false once its object is destroyed, where a raw pointer would dangle.
    engine::Ref<engine::GameObject> extra(engine::GameObject::Create("MoreHaptics"));
    extra->AddComponent<VibrationManager>();
    Run(1);
    EXPECT_FALSE(extra);
    EXPECT_EQ(VibrationManager::Instance(), manager);
}

TEST_F(Haptics, TheFiveOneOffEffectsPlayTheirKinds) {
    auto* h = engine::GameObject::Create("Buttons")->AddComponent<HapptinManager>();
    h->LowVibrate();
    h->MediumVibrate();
    h->HighVibrate();
    h->SuccesVibrate();
    h->FailVibrate();
    std::vector<HapticKind> kinds;
    for (const auto& e : recorder->played()) kinds.push_back(e.kind);
    EXPECT_EQ(kinds, (std::vector<HapticKind>{HapticKind::LightImpact, HapticKind::MediumImpact,
                                              HapticKind::HeavyImpact, HapticKind::Success, HapticKind::Failure}));
}

}  // namespace
