// Remote configuration read from a file, standing in for what a remote service would send:
// {"values": {"KEY": "TEXT", ...}, "ready": "start" | SECONDS}.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/engine/Result.h"

namespace engine {

class LocalGameAnalytics;

struct RemoteConfigFile {
    // Texts, as a remote service sends them; the game decides how to read each one.
    std::map<std::string, std::string> values;
    // Unscaled seconds after the analytics service starts at which the values arrive with an
    // update notification; none: they are ready when it starts.
    std::optional<double> readySeconds;
};

// Reads and checks the whole file. "ready" may be left out (ready at start); any other member, a
// value that is not a text, or a "ready" that is neither "start" nor a number of seconds 0 or more
// is refused with `FILE: member: reason`.
Result<RemoteConfigFile> ReadRemoteConfigFile(const std::filesystem::path& file);
// The same checks on text already read; `where` names the file in messages.
Result<RemoteConfigFile> ParseRemoteConfig(const std::string& text, const std::string& where);

// Hands the file's values to the service as the file says: ready at start, or delivered later.
void ApplyRemoteConfigFile(LocalGameAnalytics& service, const RemoteConfigFile& config);

}  // namespace engine
