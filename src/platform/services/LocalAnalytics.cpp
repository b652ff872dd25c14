#include "platform/services/LocalAnalytics.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/engine/Statics.h"

namespace engine {

void NextFrameQueue::RunPending() {
    // Work queued while this runs waits for the next frame.
    auto due = std::move(pending_);
    pending_.clear();
    for (auto& work : due) work();
}

// ---------------------------------------------------------------------------------------------
// GameAnalytics

LocalGameAnalytics::LocalGameAnalytics(AnalyticsRecorder& recorder) : recorder_(recorder) {
    settings_.platforms.push_back({"Android", "", SecretText()});
}

void LocalGameAnalytics::Initialize() {
    if (initialized_) {
        LogWarning("GameAnalytics: already started; the second start is ignored");
        return;
    }
    initialized_ = true;
    recorder_.Record({{"service", "gameanalytics"}, {"kind", "init"}});
}

GameAnalyticsService::ListenerId LocalGameAnalytics::AddRemoteConfigsUpdatedListener(std::function<void()> listener) {
    ListenerId id = nextListener_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void LocalGameAnalytics::RemoveRemoteConfigsUpdatedListener(ListenerId id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

std::string LocalGameAnalytics::GetRemoteConfigsValueAsString(const std::string& key,
                                                              const std::string& fallback) const {
    if (!initialized_) return fallback;
    auto it = remote_.find(key);
    return it == remote_.end() ? fallback : it->second;
}

Status LocalGameAnalytics::SetRemoteConfigs(const Json& values) {
    if (!values.is_object()) return Error{"remote configuration: expected an object, found " + JsonKindName(values)};
    std::map<std::string, std::string> next;
    for (const auto& [key, value] : values.items()) {
        if (value.is_string())
            next[key] = value.get<std::string>();
        else if (value.is_number() || value.is_boolean())
            next[key] = value.dump();
        else
            return Error{"remote configuration: \"" + key + "\" must be a text, a number or true/false"};
    }
    remote_ = std::move(next);
    if (initialized_) {
        auto listeners = listeners_;  // a listener may add or remove listeners
        for (auto& [id, listener] : listeners) listener();
    }
    return {};
}

void LocalGameAnalytics::NewDesignEvent(const std::string& eventId) {
    recorder_.Record({{"service", "gameanalytics"}, {"kind", "design"}, {"id", eventId}});
}

void LocalGameAnalytics::NewProgressionEvent(GAProgressionStatus status, const std::vector<std::string>& parts) {
    recorder_.Record({{"service", "gameanalytics"},
                      {"kind", "progression"},
                      {"status", Codec<GAProgressionStatus>::Write(status)},
                      {"parts", parts}});
}

void LocalGameAnalytics::NewAdEvent(const GAAdEvent& event) {
    Json line{{"service", "gameanalytics"},
              {"kind", "ad"},
              {"action", Codec<GAAdAction>::Write(event.action)},
              {"adType", Codec<GAAdType>::Write(event.adType)},
              {"network", event.network},
              {"placement", event.placement}};
    if (event.error) line["error"] = Codec<GAAdError>::Write(*event.error);
    recorder_.Record(std::move(line));
}

// ---------------------------------------------------------------------------------------------
// Firebase

Status LocalFirebaseAnalytics::CheckAndFixDependenciesAsync(
    std::function<void(FirebaseDependencyStatus)> continuation) {
    if (startError_) return Error{*startError_};
    mainThread_.Post([continuation = std::move(continuation), status = result_] {
        if (continuation) continuation(status);
    });
    return {};
}

void LocalFirebaseAnalytics::LogEvent(const std::string& name, const std::vector<FirebaseParameter>& parameters) {
    if (!collectionEnabled_) return;
    Json params = Json::object();
    for (const FirebaseParameter& p : parameters) std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    recorder_.Record({{"service", "firebase"}, {"kind", "event"}, {"name", name}, {"params", std::move(params)}});
}

// ---------------------------------------------------------------------------------------------
// Facebook

void LocalFacebook::Init(std::function<void()> onInitComplete, std::function<void(bool)>) {
    mainThread_.Post([this, onInitComplete = std::move(onInitComplete), succeeds = initSucceeds_] {
        if (succeeds) initialized_ = true;
        if (onInitComplete) onInitComplete();
    });
}

void LocalFacebook::ActivateApp() { recorder_.Record({{"service", "facebook"}, {"kind", "activate"}}); }

// ---------------------------------------------------------------------------------------------

LocalAnalytics InstallLocalAnalytics(Engine& engine, std::optional<std::filesystem::path> dataDir) {
    auto& recorder = engine.AddSystem<AnalyticsRecorder>(std::make_unique<AnalyticsRecorder>(std::move(dataDir)));
    auto& ga = engine.AddSystem<GameAnalyticsService>(std::make_unique<LocalGameAnalytics>(recorder));
    auto& firebase = engine.AddSystem<FirebaseAnalyticsService>(std::make_unique<LocalFirebaseAnalytics>(recorder));
    auto& facebook = engine.AddSystem<FacebookService>(std::make_unique<LocalFacebook>(recorder));
    return {recorder, static_cast<LocalGameAnalytics&>(ga), static_cast<LocalFirebaseAnalytics&>(firebase),
            static_cast<LocalFacebook&>(facebook)};
}

namespace {

template <class S>
S* FindService(Static<bool>& reported, const char* what) {
    Engine* engine = Engine::TryCurrent();
    S* service = engine ? engine->GetSystem<S>() : nullptr;
    if (!service && !reported.get()) {
        reported = true;
        LogWarning(std::string("no ") + what + " service is installed; its calls are dropped");
    }
    return service;
}

// Reset for each engine, so each run reports a missing service once.
Static<bool> missingGameAnalyticsReported{"services.missingGameAnalyticsReported", false};
Static<bool> missingFirebaseReported{"services.missingFirebaseReported", false};
Static<bool> missingFacebookReported{"services.missingFacebookReported", false};

}  // namespace

GameAnalyticsService* FindGameAnalytics() {
    return FindService<GameAnalyticsService>(missingGameAnalyticsReported, "GameAnalytics");
}
FirebaseAnalyticsService* FindFirebaseAnalytics() {
    return FindService<FirebaseAnalyticsService>(missingFirebaseReported, "Firebase Analytics");
}
FacebookService* FindFacebook() { return FindService<FacebookService>(missingFacebookReported, "Facebook"); }

}  // namespace engine
