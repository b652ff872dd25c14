/*
 * Stands in for the three analytics services on the local machine: calls become lines in one
 * shared AnalyticsRecorder, which has to outlive them. Firebase and Facebook answer through a
 * MainThreadQueue, whose work runs only when RunPending is called, while GameAnalytics delivers
 * scheduled remote values from EarlyUpdate. InstallLocalAnalytics sets everything up, and the Find
 * functions look a service up for callers that must cope with its absence.
 */
#include "platform/services/LocalAnalytics.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/engine/Statics.h"
#include "platform/engine/detail/JsonWriter.h"
#include "platform/services/AnalyticsRecorder.h"
#include "platform/services/InstalledService.h"

namespace engine {

void MainThreadQueue::Post(std::function<void()> work, double delaySeconds) {
    const TimeState& time = Engine::Current().time();
    // Due in unscaled time, so callbacks still arrive while the game is stopped. The frame number
    // is kept because a delay of 0 alone would let the work run in the frame that posted it.
    pending_.push_back({std::move(work), time.unscaledTime + delaySeconds, time.frameCount});
}

void MainThreadQueue::RunPending() {
    // The same tolerance as a script's wait: sums of frame steps fall a hair short of round numbers.
    constexpr double kEpsilon = 1e-9;
    const TimeState& time = Engine::Current().time();
    // Work queued while this runs waits for a later frame, and work runs in the order it was queued.
    std::vector<Pending> due, waiting;
    // Work posted in frame 10 with no delay is held back throughout frame 10 and can run from
    // frame 11 on. Both lists keep the queue's order.
    for (Pending& p : pending_)
        (p.postedInFrame >= time.frameCount || p.due > time.unscaledTime + kEpsilon ? waiting : due)
            .push_back(std::move(p));
    // Put back before any work runs: work that calls Post then appends to pending_ and leaves the
    // list being walked alone.
    pending_ = std::move(waiting);
    for (Pending& p : due) p.work();
}

// ---------------------------------------------------------------------------------------------
// GameAnalytics

LocalGameAnalytics::LocalGameAnalytics(AnalyticsRecorder& recorder) : recorder_(recorder) {
    // One platform entry exists from the start, with empty keys to be filled in through the
    // settings.
    settings_.platforms.push_back({"Android", "", SecretText()});
}

void LocalGameAnalytics::Initialize() {
    if (initialized_) {
        LogWarning("GameAnalytics: already started; the second start is ignored");
        return;
    }
    initialized_ = true;
    // Scheduled remote values count their delay from this moment.
    startedAt_ = Engine::Current().time().unscaledTime;
    recorder_.Record({{"service", "gameanalytics"}, {"kind", "init"}});
}

GameAnalyticsService::ListenerId LocalGameAnalytics::AddRemoteConfigsUpdatedListener(std::function<void()> listener) {
    // Ids only count up, so an old id cannot remove a listener added later.
    ListenerId id = nextListener_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void LocalGameAnalytics::RemoveRemoteConfigsUpdatedListener(ListenerId id) {
    // An unknown id is ignored. A listener removed during a notification is still called in that
    // round, which walks a copy.
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

std::string LocalGameAnalytics::GetRemoteConfigsValueAsString(const std::string& key,
                                                              const std::string& fallback) const {
    // Values may be set before the start, but they stay hidden until Initialize has run.
    if (!initialized_) return fallback;
    auto it = remote_.find(key);
    return it == remote_.end() ? fallback : it->second;
}

Status LocalGameAnalytics::SetRemoteConfigs(const DataValue& values) {
    if (!values.is_object()) return Error{"remote configuration: expected an object, found " + JsonKindName(values)};
    // Collected aside so that one bad entry rejects the whole set and leaves the current values in
    // place. Numbers and booleans are kept as their text, since values are handed out as text.
    std::map<std::string, std::string> next;
    for (const auto& [key, value] : values.items()) {
        if (value.is_string())
            next[std::string(key)] = value.get<std::string>();
        else if (value.is_number() || value.is_boolean())
            next[std::string(key)] = value.dump();
        else
            return Error{"remote configuration: \"" + std::string(key) + "\" must be a text, a number or true/false"};
    }
    SetRemoteConfigValues(std::move(next));
    return {};
}

// Replaces the whole set, so a key missing from the new values falls back again. Listeners are
// called only after the start; values set earlier are readable from then on, without a
// notification.
void LocalGameAnalytics::SetRemoteConfigValues(std::map<std::string, std::string> values) {
    remote_ = std::move(values);
    if (initialized_) {
        auto listeners = listeners_;  // a listener may add or remove listeners
        for (auto& [id, listener] : listeners) listener();
    }
}

void LocalGameAnalytics::ScheduleRemoteConfigs(std::map<std::string, std::string> values, double seconds) {
    // A second schedule replaces one that has not arrived yet.
    scheduled_ = ScheduledValues{std::move(values), seconds};
}

void LocalGameAnalytics::EarlyUpdate() {
    // The same tolerance as a script's wait: 2 s of 1/60 s frames add up to a hair below 2.
    constexpr double kEpsilon = 1e-9;
    if (!scheduled_ || !initialized_) return;
    // With a start at 5 s and a delay of 2 s, the values arrive in the first update at 7 s or
    // later. If the delay is already over when they are scheduled, they arrive at the next update.
    if (Engine::Current().time().unscaledTime - startedAt_ < scheduled_->seconds - kEpsilon) return;
    // Taken out and cleared before the listeners run, so a listener may schedule the next set
    // without having it wiped here.
    ScheduledValues arrived = std::move(*scheduled_);
    scheduled_.reset();
    SetRemoteConfigValues(std::move(arrived.values));
}

void LocalGameAnalytics::NewDesignEvent(const std::string& eventId) {
    // Does not ask whether the service has started, as the interface accepts events sent before
    // that.
    recorder_.Record({{"service", "gameanalytics"}, {"kind", "design"}, {"id", eventId}});
}

void LocalGameAnalytics::NewProgressionEvent(GAProgressionStatus status, const std::vector<std::string>& parts) {
    recorder_.Record(
        {{"service", "gameanalytics"}, {"kind", "progression"}, {"status", CodecJson(status)}, {"parts", parts}});
}

void LocalGameAnalytics::NewAdEvent(const GAAdEvent& event) {
    Json line{{"service", "gameanalytics"},        {"kind", "ad"},
              {"action", CodecJson(event.action)}, {"adType", CodecJson(event.adType)},
              {"network", event.network},          {"placement", event.placement}};
    // The key is left out entirely when the event has no error.
    if (event.error) line["error"] = CodecJson(*event.error);
    recorder_.Record(std::move(line));
}

// ---------------------------------------------------------------------------------------------
// Firebase

Status LocalFirebaseAnalytics::CheckAndFixDependenciesAsync(
    std::function<void(FirebaseDependencyStatus)> continuation) {
    // The check never starts in this case, so the continuation is dropped and the caller learns of
    // it from the returned error alone.
    if (startError_) return Error{*startError_};
    // The outcome is copied now: changing result_ afterwards affects later checks, not this one.
    mainThread_.Post(
        [continuation = std::move(continuation), status = result_] {
            if (continuation) continuation(status);
        },
        checkSeconds_);
    return {};
}

void LocalFirebaseAnalytics::LogEvent(const std::string& name, const std::vector<FirebaseParameter>& parameters) {
    if (!collectionEnabled_) return;
    // Starts as an object so that an event without parameters records {} rather than null.
    Json params = Json::object();
    // Each value keeps its own JSON type, whole number, fraction or text. If a name comes twice,
    // the last value wins.
    for (const FirebaseParameter& p : parameters) std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    recorder_.Record({{"service", "firebase"}, {"kind", "event"}, {"name", name}, {"params", std::move(params)}});
}

// ---------------------------------------------------------------------------------------------
// Facebook

void LocalFacebook::Init(std::function<void()> onInitComplete, std::function<void(bool)>) {
    // The callback for the game being hidden or shown is not kept. Whether the start succeeds is
    // settled at the call, but takes effect only when the queued work runs, which needs this
    // object to be alive still.
    mainThread_.Post(
        [this, onInitComplete = std::move(onInitComplete), succeeds = initSucceeds_] {
            // Set before the callback, which may ask at once whether the start worked. On failure
            // the callback runs all the same.
            if (succeeds) initialized_ = true;
            if (onInitComplete) onInitComplete();
        },
        initSeconds_);
}

void LocalFacebook::ActivateApp() { recorder_.Record({{"service", "facebook"}, {"kind", "activate"}}); }

// ---------------------------------------------------------------------------------------------

LocalAnalytics InstallLocalAnalytics(Engine& engine, std::optional<std::filesystem::path> dataDir) {
    // The recorder has to exist first, as the three services are built with a reference to it.
    auto& recorder = engine.AddSystem<AnalyticsRecorder>(std::make_unique<AnalyticsRecorder>(std::move(dataDir)));
    // Each service is added under its interface, which is the type the game looks it up by; the
    // casts below give the caller the local classes back.
    auto& ga = engine.AddSystem<GameAnalyticsService>(std::make_unique<LocalGameAnalytics>(recorder));
    auto& firebase = engine.AddSystem<FirebaseAnalyticsService>(std::make_unique<LocalFirebaseAnalytics>(recorder));
    auto& facebook = engine.AddSystem<FacebookService>(std::make_unique<LocalFacebook>(recorder));
    return {recorder, static_cast<LocalGameAnalytics&>(ga), static_cast<LocalFirebaseAnalytics&>(firebase),
            static_cast<LocalFacebook&>(facebook)};
}

namespace {

// Reset for each engine, so each run reports a missing service once.
Static<bool> missingGameAnalyticsReported{"services.missingGameAnalyticsReported", false};
// One flag per service, so a warning about one does not silence the others.
Static<bool> missingFirebaseReported{"services.missingFirebaseReported", false};
Static<bool> missingFacebookReported{"services.missingFacebookReported", false};

}  // namespace

// Null when the service is not installed, so callers must check before using it; the same goes for
// the two below.
GameAnalyticsService* FindGameAnalytics() {
    return FindInstalledService<GameAnalyticsService>(missingGameAnalyticsReported, "GameAnalytics");
}
FirebaseAnalyticsService* FindFirebaseAnalytics() {
    return FindInstalledService<FirebaseAnalyticsService>(missingFirebaseReported, "Firebase Analytics");
}
FacebookService* FindFacebook() { return FindInstalledService<FacebookService>(missingFacebookReported, "Facebook"); }

}  // namespace engine
