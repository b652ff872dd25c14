#include "platform/services/AnalyticsRecorder.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace engine {

AnalyticsRecorder::AnalyticsRecorder(std::optional<std::filesystem::path> dataDir) {
    if (dataDir) file_ = *dataDir / std::string(kFileName);
}

void AnalyticsRecorder::Record(Json fields) {
    if (!fields.is_object()) fields = Json{{"value", std::move(fields)}};
    if (Engine* engine = Engine::TryCurrent()) {
        fields["frame"] = engine->time().frameCount;
        fields["time"] = engine->time().time;
    }
    Append(fields);
    if (!keepEveryLine_ && lines_.size() >= kKeptInMemory)
        lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(kKeptInMemory / 2));
    lines_.push_back(std::move(fields));
}

std::vector<Json> AnalyticsRecorder::Lines(std::string_view service, std::string_view kind) const {
    std::vector<Json> out;
    for (const Json& line : lines_) {
        if (line.value("service", std::string()) != service) continue;
        if (!kind.empty() && line.value("kind", std::string()) != kind) continue;
        out.push_back(line);
    }
    return out;
}

void AnalyticsRecorder::Append(const Json& line) {
    if (!file_ || fileFailed_) return;
    if (!out_.is_open()) out_.open(*file_, std::ios::app | std::ios::binary);
    if (out_.is_open()) {
        // Event texts come from game data and remote values: bytes that are not UTF-8 are
        // replaced rather than allowed to throw.
        out_ << line.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
        out_.flush();
    }
    if (!out_.is_open() || !out_) {
        fileFailed_ = true;
        out_.close();
        LogWarning("analytics: cannot write " + file_->string() + "; recording in memory only from now on");
    }
}

}  // namespace engine
