/*
 * Turns a JSON document of text values into a RemoteConfigFile and passes it on to the local
 * analytics service. Text and file input differ only in how the JSON is obtained; both end in
 * FromDocument, which checks the members. The first problem met ends the reading with an error, so
 * a caller gets either a whole configuration or none.
 */
#include "platform/services/RemoteConfigFile.h"

#include <cmath>

#include "platform/engine/detail/JsonFile.h"
#include "platform/services/LocalAnalytics.h"

namespace engine {

namespace {

Result<RemoteConfigFile> FromDocument(const Json& doc, const std::string& where) {
    RemoteConfigFile config;
    bool haveValues = false;
    for (const auto& [member, value] : doc.items()) {
        if (member == "values") {
            if (!value.is_object()) return Error{where + ": values: expected an object, found " + JsonKindName(value)};
            for (const auto& [key, text] : value.items()) {
                if (!text.is_string())
                    return Error{where + ": values: \"" + key + "\": expected a text, found " + JsonKindName(text)};
                config.values[key] = text.get<std::string>();
            }
            // Set even for an empty object, so {"values": {}} is accepted while a document without
            // the member is refused after the loop.
            haveValues = true;
        } else if (member == "ready") {
            if (value.is_string() && value.get<std::string>() == "start") {
                config.readySeconds.reset();
            } else if (value.is_number() && std::isfinite(value.get<double>()) && value.get<double>() >= 0) {
                config.readySeconds = value.get<double>();
            } else {
                return Error{where + ": ready: expected \"start\" or a number of seconds 0 or more, found " +
                             value.dump()};
            }
        } else {
            return Error{where + ": " + member + ": unknown member (expected values and ready)"};
        }
    }
    if (!haveValues) return Error{where + ": values: missing"};
    return config;
}

}  // namespace

Result<RemoteConfigFile> ParseRemoteConfig(const std::string& text, const std::string& where) {
    Result<Json> parsed = ParseJson(text, where);
    if (!parsed) return Error{parsed.error()};
    // FromDocument walks named members and does not test for an object itself, so the kind must be
    // settled before the call.
    if (!parsed.value().is_object())
        return Error{where + ": expected an object, found " + JsonKindName(parsed.value())};
    return FromDocument(parsed.value(), where);
}

Result<RemoteConfigFile> ReadRemoteConfigFile(const std::filesystem::path& file) {
    const std::string where = file.string();
    Result<Json> read = ReadJsonObjectFile(file, where);
    if (!read) return Error{read.error()};
    return FromDocument(read.value(), where);
}

void ApplyRemoteConfigFile(LocalGameAnalytics& service, const RemoteConfigFile& config) {
    // The test is for presence, not for zero: "ready": 0 still goes through ScheduleRemoteConfigs,
    // with a time of 0.
    if (config.readySeconds)
        service.ScheduleRemoteConfigs(config.values, *config.readySeconds);
    else
        service.SetRemoteConfigValues(config.values);
}

}  // namespace engine
