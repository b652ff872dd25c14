/*
 * Turns JSON text into an AdProfile and works out the settings one ad unit follows. LoadAdProfile
 * reads the file and passes its text to ParseAdProfile, which starts from a default profile and
 * overwrites the keys it finds, section by section. Reader checks names, types and ranges, and the
 * first refusal ends the parse, so a caller gets a complete profile or an error and no half-read
 * one. Format keys are applied to the defaults while parsing; ad unit keys are stored as changes
 * and applied later, in ForUnit.
 */
#include "platform/services/ads/AdProfile.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "platform/engine/RegularFile.h"
#include "platform/engine/detail/JsonFile.h"

namespace engine::ads {

namespace {

// Reads one object's keys against a fixed set, collecting the first refusal.
class Reader {
public:
    // `where` begins each message, so it is normally the file name.
    explicit Reader(std::string where) : where_(std::move(where)) {}

    // Error converts to Status, so a check can end with `return Fail(...)`. A refused fill reads
    // "FILE: formats.rewarded.fill: must be true or false".
    Status Fail(const std::string& key, const std::string& reason) const {
        return Error{where_ + ": " + key + ": " + reason};
    }

    // An empty key stands for the whole document and is shown as "(top level)".
    Status Object(const Json& json, const std::string& key) const {
        if (!json.is_object()) return Fail(key.empty() ? "(top level)" : key, "must be an object");
        return {};
    }

    // Call Object first: this walks the names of an object. The first name outside `known` is
    // refused, so a misspelt "loadSecond" is an error instead of a silently kept default.
    Status Keys(const Json& json, const std::string& path, std::initializer_list<const char*> known) const {
        for (const auto& [name, value] : json.items()) {
            bool found = false;
            for (const char* k : known) found = found || name == k;
            if (!found) return Fail(Join(path, name), "unknown key");
        }
        return {};
    }

    // Both bounds are allowed, and whole numbers are accepted as well as fractions. `out` is
    // written only on success, so a refused value leaves the earlier one.
    Status Number(const Json& json, const std::string& key, double& out, double min, double max) const {
        if (!json.is_number()) return Fail(key, "must be a number");
        const double v = json.get<double>();
        // The finite check has to be there for NaN, which compares false against both bounds and
        // would otherwise pass.
        if (!std::isfinite(v) || v < min || v > max)
            return Fail(key, "must be a number from " + Text(min) + " to " + Text(max));
        out = v;
        return {};
    }

    Status Bool(const Json& json, const std::string& key, bool& out) const {
        if (!json.is_boolean()) return Fail(key, "must be true or false");
        out = json.get<bool>();
        return {};
    }

    Status String(const Json& json, const std::string& key, std::string& out) const {
        if (!json.is_string()) return Fail(key, "must be a text");
        out = json.get<std::string>();
        return {};
    }

    // Only numbers written without a fraction count as whole: 1500 passes, 1500.0 is refused.
    // `max` must not be negative, because it is cast to unsigned below.
    Status Integer(const Json& json, const std::string& key, std::int64_t& out, std::int64_t min,
                   std::int64_t max) const {
        if (!json.is_number_integer()) return Fail(key, "must be a whole number");
        // Values above the signed range are held as unsigned and would turn negative in the signed
        // read, so they are compared as unsigned first.
        if (json.is_number_unsigned() && json.get<std::uint64_t>() > static_cast<std::uint64_t>(max))
            return Fail(key, "must be from " + std::to_string(min) + " to " + std::to_string(max));
        const std::int64_t v = json.get<std::int64_t>();
        if (v < min || v > max) return Fail(key, "must be from " + std::to_string(min) + " to " + std::to_string(max));
        out = v;
        return {};
    }

