/*
 * Builds and tears down the engine that scenario tests run on. The constructor starts the log
 * capture, fills in the engine's clocks, seed and storage, lets the test install its own systems,
 * then adds the local services and the automation. The remaining methods read the capture and the
 * recorder or pass work to the automation, so they depend on that order having completed. The
 * destructor undoes it in reverse.
 */
#include "support/Harness.h"

#include <unistd.h>

#include "app/LocalServices.h"
#include "platform/engine/PrefStore.h"
#include "platform/engine/Time.h"
#include "platform/engine/detail/FileLayer.h"
#include "platform/services/AnalyticsRecorder.h"

namespace support {

using namespace std::chrono;

const system_clock::time_point kHarnessNow = sys_days{2026y / December / 23} + 10h;

namespace {

// The process id keeps test programs running side by side apart, and the counter does the same for
// harnesses within one program. A folder left by an earlier process with the same id is emptied
// first.
std::filesystem::path FreshFolder() {
    static int counter = 0;
    auto dir = std::filesystem::temp_directory_path() /
               ("pella-harness-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace

Harness::Harness() : Harness(Options{}) {}

Harness::Harness(Options options) {
    engine::LogSinks::Get().SetStderr(false);
    engine::LogSinks::Get().StartCapture();

    engine::EngineOptions engineOptions;
    engineOptions.assetsDir = options.assetsDir;
    engineOptions.frameClock = std::make_unique<engine::FixedStepClock>(options.fixedDt);
    engineOptions.wallClock = std::make_unique<engine::ManualWallClock>(kHarnessNow, minutes(0));
    engineOptions.seed = options.seed;
    if (options.dataDir) {
        dataDir_ = FreshFolder();
        auto files = std::make_unique<engine::PosixFileLayer>();
        // The store is opened through the file layer before ownership moves to the options. Moving
        // the unique_ptr does not move the layer itself, so a reference to it stays valid.
        engineOptions.prefs = std::make_unique<engine::PrefStore>(engine::PrefStore::Open(dataDir_, *files));
        engineOptions.files = std::move(files);
    }
    engine_ = std::make_unique<engine::Engine>(std::move(engineOptions));
    if (options.beforeServices) options.beforeServices(*engine_);
    app::InstallLocalServices(*engine_, options.dataDir ? std::optional(dataDir_) : std::nullopt);
    // Tests read back everything a scenario recorded.
    if (auto* recorder = engine_->GetSystem<engine::AnalyticsRecorder>()) recorder->KeepEveryLine();
    automation_ = std::make_unique<app::Automation>(*engine_);
}

Harness::~Harness() {
    // The automation refers to the engine and goes first. The engine goes while the log is still
    // captured and its data folder still exists.
    automation_.reset();
    engine_.reset();
    engine::LogSinks::Get().StopCapture();
    engine::LogSinks::Get().SetStderr(true);
    if (!dataDir_.empty()) {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(dataDir_, ignored);
    }
}

std::vector<std::string> Harness::DesignEvents() const {
    std::vector<std::string> ids;
    if (auto* recorder = engine_->GetSystem<engine::AnalyticsRecorder>())
        for (const auto& line : recorder->Lines("gameanalytics", "design")) ids.push_back(line.value("id", ""));
    return ids;
}

int Harness::ActiveScene() const { return engine_->activeScene().buildIndex(); }

bool Harness::LoadScene(int index) {
    auto op = engine_->LoadSceneAsync(index);
    engine_->RunFrame();
    return op->isDone() && !op->failed();
}

app::ScriptResult Harness::RunScript(std::string_view text, const std::string& file) {
    app::ScriptRunner runner;
    auto script = runner.Parse(text, file);
    // A script that does not parse runs none of its steps.
    if (!script) return {app::ScriptResult::Ending::Failed, script.error()};
    return runner.Run(script.value(), *automation_);
}

std::vector<std::string> Harness::LogLines(engine::LogLevel level) const {
    std::vector<std::string> out;
    for (const engine::LogLine& line : engine::LogSinks::Get().Captured())
        if (line.level == level) out.push_back(line.text);
    return out;
}

}  // namespace support
