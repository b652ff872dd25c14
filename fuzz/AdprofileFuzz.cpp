// Ad profiles (--ad-profile, the ad-profile verb): the JSON reader, then every key checked. A
// profile that is refused says so as "FILE: key: reason"; one that is taken holds only values the
// simulated network can run with.

#include <cmath>
#include <string>

#include "FuzzTarget.h"
#include "platform/engine/Log.h"
#include "platform/services/ads/AdProfile.h"

namespace {

bool Seconds(double s) { return std::isfinite(s) && s >= 0 && s <= 86400; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::LogSinks::Get().SetStderr(false);
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto profile = engine::ads::ParseAdProfile(text, "fuzz.json");
    if (!profile) {
        const std::string& message = profile.error();
        if (message.rfind("fuzz.json: ", 0) != 0 || message.size() <= 11) __builtin_trap();
        return 0;
    }
    const engine::ads::AdProfile& p = profile.value();
    if (!Seconds(p.startSeconds) || !Seconds(p.viewer.seconds)) __builtin_trap();
    for (const auto& adapter : p.adapters)
        if (adapter.className.empty() || adapter.latency < 0) __builtin_trap();
    for (const auto& format : p.formats) {
        if (!Seconds(format.loadSeconds)) __builtin_trap();
        if (format.paid && (format.paid->valueMicros < 0 || format.paid->currencyCode.size() != 3 ||
                            format.paid->precision < 0 || format.paid->precision > 3))
            __builtin_trap();
    }
    return 0;
}
