/*
 * Reads a JSON profile of simulated service behaviour into a ServicesProfile and sets the engine's
 * local services from it. Reading is driven by a table that maps section and key to a small
 * reader, which either stores the checked value or gives back the reason for refusing it; the loop
 * over the document adds the file and key path to that reason. Applying is a separate step that
 * takes a finished profile, so a refused file changes no service.
 */
#include "platform/services/ServicesProfile.h"

#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/engine/detail/JsonFile.h"
#include "platform/services/LocalAnalytics.h"

namespace engine {

namespace {

// Reads one value into the profile; the result is the reason it is refused.
using KeyReader = std::function<std::optional<std::string>(ServicesProfile&, const Json&)>;

// An empty result means the value was stored. On a refusal `out` keeps what it had, and the two
// readers below follow the same convention.
std::optional<std::string> ReadBool(bool& out, const Json& value) {
    if (!value.is_boolean()) return "expected true or false, found " + JsonKindName(value);
    out = value.get<bool>();
    return std::nullopt;
}

std::optional<std::string> ReadSeconds(double& out, const Json& value) {
    // The kind test must come first, since the later tests take the value as a double. Zero passes
    // and -0.5 is refused.
    if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < 0)
        return "expected a number of seconds 0 or more, found " + value.dump();
    out = value.get<double>();
    return std::nullopt;
}

// Looks for an exact match, case included, and gathers the names passed on the way. After a miss
// the list is therefore complete and can go straight into the message.
std::optional<std::string> ReadStatus(FirebaseDependencyStatus& out, const Json& value) {
    std::string names;
    for (const auto& [status, name] : EnumNames<FirebaseDependencyStatus>::kValues) {
        if (value.is_string() && value.get<std::string>() == name) {
            out = status;
            return std::nullopt;
        }
        names += std::string(names.empty() ? "" : ", ") + name;
    }
    return "expected one of " + names + ", found " + value.dump();
}

using Section = std::map<std::string, KeyReader, std::less<>>;

// Built on the first call and shared by later ones. A new key needs an entry here with a reader
// bound to its field; a new section also needs its name in the "unknown key" message of
// ReadServicesProfile, which is written out by hand.
const std::map<std::string, Section, std::less<>>& Sections() {
    static const std::map<std::string, Section, std::less<>> kSections = {
        {"firebase",
         {{"dependencyStatus",
           [](ServicesProfile& p, const Json& v) { return ReadStatus(p.firebase.dependencyStatus, v); }},
          {"checkSeconds", [](ServicesProfile& p, const Json& v) { return ReadSeconds(p.firebase.checkSeconds, v); }},
          {"checkThrows", [](ServicesProfile& p, const Json& v) { return ReadBool(p.firebase.checkThrows, v); }}}},
        {"facebook",
         {{"initSucceeds", [](ServicesProfile& p, const Json& v) { return ReadBool(p.facebook.initSucceeds, v); }},
          {"initSeconds", [](ServicesProfile& p, const Json& v) { return ReadSeconds(p.facebook.initSeconds, v); }},
          {"alreadyInitialized",
           [](ServicesProfile& p, const Json& v) { return ReadBool(p.facebook.alreadyInitialized, v); }}}},
    };
    return kSections;
}

}  // namespace

Result<ServicesProfile> ReadServicesProfile(const std::filesystem::path& file) {
    const std::string where = file.string();
    Result<Json> read = ReadJsonObjectFile(file, where);
    if (!read) return Error{read.error()};
    const Json& doc = read.value();

    ServicesProfile profile;
    for (const auto& [sectionName, section] : doc.items()) {
        auto known = Sections().find(sectionName);
        if (known == Sections().end())
            return Error{where + ": " + sectionName + ": unknown key (expected firebase, facebook)"};
        if (!section.is_object())
            return Error{where + ": " + sectionName + ": expected an object, found " + JsonKindName(section)};
        for (const auto& [key, value] : section.items()) {
            const std::string path = sectionName + "." + key;
            auto reader = known->second.find(key);
            if (reader == known->second.end()) return Error{where + ": " + path + ": unknown key"};
            // The reader has the profile itself to write to, so earlier keys are already stored
            // when a later one is refused. Returning the error drops that half-filled profile.
            if (auto refused = reader->second(profile, value)) return Error{where + ": " + path + ": " + *refused};
        }
    }
    return profile;
}

void ApplyServicesProfile(Engine& engine, const ServicesProfile& profile) {
    // The cast gives null when the engine has no such service or has another implementation of it,
    // and the block is then skipped.
    if (auto* firebase = dynamic_cast<LocalFirebaseAnalytics*>(engine.GetSystem<FirebaseAnalyticsService>())) {
        firebase->SetDependencyResult(profile.firebase.dependencyStatus);
        firebase->SetCheckSeconds(profile.firebase.checkSeconds);
        firebase->SetCheckStartError(profile.firebase.checkThrows
                                         ? std::optional<std::string>("the dependency check could not be started")
                                         : std::nullopt);
    }
    if (auto* facebook = dynamic_cast<LocalFacebook*>(engine.GetSystem<FacebookService>())) {
        facebook->SetInitSucceeds(profile.facebook.initSucceeds);
        facebook->SetInitSeconds(profile.facebook.initSeconds);
        facebook->SetInitialized(profile.facebook.alreadyInitialized);
    }
}

}  // namespace engine
