/*
 * Stamps each analytics call with the frame and time, writes it to the file if there is one, and
 * keeps it in memory for Lines to search. The file comes first and its failures only reach the
 * log, so the memory copy is made either way.
 */
#include "platform/services/AnalyticsRecorder.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace engine {

namespace {

// Stands in the file for lines that were lost. It carries the time at which it is built, not that
// of the losses.
Json GapLine(std::uint64_t lost) {
    Json line{{"service", "analytics"}, {"kind", "gap"}, {"lost", lost}};
    if (Engine* engine = Engine::TryCurrent()) {
        line["frame"] = engine->time().frameCount;
        line["time"] = engine->time().time;
    }
    return line;
}

// Event texts come from game data and remote values: bytes that are not UTF-8 are replaced
// rather than allowed to throw.
std::string LineText(const Json& line) { return line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n"; }

}  // namespace

AnalyticsRecorder::AnalyticsRecorder(std::optional<std::filesystem::path> dataDir) {
    if (!dataDir) return;
    file_ = *dataDir / std::string(kFileName);
    out_ =
        std::make_unique<AppendFile>(*file_, kMaxFileBytes, [](std::uint64_t lost) { return LineText(GapLine(lost)); });
}

void AnalyticsRecorder::Record(Json fields) {
    // Anything but an object is wrapped, 5 becoming {"value": 5}, because the stamps below need
    // keys to go under.
    if (!fields.is_object()) fields = Json{{"value", std::move(fields)}};
    if (Engine* engine = Engine::TryCurrent()) {
        fields["frame"] = engine->time().frameCount;
        fields["time"] = engine->time().time;
    }
    // Must come before the push_back, which moves the fields away.
    Append(fields);
    // Drops 500 lines at once rather than one per call, so the costly shift of the vector is rare:
    // the call that finds 1000 lines leaves 501.
    if (!keepEveryLine_ && lines_.size() >= kKeptInMemory)
        lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(kKeptInMemory / 2));
    lines_.push_back(std::move(fields));
}

std::vector<Json> AnalyticsRecorder::Lines(std::string_view service, std::string_view kind) const {
    std::vector<Json> out;
    for (const Json& line : lines_) {
        // A line without the key reads as empty text here, so it is skipped rather than throwing.
        if (line.value("service", std::string()) != service) continue;
        if (!kind.empty() && line.value("kind", std::string()) != kind) continue;
        out.push_back(line);
    }
    return out;
}

void AnalyticsRecorder::Append(const Json& line) {
    if (!out_) return;
    const AppendFile::Outcome outcome = out_->Append(LineText(line));
    // A problem can come with a line that was still written; only the case below means the line is
    // missing from the file.
    if (outcome.problem && outcome.written) LogWarning("analytics: " + *outcome.problem);
    if (outcome.problem && !outcome.written)
        LogWarning("analytics: " + *outcome.problem + "; recording goes on in memory and the file resumes when it can");
    if (outcome.resumedAfter > 0)
        LogWarning("analytics: " + file_->string() + " is written again; " + std::to_string(outcome.resumedAfter) +
                   (outcome.resumedAfter == 1 ? " line is" : " lines are") + " missing from it");
}

}  // namespace engine
