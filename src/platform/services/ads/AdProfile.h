// How the simulated ad network behaves: when start-up answers and with which adapters, on which
// thread callbacks arrive, and per format whether ads fill, how long loads take, whether a shown
// ad fails to present and what an impression pays, with ad units that differ from their format;
// and how the viewer treats a full-screen ad.
//
// Read from JSON (assets/config/ads.json by default). A file may give only some keys; the others
// keep the defaults below. Unknown keys and values that do not fit are refused with
// "FILE: key: reason", the key written as a path ("formats.rewarded.fill").
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Result.h"
#include "platform/services/ads/AdNetwork.h"

namespace engine::ads {

enum class CallbackThread { Main, Worker };
enum class ViewerMode {
    Watch,       // watches to the end after `seconds`: a rewarded video earns, then closes
    CloseEarly,  // closes after `seconds`, never earning
    Wait,        // stays open until the player or a script closes it
};

struct FormatProfile {
    bool fill = true;
    double loadSeconds = 1;
    bool failToPresent = false;
    // Sent once per impression; none: the format pays nothing.
    std::optional<AdValue> paid = AdValue{1500, "USD", 1};
};

// What an ad unit changes of its format's profile: the keys given, the others as the format has
// them.
struct FormatChanges {
    std::optional<bool> fill;
    std::optional<double> loadSeconds;
    std::optional<bool> failToPresent;
    std::optional<std::optional<AdValue>> paid;

    FormatProfile AppliedTo(FormatProfile format) const;
};

struct ViewerProfile {
    ViewerMode mode = ViewerMode::Watch;
    double seconds = 5;
};

struct AdProfile {
    double startSeconds = 0.5;
    std::vector<AdapterStatus> adapters = DefaultAdapters();
    CallbackThread callbacks = CallbackThread::Main;
    // Indexed by AdFormat.
    std::array<FormatProfile, 4> formats{};
    // By the ad unit id the game loads with. A network knows its ad units, not the game's slots;
    // slots with ids of their own can be told apart this way (one interstitial slot failing
    // while another shows).
    std::map<std::string, FormatChanges> adUnits;
    ViewerProfile viewer;

    FormatProfile& format(AdFormat f) { return formats[static_cast<std::size_t>(f)]; }
    const FormatProfile& format(AdFormat f) const { return formats[static_cast<std::size_t>(f)]; }
    // What a load or show of `adUnitId` follows: its format's profile with the unit's changes.
    FormatProfile ForUnit(AdFormat f, const std::string& adUnitId) const;

    static std::vector<AdapterStatus> DefaultAdapters();
};

// The key of each format in a profile: "banner", "interstitial", "rewarded", "appOpen".
const char* FormatKey(AdFormat format);

// `where` names the file in messages.
Result<AdProfile> ParseAdProfile(const std::string& text, const std::string& where);
// A missing file is an error like any other; callers that accept a missing default check first.
Result<AdProfile> LoadAdProfile(const std::filesystem::path& file);

}  // namespace engine::ads
