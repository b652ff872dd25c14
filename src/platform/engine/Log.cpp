#include "platform/engine/Log.h"

#include <cstdio>
#include <system_error>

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
}  // namespace

void Log(std::string_view text) { LogSinks::Get().Write(LogLevel::Info, text); }
void LogWarning(std::string_view text) { LogSinks::Get().Write(LogLevel::Warning, text); }
void LogError(std::string_view text) { LogSinks::Get().Write(LogLevel::Error, text); }

LogSinks& LogSinks::Get() {
    static LogSinks sinks;
    return sinks;
}

void LogSinks::Write(LogLevel level, std::string_view text) {
    if (capturing_) captured_.push_back({level, std::string(text)});
    if (stderrOn_) std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
    if (file_.is_open()) {
        file_ << Prefix(level) << text << '\n';
        file_.flush();
    }
}

bool LogSinks::OpenFile(const std::filesystem::path& path) {
    if (file_.is_open()) file_.close();
    if (path.empty()) return true;
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    file_.open(path, std::ios::app);
    return file_.is_open();
}

void LogSinks::StartCapture() {
    captured_.clear();
    capturing_ = true;
}

std::vector<LogLine> LogSinks::StopCapture() {
    capturing_ = false;
    return std::move(captured_);
}

}  // namespace engine
