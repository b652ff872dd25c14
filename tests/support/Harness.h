// Boots the real scene files headless for a test: fixed frame clock, a wall clock set to a known
// instant, an in-memory preference store (or a throwaway data folder), and the log captured in
// memory. Offers the automation verbs that scripts use, so a test reads like a script.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Automation.h"
#include "app/ScriptRunner.h"
#include "app/StageAutomation.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "support/SourceTree.h"

namespace support {

// 2026-12-23T10:00:00Z, the wall clock a harness starts at.
extern const std::chrono::system_clock::time_point kHarnessNow;

class Harness {
public:
    struct Options {
        std::filesystem::path assetsDir = support::SourcePath("assets");
        // Keep preferences in a fresh folder (removed afterwards) instead of in memory, for tests
        // of what reaches the disk.
        bool dataDir = false;
        double fixedDt = 1.0 / 60.0;
        std::uint64_t seed = 0;
        // Systems the test installs before the game's own (the designer's overlay goes first, as the
        // program installs it).
        std::function<void(engine::Engine&)> beforeServices = nullptr;
    };

    Harness();
    explicit Harness(Options options);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    engine::Engine& engine() { return *engine_; }
    app::Automation& automation() { return *automation_; }
    // Empty unless Options::dataDir was set.
    const std::filesystem::path& dataDir() const { return dataDir_; }

    // Loads scene `index` and runs the one frame at whose end it is built; false (with the reason
    // in the log) when it could not be loaded.
    bool LoadScene(int index);

    // The automation verbs.
    void Frames(int count) { automation_->Frames(count); }
    void Wait(double seconds) { automation_->Wait(seconds); }
    engine::Status Click(std::string_view name) { return app::ClickButton(*automation_, name); }
    engine::Status Call(std::string_view target, std::string_view operation,
                        const std::optional<std::string>& arg = std::nullopt) {
        return automation_->Call(target, operation, arg);
    }
    engine::Status SetClock(std::string_view iso8601) { return automation_->SetClock(iso8601); }
    void Pause() { automation_->Pause(); }
    void Resume() { automation_->Resume(); }
    void Quit() { automation_->Quit(); }
    engine::Json Dump() const { return automation_->DumpJson(); }

    // Parses and runs script text as the program would; a parse error comes back as a failure.
    app::ScriptResult RunScript(std::string_view text, const std::string& file = "test.script");

    // The design event ids recorded so far, oldest first.
    std::vector<std::string> DesignEvents() const;
    // The loaded gameplay or splash scene's build index.
    int ActiveScene() const;

    // Captured log lines of one level, oldest first.
    std::vector<std::string> LogLines(engine::LogLevel level) const;
    std::vector<std::string> Errors() const { return LogLines(engine::LogLevel::Error); }

private:
    // Declared in teardown order: the engine goes before the capture ends and the folder goes.
    std::filesystem::path dataDir_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<app::Automation> automation_;
};

}  // namespace support
