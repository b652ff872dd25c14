// Small fixtures shared by the engine core tests: a throwaway assets folder, a captured log, a
// behaviour whose callbacks are set per test, a journal that records callbacks by name, and frames
// run until a condition holds.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace engine::testing {

// A fresh assets folder under the system's temporary folder, removed with its contents afterwards.
class TempAssets {
public:
    TempAssets() {
        static int counter = 0;
        root_ = std::filesystem::temp_directory_path() /
                ("pella-core-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
    }
    ~TempAssets() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    // Writes `text` to <assets>/<relative>, making the folders on the way.
    void Write(const std::string& relative, std::string_view text) const {
        std::filesystem::path file = root_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    const std::filesystem::path& path() const { return root_; }

private:
    std::filesystem::path root_;
};

// An engine's options with this assets folder and every other choice left at its default.
inline EngineOptions AssetsAt(const std::filesystem::path& dir) {
    EngineOptions options;
    options.assetsDir = dir;
    return options;
}

// Keeps every log line written during its lifetime in memory and off standard error.
class CapturedLog {
public:
    CapturedLog() {
        LogSinks::Get().SetStderr(false);
        LogSinks::Get().StartCapture();
    }
    ~CapturedLog() {
        LogSinks::Get().StopCapture();
        LogSinks::Get().SetStderr(true);
    }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    std::vector<std::string> Lines(LogLevel level) const {
        std::vector<std::string> out;
        for (const LogLine& l : LogSinks::Get().Captured())
            if (l.level == level) out.push_back(l.text);
        return out;
    }
    std::vector<std::string> Errors() const { return Lines(LogLevel::Error); }
    std::vector<std::string> Warnings() const { return Lines(LogLevel::Warning); }
    // Whether a line of any level reads exactly `text`.
    bool Logged(std::string_view text) const {
        const auto& lines = LogSinks::Get().Captured();
        return std::any_of(lines.begin(), lines.end(), [&](const LogLine& l) { return l.text == text; });
    }
};

// A behaviour whose callbacks are whatever the test sets. It has no reflection of its own, so it
// cannot appear in data files; it is for driving code from inside the frame.
class Hooks : public Behaviour {
public:
    std::function<void(Hooks&)> onAwake, onStart, onUpdate, onLateUpdate, onDisable, onDestroy;

protected:
    void Awake() override { Call(onAwake); }
    void Start() override { Call(onStart); }
    void Update() override { Call(onUpdate); }
    void LateUpdate() override { Call(onLateUpdate); }
    void OnDisable() override { Call(onDisable); }
    void OnDestroy() override { Call(onDestroy); }

private:
    void Call(const std::function<void(Hooks&)>& fn) {
        if (fn) fn(*this);
    }
};

// The order in which things happened, as "object.Callback" entries and "|" for each frame's end.
// Process-wide, because Awake runs inside AddComponent, before a test could hand a behaviour
// anything; every test clears it first.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> entries;
    return entries;
}

inline void Note(const std::string& entry) { Journal().push_back(entry); }

// Runs frames, closing each one in the journal.
inline void RunJournalledFrames(Engine& engine, int count) {
    for (int i = 0; i < count; ++i) {
        engine.RunFrame();
        Note("|");
    }
}

// Records every lifecycle callback as "<object name>.<Callback>".
class Recorder : public Behaviour {
protected:
    void Awake() override { Record("Awake"); }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override { Record("Start"); }
    void Update() override { Record("Update"); }
    void LateUpdate() override { Record("LateUpdate"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }

private:
    void Record(const char* callback) { Note(gameObject().name() + "." + callback); }
};

// The device's network reachability: the local network, or none.
inline void SetNetwork(Engine& engine, bool on) {
    engine.application().reachability =
        on ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

// Runs frames until `done` holds, at most `limit` of them. Work handed over from another thread
// (an ad network's worker) may be slow to get the processor on a busy machine: past `limit`
// frames the frames go on, a little apart, until some seconds of real time have passed as well.
inline bool FramesUntil(Engine& engine, const std::function<bool()>& done, int limit = 1200) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int i = 0;; ++i) {
        if (done()) return true;
        if (i >= limit) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        engine.RunFrame();
    }
}

inline bool Contains(const std::vector<std::string>& lines, std::string_view fragment) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(fragment) != std::string::npos; });
}

}  // namespace engine::testing
