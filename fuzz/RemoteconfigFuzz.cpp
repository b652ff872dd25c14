// Remote configuration files (--remote-config, the remote-config verb): the JSON reader, then the
// members checked, then the values handed to the analytics service as the file says and read
// back. A refused file says so as "FILE: member: reason".

#include <cmath>
#include <string>

#include "FuzzTarget.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/services/LocalAnalytics.h"
#include "platform/services/RemoteConfigFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One engine for the whole run, with the analytics service started, as the game starts it.
    static engine::LocalGameAnalytics* service = [] {
        engine::LogSinks::Get().SetStderr(false);
        auto* e = new engine::Engine(engine::EngineOptions{});
        engine::LocalAnalytics local = engine::InstallLocalAnalytics(*e, std::nullopt);
        local.gameAnalytics.Initialize();
        return &local.gameAnalytics;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto config = engine::ParseRemoteConfig(text, "fuzz.json");
    if (!config) {
        const std::string& message = config.error();
        if (message.rfind("fuzz.json: ", 0) != 0 || message.size() <= 11) __builtin_trap();
        return 0;
    }
    const engine::RemoteConfigFile& c = config.value();
    if (c.readySeconds && !(std::isfinite(*c.readySeconds) && *c.readySeconds >= 0)) __builtin_trap();
    // Ready at start: every value is there at once, under its own key.
    engine::RemoteConfigFile now = c;
    now.readySeconds.reset();
    engine::ApplyRemoteConfigFile(*service, now);
    for (const auto& [key, value] : c.values)
        if (service->GetRemoteConfigsValueAsString(key, "\x01missing") != value) __builtin_trap();
    return 0;
}