    // At the top level the path is empty, so the name stands alone without a leading dot.
    static std::string Join(const std::string& path, const std::string& name) {
        return path.empty() ? name : path + "." + name;
    }

private:
    static std::string Text(double v) {
        std::ostringstream out;
        out << v;
        return out.str();
    }
    std::string where_;
};

// A day: beyond it a wait is a typing mistake, not a profile.
constexpr double kMaxSeconds = 86400;

// A list in the file replaces the default adapters as a whole; nothing is merged by className. An
// empty array is accepted and leaves no adapters. The list is built aside and moved into `out`
// only after its last entry has passed.
Status ReadAdapters(const Reader& r, const Json& json, std::vector<AdapterStatus>& out) {
    if (!json.is_array()) return r.Fail("adapters", "must be an array of {className, state, description, latency}");
    std::vector<AdapterStatus> adapters;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const std::string key = "adapters[" + std::to_string(i) + "]";
        const Json& a = json[i];
        if (Status s = r.Object(a, key); !s) return s;
        if (Status s = r.Keys(a, key, {"className", "state", "description", "latency"}); !s) return s;
        AdapterStatus status;
        if (!a.contains("className")) return r.Fail(key + ".className", "is missing");
        if (Status s = r.String(a["className"], key + ".className", status.className); !s) return s;
        if (status.className.empty()) return r.Fail(key + ".className", "must not be empty");
        if (!a.contains("state")) return r.Fail(key + ".state", "is missing");
        std::string state;
        if (Status s = r.String(a["state"], key + ".state", state); !s) return s;
        if (state == "Ready")
            status.state = AdapterState::Ready;
        else if (state == "NotReady")
            status.state = AdapterState::NotReady;
        else
            return r.Fail(key + ".state", "must be \"Ready\" or \"NotReady\"");
        if (a.contains("description"))
            if (Status s = r.String(a["description"], key + ".description", status.description); !s) return s;
        if (a.contains("latency")) {
            std::int64_t latency = 0;
            // The upper bound is that of int, which keeps the cast to `status.latency` below from
            // losing anything.
            if (Status s = r.Integer(a["latency"], key + ".latency", latency, 0, std::numeric_limits<int>::max()); !s)
                return s;
            status.latency = static_cast<int>(latency);
        }
        adapters.push_back(std::move(status));
    }
    out = std::move(adapters);
    return {};
}

// Keys left out of a `paid` object take the default impression's.
Status ReadPaid(const Reader& r, const Json& json, const std::string& key, std::optional<AdValue>& out) {
    // null is a value of its own: it clears the payment, whereas leaving `paid` out keeps what the
    // format has.
    if (json.is_null()) {
        out.reset();
        return {};
    }
    if (!json.is_object()) return r.Fail(key, "must be {valueMicros, currencyCode, precision} or null");
    if (Status s = r.Keys(json, key, {"valueMicros", "currencyCode", "precision"}); !s) return s;
    // The gaps are filled from a fresh FormatProfile, not from the format being changed.
    // {"valueMicros": 2500} therefore gives 2500, "USD", 1, even for an ad unit whose format pays
    // in "EUR".
    AdValue value = FormatProfile{}.paid.value();
    if (json.contains("valueMicros"))
        if (Status s = r.Integer(json["valueMicros"], key + ".valueMicros", value.valueMicros, 0,
                                 std::numeric_limits<std::int64_t>::max());
            !s)
            return s;
    if (json.contains("currencyCode")) {
        if (Status s = r.String(json["currencyCode"], key + ".currencyCode", value.currencyCode); !s) return s;
        const std::string& c = value.currencyCode;
        // Only the shape is checked: "usd" and "US" are refused, while any three capitals pass.
        if (c.size() != 3 || !std::all_of(c.begin(), c.end(), [](char ch) { return ch >= 'A' && ch <= 'Z'; }))
            return r.Fail(key + ".currencyCode", "must be three capital letters, e.g. \"USD\"");
    }
    if (json.contains("precision")) {
        std::int64_t precision = 0;
        if (Status s = r.Integer(json["precision"], key + ".precision", precision, 0, 3); !s) return s;
        value.precision = static_cast<int>(precision);
    }
    out = value;
    return {};
}

// The keys of a format, under `formats` or for one ad unit under `adUnits`.
Status ReadFormatChanges(const Reader& r, const Json& json, const std::string& key, FormatChanges& out) {
    if (Status s = r.Object(json, key); !s) return s;
    if (Status s = r.Keys(json, key, {"fill", "loadSeconds", "failToPresent", "paid"}); !s) return s;
    if (json.contains("fill")) {
        bool fill = true;
        if (Status s = r.Bool(json["fill"], key + ".fill", fill); !s) return s;
        // Setting the optional records that the key was given. A unit with "fill": true then
        // overrides a format with false, although true is also the default.
        out.fill = fill;
    }
    if (json.contains("loadSeconds")) {
        double seconds = 0;
        if (Status s = r.Number(json["loadSeconds"], key + ".loadSeconds", seconds, 0, kMaxSeconds); !s) return s;
        out.loadSeconds = seconds;
    }
    if (json.contains("failToPresent")) {
        bool fails = false;
        if (Status s = r.Bool(json["failToPresent"], key + ".failToPresent", fails); !s) return s;
        out.failToPresent = fails;
    }
    if (json.contains("paid")) {
        std::optional<AdValue> paid;
        if (Status s = ReadPaid(r, json["paid"], key + ".paid", paid); !s) return s;
        // The outer optional is set even when `paid` is empty, which is how a null in the file
        // stays different from a missing key.
        out.paid = paid;
    }
    return {};
}

// The changes are kept unapplied, so a unit may name one key and follow its format for the rest.
// An empty object is accepted and changes nothing.
Status ReadAdUnits(const Reader& r, const Json& json, std::map<std::string, FormatChanges>& out) {
    if (Status s = r.Object(json, "adUnits"); !s) return s;
    for (const auto& [id, changes] : json.items()) {
        // Quoted: ids hold dots and slashes, and the shipped build gives some slots an empty one.
        if (Status s = ReadFormatChanges(r, changes, "adUnits[\"" + id + "\"]", out[id]); !s) return s;
    }
    return {};
}

// Writes straight into `out`, so a failure can leave part of it changed; ParseAdProfile drops the
// whole profile in that case.
Status ReadViewer(const Reader& r, const Json& json, ViewerProfile& out) {
    if (Status s = r.Object(json, "viewer"); !s) return s;
    if (Status s = r.Keys(json, "viewer", {"mode", "seconds"}); !s) return s;
    if (json.contains("mode")) {
        std::string mode;
        if (Status s = r.String(json["mode"], "viewer.mode", mode); !s) return s;
        if (mode == "watch")
            out.mode = ViewerMode::Watch;
        else if (mode == "closeEarly")
            out.mode = ViewerMode::CloseEarly;
        else if (mode == "wait")
            out.mode = ViewerMode::Wait;
        else
            return r.Fail("viewer.mode", "must be \"watch\", \"closeEarly\" or \"wait\"");
    }
    if (json.contains("seconds"))
        if (Status s = r.Number(json["seconds"], "viewer.seconds", out.seconds, 0, kMaxSeconds); !s) return s;
    return {};
}

}  // namespace

