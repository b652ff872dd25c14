// The engine's log: every line goes to log.txt in the data directory (stamped with the UTC time and
// the frame), warnings and errors also to standard error, and every line to any capture a test
// installs. Keys and secrets are never passed to it.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AppendFile;

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

void Log(std::string_view text);
void LogWarning(std::string_view text);
void LogError(std::string_view text);

// Process-wide sinks. The log is the one piece of engine state that is not per engine instance:
// a line written while no engine runs (command-line parsing, a test's set-up) must go somewhere.
// Safe to use from any thread: each line reaches every sink whole, never mixed with another.
class LogSinks {
public:
    // Past this size the file moves to log.1.txt (replacing an older one) and a new one starts.
    static constexpr std::uint64_t kMaxFileBytes = 1024 * 1024;
    // A longer line is cut there and says how much it left out; one line must not fill the file.
    static constexpr std::size_t kMaxLineBytes = 8 * 1024;

    static LogSinks& Get();

    void Write(LogLevel level, std::string_view text);

    // Appends every later line to this file (created with its folder if needed, readable by the
    // user only, never through a link). An empty path closes the file. Returns false when the
    // file cannot be opened, said on standard error; logging goes on elsewhere and each later line tries the file
    // again, so the log resumes once the file can be written. Lines on standard error and in the file show bytes that
    // are not printable text as \xNN.
    bool OpenFile(const std::filesystem::path& path);
    // Standard error at all; on by default.
    void SetStderr(bool on) { stderrOn_ = on; }
    // Information lines on standard error too, not only warnings and errors; off by default.
    void SetVerbose(bool on) { verbose_ = on; }
    // The frame number that later lines of the file carry; the running engine sets it.
    void SetFrame(std::uint64_t frame) { frame_.store(frame, std::memory_order_relaxed); }

    // Tests: keep lines in memory.
    void StartCapture();
    std::vector<LogLine> StopCapture();
    const std::vector<LogLine>& Captured() const { return captured_; }
    bool Capturing() const { return capturing_; }

private:
    LogSinks() = default;
    ~LogSinks();

    // With mutex_ held.
    std::string Stamp() const;

    mutable std::mutex mutex_;
    std::unique_ptr<AppendFile> file_;
    std::atomic<bool> stderrOn_{true};
    std::atomic<bool> verbose_{false};
    std::atomic<std::uint64_t> frame_{0};
    bool capturing_ = false;
    std::vector<LogLine> captured_;
};

}  // namespace engine
