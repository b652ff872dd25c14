// The engine's log: lines go to standard error, to log.txt in the data directory, and to any
// capture a test installs. Keys and secrets are never passed to it.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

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
class LogSinks {
public:
    static LogSinks& Get();

    void Write(LogLevel level, std::string_view text);

    // Appends every later line to this file (created with its folder if needed). An empty path
    // closes the file. Returns false and keeps logging elsewhere when the file cannot be opened.
    bool OpenFile(const std::filesystem::path& path);
    void SetStderr(bool on) { stderrOn_ = on; }

    // Tests: keep lines in memory.
    void StartCapture();
    std::vector<LogLine> StopCapture();
    const std::vector<LogLine>& Captured() const { return captured_; }
    bool Capturing() const { return capturing_; }

private:
    std::ofstream file_;
    bool stderrOn_ = true;
    bool capturing_ = false;
    std::vector<LogLine> captured_;
};

}  // namespace engine