// Works on its own copy. With a format of fill true and loadSeconds 1, changes holding only
// loadSeconds 3 give fill true and loadSeconds 3.
FormatProfile FormatChanges::AppliedTo(FormatProfile format) const {
    if (fill) format.fill = *fill;
    if (loadSeconds) format.loadSeconds = *loadSeconds;
    if (failToPresent) format.failToPresent = *failToPresent;
    // The test is on the outer optional. If that holds an empty inner one, the assignment clears
    // the format's payment.
    if (paid) format.paid = *paid;
    return format;
}

// The lookup is by id alone, so an id used with two formats gets the same changes on top of each.
// An id without an entry follows its format unchanged.
FormatProfile AdProfile::ForUnit(AdFormat f, const std::string& adUnitId) const {
    const auto unit = adUnits.find(adUnitId);
    return unit == adUnits.end() ? format(f) : unit->second.AppliedTo(format(f));
}

// The order matters: SimCore::NextResponse names the first Ready adapter as the one that served an
// ad, which is the first entry here.
std::vector<AdapterStatus> AdProfile::DefaultAdapters() {
    return {{"mediation.vungle.VungleMediationAdapter", AdapterState::Ready, "Ready", 120},
            {"mediation.applovin.AppLovinMediationAdapter", AdapterState::Ready, "Ready", 95},
            {"mediation.ironsource.IronSourceMediationAdapter", AdapterState::NotReady,
             "Timeout waiting for the adapter to start", 10000}};
}

