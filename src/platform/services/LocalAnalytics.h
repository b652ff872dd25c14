// The local analytics services: each call becomes one line of the AnalyticsRecorder. Nothing
// leaves the machine. Results promised "on the main thread" are delivered at the start of the
// next frame.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/services/AnalyticsServices.h"

namespace engine {

class AnalyticsRecorder;
class DataValue;

// Work a service finishes in the background and hands to the main thread: run at the start of
// the first frame after it was queued at which `delaySeconds` of unscaled time have passed. The
// delay stands for the service's own work, which goes on while the game's time scale is 0.
class MainThreadQueue {
public:
    void Post(std::function<void()> work, double delaySeconds = 0);
    void RunPending();

private:
    struct Pending {
        std::function<void()> work;
        double due;  // unscaled seconds
        std::uint64_t postedInFrame;
    };
    std::vector<Pending> pending_;
};

class LocalGameAnalytics final : public GameAnalyticsService {
public:
    explicit LocalGameAnalytics(AnalyticsRecorder& recorder);

    GASettings& settings() override { return settings_; }
    void Initialize() override;
    bool IsInitialized() const override { return initialized_; }

    // A delivery still to come keeps the configuration not ready until it arrives.
    bool IsRemoteConfigsReady() const override { return initialized_ && !scheduled_; }
    ListenerId AddRemoteConfigsUpdatedListener(std::function<void()> listener) override;
    void RemoveRemoteConfigsUpdatedListener(ListenerId id) override;
    std::string GetRemoteConfigsValueAsString(const std::string& key, const std::string& fallback) const override;

    void NewDesignEvent(const std::string& eventId) override;
    void NewProgressionEvent(GAProgressionStatus status, const std::vector<std::string>& parts) override;
    void NewAdEvent(const GAAdEvent& event) override;

    // Replaces the remote values with the members of a JSON object. Texts are taken as they are;
    // numbers and booleans as their JSON text ("1", "true"). Anything else refuses the whole
    // object and keeps the previous values. Once started, an accepted update notifies the
    // listeners at once; values given before start-up are ready when it starts.
    Status SetRemoteConfigs(const DataValue& values);
    // The same for values that are texts already.
    void SetRemoteConfigValues(std::map<std::string, std::string> values);
    // The values arrive `seconds` of unscaled time after the service starts (or at the first
    // frame after that moment), replacing the current ones and notifying the listeners. Until then
    // the configuration is not ready.
    void ScheduleRemoteConfigs(std::map<std::string, std::string> values, double seconds);

    void EarlyUpdate() override;

private:
    AnalyticsRecorder& recorder_;
    GASettings settings_;
    bool initialized_ = false;
    std::map<std::string, std::string> remote_;
    struct ScheduledValues {
        std::map<std::string, std::string> values;
        double seconds;
    };
    std::optional<ScheduledValues> scheduled_;
    double startedAt_ = 0;  // unscaled seconds
    std::vector<std::pair<ListenerId, std::function<void()>>> listeners_;
    ListenerId nextListener_ = 1;
};

class LocalFirebaseAnalytics final : public FirebaseAnalyticsService {
public:
    explicit LocalFirebaseAnalytics(AnalyticsRecorder& recorder) : recorder_(recorder) {}

    Status CheckAndFixDependenciesAsync(std::function<void(FirebaseDependencyStatus)> continuation) override;
    FirebaseAppHandle DefaultInstance() override { return FirebaseAppHandle{1}; }
    void SetAnalyticsCollectionEnabled(bool enabled) override { collectionEnabled_ = enabled; }
    void SetLogLevel(FirebaseLogLevel level) override { logLevel_ = level; }
    void LogEvent(const std::string& name, const std::vector<FirebaseParameter>& parameters) override;

    void EarlyUpdate() override { mainThread_.RunPending(); }

    // For tests: what the next checks report, and whether starting them fails.
    void SetDependencyResult(FirebaseDependencyStatus status) { result_ = status; }
    void SetCheckStartError(std::optional<std::string> error) { startError_ = std::move(error); }
    // How long the check takes before its outcome reaches the main thread.
    void SetCheckSeconds(double seconds) { checkSeconds_ = seconds; }
    bool collectionEnabled() const { return collectionEnabled_; }
    FirebaseLogLevel logLevel() const { return logLevel_; }

private:
    AnalyticsRecorder& recorder_;
    MainThreadQueue mainThread_;
    FirebaseDependencyStatus result_ = FirebaseDependencyStatus::Available;
    std::optional<std::string> startError_;
    double checkSeconds_ = 0;
    bool collectionEnabled_ = true;
    FirebaseLogLevel logLevel_ = FirebaseLogLevel::Info;
};

class LocalFacebook final : public FacebookService {
public:
    explicit LocalFacebook(AnalyticsRecorder& recorder) : recorder_(recorder) {}

    bool IsInitialized() const override { return initialized_; }
    void Init(std::function<void()> onInitComplete, std::function<void(bool)> onGameShownChanged) override;
    void ActivateApp() override;

    void EarlyUpdate() override { mainThread_.RunPending(); }

    // For tests and profiles: whether the next Init succeeds, how long it takes, and whether the
    // service counts as started before the game asks.
    void SetInitSucceeds(bool succeeds) { initSucceeds_ = succeeds; }
    void SetInitSeconds(double seconds) { initSeconds_ = seconds; }
    void SetInitialized(bool initialized) { initialized_ = initialized; }

private:
    AnalyticsRecorder& recorder_;
    MainThreadQueue mainThread_;
    bool initialized_ = false;
    bool initSucceeds_ = true;
    double initSeconds_ = 0;
};

// The installed local services, owned by the engine.
struct LocalAnalytics {
    AnalyticsRecorder& recorder;
    LocalGameAnalytics& gameAnalytics;
    LocalFirebaseAnalytics& firebase;
    LocalFacebook& facebook;
};

// Adds the recorder and the three local services to `engine`, reachable as
// GetSystem<AnalyticsRecorder>, GetSystem<GameAnalyticsService>,
// GetSystem<FirebaseAnalyticsService> and GetSystem<FacebookService>. With a data folder the
// record is also appended to analytics.jsonl in it. Call once per engine.
LocalAnalytics InstallLocalAnalytics(Engine& engine, std::optional<std::filesystem::path> dataDir);

// The installed service of one kind, or null with one warning per engine run when none is
// installed, so a missing service shows once instead of dropping calls silently.
GameAnalyticsService* FindGameAnalytics();
FirebaseAnalyticsService* FindFirebaseAnalytics();
FacebookService* FindFacebook();

}  // namespace engine
