/*
 * Delivers each log line to a capture list, standard error and a file, as far as each is switched
 * on. The free functions all go through one LogSinks, whose Write holds mutex_ during delivery, so
 * lines from several threads keep the same order everywhere. Trouble with the file is reported
 * straight to standard error, since logging it would lead back to the same file.
 */
#include "platform/engine/Log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "platform/engine/AppendFile.h"
#include "platform/engine/PrintableText.h"

namespace engine {

namespace {

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "";
        case LogLevel::Warning:
            return "warning: ";
        case LogLevel::Error:
            return "error: ";
    }
    return "";
}

// "2026-12-24T16:50:01.123Z": the moment a line is written, to the millisecond.
std::string UtcNowText() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    // strftime has no fraction of a second, so the milliseconds are taken apart: 1500123 gives
    // 123, appended as ".123Z".
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(text + n, sizeof text - n, ".%03dZ", static_cast<int>(millis));
    return text;
}

}  // namespace

void Log(std::string_view text) { LogSinks::Get().Write(LogLevel::Info, text); }
void LogWarning(std::string_view text) { LogSinks::Get().Write(LogLevel::Warning, text); }
void LogError(std::string_view text) { LogSinks::Get().Write(LogLevel::Error, text); }

LogSinks& LogSinks::Get() {
    // Never destroyed: threads and static destructors may still log while the process ends.
    static LogSinks* sinks = new LogSinks();
    return *sinks;
}

LogSinks::~LogSinks() = default;

std::string LogSinks::Stamp() const {
    // Relaxed order is enough, as the frame number is only a label and guards no other data.
    return UtcNowText() + " [frame " + std::to_string(frame_.load(std::memory_order_relaxed)) + "] ";
}

void LogSinks::Write(LogLevel level, std::string_view text) {
    const std::string body = std::string(Prefix(level)) + PrintableText(CutToLength(text, kMaxLineBytes)) + "\n";
    std::lock_guard lock(mutex_);
    // The capture keeps the text as given, with no prefix, cut or escaping.
    if (capturing_) captured_.push_back({level, std::string(text)});
    if (stderrOn_ && (level != LogLevel::Info || verbose_)) {
        // One call per line, so lines from two threads never interleave.
        std::fwrite(body.data(), 1, body.size(), stderr);
        std::fflush(stderr);
    }
    if (!file_) return;
    // Stamped under the lock, so stamps are taken in the order the lines are written.
    const AppendFile::Outcome outcome = file_->Append(Stamp() + body);
    // Standard error is the only place left to say what goes wrong with the file.
    if (outcome.problem && outcome.written)
        std::fprintf(stderr, "warning: %s\n", PrintableText(*outcome.problem).c_str());
    else if (outcome.problem)
        std::fprintf(stderr, "warning: cannot write the log: %s; it resumes when it can\n",
                     PrintableText(*outcome.problem).c_str());
}

bool LogSinks::OpenFile(const std::filesystem::path& path) {
    std::lock_guard lock(mutex_);
    file_.reset();
    // An empty path turns file logging off.
    if (path.empty()) return true;
    std::error_code ec;
    // A failure here is not reported on its own; opening the file then fails and gives the reason.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    // Stamp takes no lock, so this can run inside an Append made while Write holds mutex_.
    file_ = std::make_unique<AppendFile>(path, kMaxFileBytes, [this](std::uint64_t lost) {
        return Stamp() + "warning: the log could not be written for a while; " + std::to_string(lost) + " line" +
               (lost == 1 ? " is" : "s are") + " missing here\n";
    });
    if (auto why = file_->Open()) {
        std::fprintf(stderr, "warning: cannot write the log: %s; it resumes when it can\n",
                     PrintableText(*why).c_str());
        // file_ is kept, so later writes still try it.
        return false;
    }
    return true;
}

void LogSinks::StartCapture() {
    std::lock_guard lock(mutex_);
    // Lines left from an earlier capture are dropped.
    captured_.clear();
    capturing_ = true;
}

std::vector<LogLine> LogSinks::StopCapture() {
    std::lock_guard lock(mutex_);
    capturing_ = false;
    return std::move(captured_);
}

}  // namespace engine
