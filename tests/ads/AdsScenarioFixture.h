// A running ads manager on the simulated network, without the scenes around it: the manager's
// host with its spinner and try-again panel, a reward probe, and readers for what it reported.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "app/LocalServices.h"
#include "core/UserPrefs.h"
#include "platform/EngineFixtures.h"
#include "platform/engine/Time.h"
#include "platform/render/AdScreen.h"
#include "platform/services/AnalyticsRecorder.h"
#include "platform/services/ads/SimulatedAdNetwork.h"
#include "support/SourceTree.h"

namespace adtest {

// Keeps the rewards in the order they are signalled, repeats included, so a test can compare the
// whole list and catch a reward granted twice.
class RewardProbe : public engine::Behaviour {
public:
    void OnReward(RewardsType reward) { got.push_back(reward); }
    std::vector<RewardsType> got;
};

// Member order matters: the log is captured before the engine is built and outlives it, and the
// probe's connection is dropped before the engine goes away.
struct AdsScenario {
    engine::testing::CapturedLog log;
    engine::Engine engine{engine::testing::AssetsAt(support::SourcePath("assets"))};
    engine::ads::SimulatedAdNetwork* kit = nullptr;
    AdsManager* ads = nullptr;
    engine::GameObject* spinner = nullptr;
    engine::GameObject* panel = nullptr;
    RewardProbe* probe = nullptr;
    engine::Connection probeConnection;

    // Installs the services only. The manager stays null until Boot, so a test can change the
    // network, the profile or the clock first, or make a manager of its own.
    AdsScenario() {
        app::InstallLocalServices(engine, std::nullopt);
        kit = engine::FindSimulatedAdNetwork(engine);
    }

    // Makes the manager and starts the network with the player's consent, as the bootstrap does.
    void Boot(engine::ads::AdProfile profile = {}, bool firstLaunch = true) {
        // Has to come before InitializeAdmob, whose answer is scripted by the profile.
        kit->SetProfile(std::move(profile));
        UserPrefs::GDPRConsentStatus = 1;
        UserPrefs::Instance().isFirstLaunch = firstLaunch;
        spinner = engine::GameObject::Create("spinner");
        // Both objects start hidden, so finding one active later means that the manager raised it.
        spinner->SetActive(false);
        panel = engine::GameObject::Create("tryAgainPanel");
        panel->SetActive(false);
        auto* host = engine::GameObject::Create("AdsManager");
        ads = host->AddComponent<AdsManager>();
        ads->spinner = engine::Ref<engine::GameObject>(spinner);
        ads->tryAgainPanel = engine::Ref<engine::GameObject>(panel);
        probe = engine::GameObject::Create("Probe")->AddComponent<RewardProbe>();
        probeConnection = AdsManager::rewardUser().Connect(probe, &RewardProbe::OnReward);
        // Gives the new components a frame, with their references already set, before the network
        // is started.
        engine.RunFrame();
        ads->InitializeAdmob();
    }

    // Runs frames until `done` holds (see engine::testing::FramesUntil).
    bool FramesUntil(const std::function<bool()>& done, int limit = 1200) {
        // The default limit of 1200 frames is 20 s at 60 frames a second.
        return engine::testing::FramesUntil(engine, done, limit);
    }

    const engine::AnalyticsRecorder& recorder() const { return *engine.GetSystem<engine::AnalyticsRecorder>(); }
    std::vector<engine::Json> DesignLines() const { return recorder().Lines("gameanalytics", "design"); }
    // With a DesignCount taken before a step as `from`, this returns only what that step sent. An
    // index at or past the end gives an empty list.
    std::vector<std::string> Designs(std::size_t from = 0) const {
        std::vector<std::string> out;
        auto lines = DesignLines();
        for (std::size_t i = from; i < lines.size(); ++i) out.push_back(lines[i]["id"]);
        return out;
    }
    std::size_t DesignCount() const { return DesignLines().size(); }
    // Matches the whole id, so "AdMob:AppOpenAd:Show" does not count "AdMob:AppOpenAd:Shown".
    int Count(const std::string& id) const {
        auto d = Designs();
        return static_cast<int>(std::count(d.begin(), d.end(), id));
    }
    bool Sent(const std::string& id) const { return Count(id) > 0; }
    // Game seconds at which the first design event `id` was recorded.
    std::optional<double> GameTimeOf(const std::string& id) const {
        // Nothing is returned for an event that was never sent, and later repeats are ignored.
        for (const auto& line : DesignLines())
            if (line["id"] == id) return line["time"].get<double>();
        return std::nullopt;
    }
    bool Logged(std::string_view text) const { return log.Logged(text); }
    void SetNetwork(bool on) { engine::testing::SetNetwork(engine, on); }
    bool AdOnScreen() const { return kit->showing().has_value(); }
    float timeScale() const { return engine::Time::timeScale(); }
};

}  // namespace adtest
