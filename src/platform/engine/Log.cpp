#include "platform/engine/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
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

// "2026-12-24T16:50:01.123Z": the moment a line is written, to the millisecond.
std::string UtcNowText() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(text + n, sizeof text - n, ".%03dZ", static_cast<int>(millis));
    return text;
}

// Writes all of `bytes` or fails; `written` says how much got out either way.
bool WriteAll(int fd, std::string_view bytes, std::size_t& written) {
    written = 0;
    while (written < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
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

LogSinks::~LogSinks() { CloseFile(); }

void LogSinks::Write(LogLevel level, std::string_view text) {
    const std::string body = std::string(Prefix(level)) + std::string(text) + "\n";
    std::lock_guard lock(mutex_);
    if (capturing_) captured_.push_back({level, std::string(text)});
    if (stderrOn_ && (level != LogLevel::Info || verbose_)) {
        // One call per line, so lines from two threads never interleave.
        std::fwrite(body.data(), 1, body.size(), stderr);
        std::fflush(stderr);
    }
    if (!path_.empty()) {
        WriteFile(UtcNowText() + " [frame " + std::to_string(frame_.load(std::memory_order_relaxed)) + "] " + body);
    }
}

void LogSinks::WriteFile(const std::string& line) {
    if (fd_ < 0 && !Reopen()) {
        ++lost_;
        return;
    }
    if (size_ > 0 && size_ + line.size() > kMaxFileBytes) {
        // One older file is kept; a failed rename only means this file grows on, and the next
        // line tries again.
        std::filesystem::path older = path_;
        older.replace_filename(path_.stem().string() + ".1" + path_.extension().string());
        CloseFile();
        (void)::rename(path_.c_str(), older.c_str());
        if (!Reopen()) {
            ++lost_;
            return;
        }
    }
    std::string out;
    if (lost_ > 0) {
        out = UtcNowText() + " [frame " + std::to_string(frame_.load(std::memory_order_relaxed)) +
              "] warning: the log could not be written for a while; " + std::to_string(lost_) + " line" +
              (lost_ == 1 ? " is" : "s are") + " missing here\n";
    }
    out += line;
    std::size_t written = 0;
    const bool whole = WriteAll(fd_, out, written);
    size_ += written;
    if (whole) {
        lost_ = 0;
        return;
    }
    const int error = errno;
    if (lost_ == 0) {
        // Said once per outage on standard error, the only place left to say it.
        std::fprintf(stderr, "warning: %s: cannot write the log: %s; it resumes when it can\n", path_.c_str(),
                     std::strerror(error));
    }
    ++lost_;
    // A line cut short is ended so the next one starts on a line of its own; the descriptor is
    // opened anew next time, in case the file itself went away.
    if (written > 0) (void)::write(fd_, "\n", 1);
    CloseFile();
}

bool LogSinks::Reopen() {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd_ < 0) return false;
    struct stat info {};
    size_ = ::fstat(fd_, &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
    return true;
}

void LogSinks::CloseFile() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool LogSinks::OpenFile(const std::filesystem::path& path) {
    std::lock_guard lock(mutex_);
    CloseFile();
    path_ = path;
    lost_ = 0;
    if (path.empty()) return true;
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    return Reopen();
}

void LogSinks::StartCapture() {
    std::lock_guard lock(mutex_);
    captured_.clear();
    capturing_ = true;
}

std::vector<LogLine> LogSinks::StopCapture() {
    std::lock_guard lock(mutex_);
    capturing_ = false;
    return std::move(captured_);
}

}  // namespace engine