// ParseAdProfile uses these strings both to look up a format and to name it in messages, so they
// must match its list of known format keys. "?" is reached only by a value outside the enum.
const char* FormatKey(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "banner";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
        case AdFormat::AppOpen:
            return "appOpen";
    }
    return "?";
}

Result<AdProfile> ParseAdProfile(const std::string& text, const std::string& where) {
    auto parsed = ParseJson(text, where);
    if (!parsed) return Error{parsed.error()};
    const Json& json = parsed.value();
    const Reader r(where);
    // Starts with every default in place; the sections below overwrite only what the file gives.
    AdProfile profile;
    if (Status s = r.Object(json, ""); !s) return Error{s.error()};
    // Runs before any value is read, so an unknown top-level key is reported ahead of a bad value.
    if (Status s = r.Keys(json, "", {"startSeconds", "adapters", "callbacks", "formats", "adUnits", "viewer"}); !s)
        return Error{s.error()};
    if (json.contains("startSeconds"))
        if (Status s = r.Number(json["startSeconds"], "startSeconds", profile.startSeconds, 0, kMaxSeconds); !s)
            return Error{s.error()};
    if (json.contains("adapters"))
        if (Status s = ReadAdapters(r, json["adapters"], profile.adapters); !s) return Error{s.error()};
    if (json.contains("callbacks")) {
        std::string thread;
        if (Status s = r.String(json["callbacks"], "callbacks", thread); !s) return Error{s.error()};
        if (thread == "main")
            profile.callbacks = CallbackThread::Main;
        else if (thread == "worker")
            profile.callbacks = CallbackThread::Worker;
        else
            return Error{r.Fail("callbacks", "must be \"main\" or \"worker\"").error()};
    }
    if (json.contains("formats")) {
        const Json& formats = json["formats"];
        if (Status s = r.Object(formats, "formats"); !s) return Error{s.error()};
        if (Status s = r.Keys(formats, "formats", {"banner", "interstitial", "rewarded", "appOpen"}); !s)
            return Error{s.error()};
        for (AdFormat f : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen}) {
            if (!formats.contains(FormatKey(f))) continue;
            FormatChanges changes;
            if (Status s = ReadFormatChanges(r, formats[FormatKey(f)], std::string("formats.") + FormatKey(f), changes);
                !s)
                return Error{s.error()};
            // Applied at once to the default format. ForUnit later lays the unit's changes over
            // this result, so the order of sections in the file does not matter.
            profile.format(f) = changes.AppliedTo(profile.format(f));
        }
    }
    if (json.contains("adUnits"))
        if (Status s = ReadAdUnits(r, json["adUnits"], profile.adUnits); !s) return Error{s.error()};
    if (json.contains("viewer"))
        if (Status s = ReadViewer(r, json["viewer"], profile.viewer); !s) return Error{s.error()};
    return profile;
}

Result<AdProfile> LoadAdProfile(const std::filesystem::path& file) {
    // A profile is a few hundred bytes; anything past this is not one.
    constexpr std::size_t kMaxProfileBytes = 1 << 20;
    // The limit is 1 << 20, or 1048576 bytes.
    auto text = ReadRegularFile(file, kMaxProfileBytes);
    // The path is added here for read errors; parse errors get it through `where`.
    if (!text) return Error{file.string() + ": " + text.error()};
    return ParseAdProfile(text.value(), file.string());
}

}  // namespace engine::ads
