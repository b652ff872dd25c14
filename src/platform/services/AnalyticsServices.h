// The three outside analytics services as the game sees them: GameAnalytics (design, progression
// and ad events, remote configuration), Firebase Analytics (named events with parameters) and
// Facebook (app activation). Each is an engine system reached through
// Engine::GetSystem<Interface>(); the local implementation is in LocalAnalytics.h.
//
// Every call is made on the main thread. Callbacks a service promises "on the main thread" run
// during a later frame, never inside the call that asked for them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/engine/Result.h"
#include "platform/engine/detail/Codec.h"
#include "platform/services/SecretText.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// GameAnalytics

enum class GAProgressionStatus { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };
enum class GAAdAction { Undefined = 0, Show, FailedShow, RewardReceived, Request, Loaded };
enum class GAAdType { Undefined = 0, RewardedVideo, Interstitial, OfferWall, Banner };
enum class GAAdError { Undefined = 0, NoFill };

template <>
struct EnumNames<GAProgressionStatus> {
    static constexpr std::pair<GAProgressionStatus, const char*> kValues[] = {
        {GAProgressionStatus::Undefined, "Undefined"},
        {GAProgressionStatus::Start, "Start"},
        {GAProgressionStatus::Complete, "Complete"},
        {GAProgressionStatus::Fail, "Fail"}};
};
template <>
struct EnumNames<GAAdAction> {
    static constexpr std::pair<GAAdAction, const char*> kValues[] = {
        {GAAdAction::Undefined, "Undefined"},   {GAAdAction::Show, "Show"},
        {GAAdAction::FailedShow, "FailedShow"}, {GAAdAction::RewardReceived, "RewardReceived"},
        {GAAdAction::Request, "Request"},       {GAAdAction::Loaded, "Loaded"}};
};
template <>
struct EnumNames<GAAdType> {
    static constexpr std::pair<GAAdType, const char*> kValues[] = {{GAAdType::Undefined, "Undefined"},
                                                                   {GAAdType::RewardedVideo, "RewardedVideo"},
                                                                   {GAAdType::Interstitial, "Interstitial"},
                                                                   {GAAdType::OfferWall, "OfferWall"},
                                                                   {GAAdType::Banner, "Banner"}};
};
template <>
struct EnumNames<GAAdError> {
    static constexpr std::pair<GAAdError, const char*> kValues[] = {{GAAdError::Undefined, "Undefined"},
                                                                    {GAAdError::NoFill, "NoFill"}};
};

// One configured platform of the GameAnalytics settings. The keys are replaced at start-up with
// the build's keys; the secret key never leaves the service.
struct GAPlatformEntry {
    std::string platform;  // "Android"
    std::string gameKey;
    SecretText secretKey;
};

struct GASettings {
    std::vector<GAPlatformEntry> platforms;
};

struct GAAdEvent {
    GAAdAction action = GAAdAction::Undefined;
    GAAdType adType = GAAdType::Undefined;
    std::string network;
    std::string placement;
    std::optional<GAAdError> error;
};

class GameAnalyticsService : public EngineSystem {
public:
    using ListenerId = std::uint64_t;

    virtual GASettings& settings() = 0;
    // Starts the service with the current settings. Events sent before it are accepted as well.
    virtual void Initialize() = 0;
    virtual bool IsInitialized() const = 0;

    // Remote configuration: whether values have arrived, a notification each time they are
    // updated, and one value as text (`fallback` when the key is absent or values have not
    // arrived yet).
    virtual bool IsRemoteConfigsReady() const = 0;
    virtual ListenerId AddRemoteConfigsUpdatedListener(std::function<void()> listener) = 0;
    virtual void RemoveRemoteConfigsUpdatedListener(ListenerId id) = 0;
    virtual std::string GetRemoteConfigsValueAsString(const std::string& key, const std::string& fallback) const = 0;

    virtual void NewDesignEvent(const std::string& eventId) = 0;
    // One to three progression parts, outermost first.
    virtual void NewProgressionEvent(GAProgressionStatus status, const std::vector<std::string>& parts) = 0;
    virtual void NewAdEvent(const GAAdEvent& event) = 0;
};

// ---------------------------------------------------------------------------------------------
// Firebase Analytics

enum class FirebaseDependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther,
};
template <>
struct EnumNames<FirebaseDependencyStatus> {
    static constexpr std::pair<FirebaseDependencyStatus, const char*> kValues[] = {
        {FirebaseDependencyStatus::Available, "Available"},
        {FirebaseDependencyStatus::UnavailableDisabled, "UnavailableDisabled"},
        {FirebaseDependencyStatus::UnavailableInvalid, "UnavailableInvalid"},
        {FirebaseDependencyStatus::UnavailableMissing, "UnavailableMissing"},
        {FirebaseDependencyStatus::UnavailablePermission, "UnavailablePermission"},
        {FirebaseDependencyStatus::UnavailableUpdateRequired, "UnavailableUpdateRequired"},
        {FirebaseDependencyStatus::UnavailableUpdating, "UnavailableUpdating"},
        {FirebaseDependencyStatus::UnavailableOther, "UnavailableOther"}};
};

enum class FirebaseLogLevel { Verbose, Debug, Info, Warning, Error, Assert };

// The started default app; a zero id means none.
struct FirebaseAppHandle {
    std::uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
};

struct FirebaseParameter {
    std::string name;
    std::variant<std::int64_t, double, std::string> value;
};

class FirebaseAnalyticsService : public EngineSystem {
public:
    // Starts the dependency check; `continuation` gets its outcome on the main thread in a later
    // frame. An error means the check could not be started and the continuation never runs.
    virtual Status CheckAndFixDependenciesAsync(std::function<void(FirebaseDependencyStatus)> continuation) = 0;
    virtual FirebaseAppHandle DefaultInstance() = 0;
    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    virtual void SetLogLevel(FirebaseLogLevel level) = 0;
    // Dropped while collection is disabled.
    virtual void LogEvent(const std::string& name, const std::vector<FirebaseParameter>& parameters) = 0;
};

// ---------------------------------------------------------------------------------------------
// Facebook

class FacebookService : public EngineSystem {
public:
    virtual bool IsInitialized() const = 0;
    // `onInitComplete` runs on the main thread in a later frame, whether or not initialisation
    // worked (ask IsInitialized). `onGameShownChanged` hears the game being hidden (false) or
    // shown again (true) by the service's own screens.
    virtual void Init(std::function<void()> onInitComplete, std::function<void(bool)> onGameShownChanged) = 0;
    // The service's launch event.
    virtual void ActivateApp() = 0;
};

}  // namespace engine
