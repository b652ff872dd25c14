// The local record of every analytics call: one JSON object per call, appended as one line to
// analytics.jsonl when a data folder is given, and kept in memory: the recent lines only, unless a
// test asks for all of them. Every line carries "frame"
// (the frame count) and "time" (game seconds) of the moment it was recorded. The file is kept
// like the log: private to the user, never written through a link, turned over to
// analytics.1.jsonl past kMaxFileBytes, and resumed after a failed write with a line
// {"service": "analytics", "kind": "gap", "lost": N} where N lines are missing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/engine/AppendFile.h"
#include "platform/engine/EngineSystem.h"
#include "platform/engine/detail/Json.h"

namespace engine {

class AnalyticsRecorder final : public EngineSystem {
public:
    static constexpr std::string_view kFileName = "analytics.jsonl";
    // About two thousand levels of play per file.
    static constexpr std::uint64_t kMaxFileBytes = 4 * 1024 * 1024;

    // With no folder the record stays in memory only. The folder is expected to exist; the file is
    // opened on the first line.
    explicit AnalyticsRecorder(std::optional<std::filesystem::path> dataDir);

    // `fields` must be a JSON object. When the file cannot be opened or written, one log line
    // says so and recording goes on in memory; each later line tries the file again, and the
    // first that gets in says in the log how many lines the file misses.
    void Record(Json fields);

    // At most this many lines stay in memory; once there are more, the older half goes. A long
    // run keeps its whole record in the file, not in memory.
    static constexpr std::size_t kKeptInMemory = 1000;
    // Tests: keep every line in memory.
    void KeepEveryLine() { keepEveryLine_ = true; }

    const std::vector<Json>& lines() const { return lines_; }
    // The recorded lines of one service, and of one kind when `kind` is not empty, in order.
    std::vector<Json> Lines(std::string_view service, std::string_view kind = {}) const;
    // Where lines are appended; nothing when recording in memory only.
    const std::optional<std::filesystem::path>& file() const { return file_; }

private:
    void Append(const Json& line);

    std::optional<std::filesystem::path> file_;
    std::unique_ptr<AppendFile> out_;
    std::vector<Json> lines_;
    bool keepEveryLine_ = false;
};

}  // namespace engine
