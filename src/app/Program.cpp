#include "app/Program.h"

#include <array>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>
#include <system_error>
#include <thread>

#include "app/Automation.h"
#include "app/CommandLine.h"
#include "app/LocalServices.h"
#include "app/ScriptRunner.h"
#include "app/StageAutomation.h"
#include "platform/audio/AudioMixer.h"
#include "platform/backend/headless/HeadlessBackend.h"
#if defined(__EMSCRIPTEN__)
#include "platform/backend/web/WebAudioDevice.h"
#include "platform/backend/web/WebLinks.h"
#include "platform/backend/web/WebPage.h"
#include "platform/backend/web/WebStorage.h"
#include "platform/backend/web/WebWindow.h"
#else
#include "platform/backend/sdl/SdlAudioDevice.h"
#include "platform/backend/sdl/SdlOffscreen.h"
#include "platform/backend/sdl/SdlWindowBackend.h"
#endif
#include "platform/engine/AtomicFile.h"
#include "platform/engine/DataDirectory.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/PrefStore.h"
#include "platform/engine/PrintableText.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/engine/detail/FileLayer.h"
#include "platform/engine/detail/Json.h"
#include "platform/render/AdScreen.h"
#include "platform/render/Lightmapping.h"
#include "platform/render/ScreenNotice.h"
#include "platform/render/ScreenToast.h"
#include "platform/services/LocalAnalytics.h"
#include "platform/services/RemoteConfigFile.h"
#include "platform/services/ServicesProfile.h"
#include "platform/services/ads/SimulatedAdNetwork.h"
#include "platform/ui/Localization.h"
#include "tools/designer/DesignerOverlay.h"
#include "tools/levelcheck/LevelCheck.h"

namespace app {

namespace {

namespace fs = std::filesystem;

// Set by the signal handler, read by the frame loop: the only thing a handler may safely do.
volatile std::sig_atomic_t gStopSignal = 0;

extern "C" void OnStopSignal(int signal) { gStopSignal = signal; }

// SIGINT, SIGTERM and SIGHUP (the terminal went away) stop the loop instead of the process, so the
// quit path still runs. The previous handlers come back when the run ends (tests run the program
// more than once).
class StopSignals {
public:
    StopSignals() {
        gStopSignal = 0;
        struct sigaction action {};
        action.sa_handler = OnStopSignal;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &action, &previous_[i]);
    }
    ~StopSignals() {
        for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &previous_[i], nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    static const char* Name(int signal) {
        switch (signal) {
            case SIGINT:
                return "SIGINT";
            case SIGTERM:
                return "SIGTERM";
            case SIGHUP:
                return "SIGHUP";
        }
        return "a signal";
    }

private:
    static constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};
    std::array<struct sigaction, 3> previous_{};
};

// One line on standard error. Messages quote file names, script words and data, which may hold
// any bytes; a terminal must only see text.
void Say(std::ostream& err, const std::string& line) { err << engine::PrintableText(line) << "\n"; }

fs::path ExecutableDir() {
    std::error_code error;
    fs::path exe = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : exe.parent_path();
}

// Keeps the log file open for the run and closes it however the run ends.
class LogFile {
public:
    explicit LogFile(const fs::path& path) : open_(engine::LogSinks::Get().OpenFile(path)) {}
    ~LogFile() {
        if (open_) (void)engine::LogSinks::Get().OpenFile({});
    }
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

private:
    bool open_;
};

#if !defined(__EMSCRIPTEN__)
// Real-time pacing for a run with no end of its own: one frame per step, sleeping in between, and
// never racing to catch up after a stall.
void RunPaced(engine::Engine& engine, Automation& automation, double step) {
    using Clock = std::chrono::steady_clock;
    const auto stepDuration = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(step));
    auto next = Clock::now() + stepDuration;
    while (!automation.ShouldStop()) {
        std::this_thread::sleep_until(next);
        engine.RunFrame();
        next += stepDuration;
        auto now = Clock::now();
        if (next < now - std::chrono::milliseconds(250)) next = now;
    }
}

// One line a frame, in order: its milliseconds in all and drawing, and 1 on a scene's first frame.
engine::Status WriteFrameTimes(const std::vector<engine::sdl::FrameTime>& frames, const fs::path& file) {
    std::string text = "# milliseconds drawing first-of-scene\n";
    char line[64];
    for (const engine::sdl::FrameTime& f : frames) {
        std::snprintf(line, sizeof line, "%.3f %.3f %d\n", f.milliseconds, f.drawMilliseconds, f.sceneChanged ? 1 : 0);
        text += line;
    }
    engine::PosixFileLayer files;
    if (engine::Status written = engine::WriteFileAtomically(files, file, text); !written)
        return engine::Error{file.string() + ": cannot write the frame times: " + written.error()};
    return {};
}
#endif

#if defined(__EMSCRIPTEN__)
// A script's outcome as the page reads it: {"ok": true} or {"ok": false, "error": "..."}.
std::string ScriptOutcomeJson(bool ok, const std::string& error) {
    engine::Json outcome{{"ok", ok}};
    if (!ok) outcome["error"] = error;
    return outcome.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
}
#endif

}  // namespace

std::optional<fs::path> FindAssetsDir(const fs::path& executableDir) {
    std::error_code error;
    const fs::path installed = executableDir.parent_path() / "share" / "pella";
    if (fs::is_regular_file(installed / "scenes" / "0.json", error)) return installed;
    for (fs::path dir = executableDir; !dir.empty(); dir = dir.parent_path()) {
        if (fs::is_regular_file(dir / "assets" / "scenes" / "0.json", error)) return dir / "assets";
        if (dir == dir.parent_path()) break;
    }
    return std::nullopt;
}

int RunProgram(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    auto parsed = ParseCommandLine(args);
    if (!parsed) {
        Say(err, "pella: " + parsed.error());
        return kExitUsage;
    }
    const CommandLine& commandLine = parsed.value();
    engine::LogSinks::Get().SetVerbose(commandLine.verbose);
    if (commandLine.help) {
        out << HelpText();
        return kExitOk;
    }
    if (commandLine.version) {
        out << VersionText();
        return kExitOk;
    }

    // The whole script is read before anything else happens, so a typo costs nothing.
#if defined(__EMSCRIPTEN__)
    // The page's frames and its script calls run after this call has gone back to the browser,
    // which reuses its stack: what they reach (the runner, the engine, the automation) lives on the
    // heap for as long as the page.
    ScriptRunner& runner = *new ScriptRunner;
#else
    ScriptRunner runner;
#endif
    std::optional<Script> script;
    if (commandLine.script) {
        auto loaded = runner.Load(*commandLine.script);
        if (!loaded) {
            Say(err, loaded.error());
            return kExitUsage;
        }
        // With --max-seconds the run ends in time anyway.
        if (engine::Status bounded = CheckRunLength(*loaded, commandLine.fixedDt, kMaxRunFrames);
            !bounded && !commandLine.maxSeconds) {
            Say(err, bounded.error());
            return kExitUsage;
        }
        script = std::move(loaded.value());
    }
    std::optional<engine::RemoteConfigFile> remoteConfig;
    if (commandLine.remoteConfig) {
        auto read = engine::ReadRemoteConfigFile(*commandLine.remoteConfig);
        if (!read) {
            Say(err, "pella: --remote-config: " + read.error());
            return kExitUsage;
        }
        remoteConfig = std::move(read.value());
    }
    engine::ServicesProfile servicesProfile;
    if (commandLine.servicesProfile) {
        auto read = engine::ReadServicesProfile(*commandLine.servicesProfile);
        if (!read) {
            Say(err, "pella: --services-profile: " + read.error());
            return kExitUsage;
        }
        servicesProfile = read.value();
    }

    std::optional<fs::path> found = commandLine.assets ? commandLine.assets : FindAssetsDir(ExecutableDir());
    if (!found) {
        Say(err, "pella: no assets folder: neither " + (ExecutableDir().parent_path() / "share" / "pella").string() +
                     " nor an assets/ folder above " + ExecutableDir().string() +
                     " holds scenes/0.json; give one with --assets");
        return kExitCannotStart;
    }
    const fs::path assets = *found;
    std::error_code error;
    if (!fs::is_regular_file(assets / "scenes" / "0.json", error)) {
        Say(err, "pella: " + assets.string() + ": not an assets folder (it has no scenes/0.json)");
        return kExitCannotStart;
    }
    if (const fs::path defaultProfile = assets / "config" / "services.json";
        !commandLine.servicesProfile && fs::exists(defaultProfile, error)) {
        auto read = engine::ReadServicesProfile(defaultProfile);
        if (!read) {
            Say(err, "pella: " + read.error());
            return kExitCannotStart;
        }
        servicesProfile = read.value();
    }

    // The ad profile is refused like a bad option, before anything runs.
    const fs::path adProfileFile = commandLine.adProfile ? *commandLine.adProfile : assets / "config" / "ads.json";
    std::optional<engine::ads::AdProfile> adProfile;
    if (commandLine.adProfile || fs::exists(adProfileFile, error)) {
        auto loaded = engine::ads::LoadAdProfile(adProfileFile);
        if (!loaded) {
            Say(err, loaded.error());
            return kExitUsage;
        }
        adProfile = std::move(loaded.value());
    }

    if (commandLine.checkLevels)
        return levelcheck::RunCheckLevels(
            assets, [](engine::Engine& e) { InstallLocalServices(e, std::nullopt); }, out, err);

    // From here on a stop signal ends the run through the quit path, however early it comes.
    StopSignals signals;
    auto dataDir = engine::ResolveDataDirectory(commandLine.dataDir, engine::ProcessEnvironment);
    if (!dataDir) {
        Say(err, "pella: " + dataDir.error());
        return kExitCannotStart;
    }
    if (auto created = engine::CreateDataDirectory(dataDir.value()); !created) {
        Say(err, "pella: " + created.error());
        return kExitCannotStart;
    }
    // A log file that cannot be opened is said on standard error; the run goes on without it.
    LogFile logFile(dataDir.value() / "log.txt");
#if defined(__EMSCRIPTEN__)
    // A page always shows the game. A script (or --headless) gets the fixed clock, so a walkthrough
    // plays in the page exactly as it does headless.
    const bool windowed = true;
    const bool realClock = !commandLine.headless && !script;
    if (adProfile && adProfile->callbacks == engine::ads::CallbackThread::Worker) {
        Say(err, "pella: " + adProfileFile.string() +
                     ": ad callbacks on a worker thread cannot be served in the browser build, which runs on one "
                     "thread; use a profile with callbacks on the main thread");
        return kExitUsage;
    }
#else
    const bool windowed = !commandLine.headless;
    const bool realClock = windowed;
#endif

    engine::EngineOptions options;
    options.assetsDir = assets;
    if (realClock) {
        options.frameClock = std::make_unique<engine::RealClock>();
        options.headless = false;
    } else {
        engine::headless::Configure(options, commandLine.fixedDt);
    }
#if defined(__EMSCRIPTEN__)
    options.urlOpener = std::make_unique<engine::web::WebUrlOpener>();
    // Every durable save is persisted to the browser's storage.
    auto files = std::make_unique<engine::web::PersistentFileLayer>();
#else
    // A person at the window gets the links in their browser; headless runs only record them.
    if (windowed) options.urlOpener = std::make_unique<engine::SystemUrlOpener>();
    auto files = std::make_unique<engine::PosixFileLayer>();
    // Saves of this folder's earlier runs that were killed midway leave their temporary files.
    if (const int removed = engine::RemoveStaleTemporaryFiles(*files, dataDir.value()); removed > 0)
        engine::Log("removed " + std::to_string(removed) + " temporary file" + (removed == 1 ? "" : "s") +
                    " that saves cut short left in " + dataDir.value().string());
#endif
    options.prefs = std::make_unique<engine::PrefStore>(engine::PrefStore::Open(dataDir.value(), *files));
    options.files = std::move(files);
    options.seed = commandLine.seed;
    // Set before the engine exists, so nothing ever reads another time.
    if (commandLine.clock)
        options.wallClock =
            std::make_unique<engine::ManualWallClock>(commandLine.clock->utc, commandLine.clock->offset);

#if defined(__EMSCRIPTEN__)
    engine::Engine& engine = *new engine::Engine(std::move(options));
#else
    engine::Engine engine(std::move(options));
#endif
    if (commandLine.safeArea) engine::Screen::SetSafeArea(*commandLine.safeArea);
    engine::LightmapSettings::SetLightingEnabled(commandLine.lighting);
    // The window first, so a machine without a display is told so before anything else starts.
#if defined(__EMSCRIPTEN__)
    auto opened = engine::web::WebWindow::Open(
        engine, {assets / "fonts" / "DejaVuSans.ttf", assets / "fonts" / "DejaVuSans-Bold.ttf"});
    if (!opened) {
        Say(err, "pella: " + opened.error());
        return kExitCannotStart;
    }
    std::unique_ptr<engine::web::WebWindow> window = std::move(opened.value());
    engine::web::WebWindow* page = window.get();
    engine::InstallAudio(engine, std::make_unique<engine::web::WebAudioDevice>());
#else
    std::unique_ptr<engine::sdl::SdlWindowBackend> window;
    const engine::sdl::SdlWindowBackend* timedWindow = nullptr;
    if (windowed) {
        engine::sdl::WindowOptions windowOptions;
        windowOptions.width = commandLine.window.width;
        windowOptions.height = commandLine.window.height;
        windowOptions.title = engine.application().productName;
        windowOptions.interrupted = [] { return gStopSignal != 0; };
        windowOptions.timeFrames = commandLine.frameTimes.has_value();
        auto opened = engine::sdl::SdlWindowBackend::Open(engine, std::move(windowOptions));
        if (!opened) {
            Say(err, "pella: " + opened.error() + " (without a display, run with --headless; see --help)");
            return kExitCannotStart;
        }
        window = std::move(opened.value());
        timedWindow = window.get();
        // The sound card goes in before the local services, which would otherwise give the mixer
        // the null device.
        engine::InstallAudio(engine, std::make_unique<engine::sdl::SdlAudioDevice>());
    }
#endif
    // Before the event system, so the overlay's picker takes its presses first.
    if (commandLine.designer) designer::InstallDesignerOverlay(engine);
    app::InstallLocalServices(engine, dataDir.value());
    // Without a stored choice the game speaks the system's language when it offers it.
    engine::InstallLocalization(engine).Choose(engine::SystemLanguagesFromEnvironment());
    engine::ApplyServicesProfile(engine, servicesProfile);
    if (remoteConfig)
        if (auto* remote = dynamic_cast<engine::LocalGameAnalytics*>(engine.GetSystem<engine::GameAnalyticsService>()))
            engine::ApplyRemoteConfigFile(*remote, *remoteConfig);
    if (auto* network = engine::FindSimulatedAdNetwork(engine))
        network->SetProfile(adProfile.value_or(engine::ads::AdProfile{}));
    engine::ScreenNotice& notice = engine::InstallScreenNotice(engine);
    if (windowed) {
        engine::InstallScreenToast(engine);
        // Last, so it draws each frame after every other system has had its say.
        engine.AddSystem<engine::ScreenCapture>(std::move(window));
    } else {
#if !defined(__EMSCRIPTEN__)
        // Starts SDL's offscreen driver only if a screenshot is asked for.
        engine::sdl::InstallOffscreenCapture(engine);
#endif
    }
    const std::optional<double> maxSeconds = commandLine.maxSeconds;
    auto stopCheck = [live = &engine, maxSeconds] {
        return gStopSignal != 0 || (maxSeconds && live->time().unscaledTime >= *maxSeconds - 1e-9);
    };
#if defined(__EMSCRIPTEN__)
    Automation& automation = *new Automation(engine, stopCheck);
#else
    Automation automation(engine, stopCheck);
#endif

    // Scene 0 is built at the end of the first frame; a script starts once it is there. Without
    // it there is no game to run, only an empty screen.
    auto firstScene = engine.LoadSceneAsync(0);
    engine.RunFrame();
    if (firstScene->failed()) {
        Say(err, "pella: cannot start: " + firstScene->error());
        return kExitCannotStart;
    }
    // The run goes on (a script may still have its use for it), but the player is told why the
    // screen stays black.
    if (engine.activeScene().roots().empty()) {
        const std::string reason =
            (assets / "scenes" / "0.json").string() + ": scene 0 has no objects, nothing to show";
        engine::LogError(reason);
        notice.Show("emptyFirstScene", reason);
    }

    int status = kExitOk;
#if defined(__EMSCRIPTEN__)
    // The page runs scripts on the live game too (window.pella.runScript), and finds where to touch.
    engine::web::ExposeLocator([](const std::string& name) { return TouchPointOf(name); }, *page);
    engine::web::ExposeScriptRunner([runner = &runner, automation = &automation](const std::string& path) {
        auto loaded = runner->Load(path);
        if (!loaded) return ScriptOutcomeJson(false, loaded.error());
        const ScriptResult result = runner->Run(loaded.value(), *automation);
        return ScriptOutcomeJson(result.ending != ScriptResult::Ending::Failed, result.error);
    });
#endif
    if (script) {
        ScriptResult result = runner.Run(*script, automation);
        if (result.ending == ScriptResult::Ending::Failed) {
            Say(err, result.error);
            status = kExitScriptFailed;
        }
#if defined(__EMSCRIPTEN__)
        engine::web::ReportScriptOutcome(ScriptOutcomeJson(status == kExitOk, result.error));
#endif
    }
#if defined(__EMSCRIPTEN__)
    if (commandLine.screenshot)
        if (engine::Status saved = automation.Screenshot(*commandLine.screenshot); !saved)
            Say(err, "pella: " + saved.error());
    // The browser calls the frames from here on; nothing below runs in the page.
    engine::web::RunBrowserFrames(*page, [live = &engine] {
        if (!live->quitTaken()) live->RunFrame();
    });
#else
    if (!script) {
        if (maxSeconds || windowed) {
            // A window paces its own frames.
            while (!automation.ShouldStop()) engine.RunFrame();
        } else {
            RunPaced(engine, automation, commandLine.fixedDt);
        }
    }

    if (commandLine.screenshot) {
        // The first frame after the end, unless the game has already quit.
        if (!engine.quitRequested()) engine.RunFrame();
        if (engine::Status saved = automation.Screenshot(*commandLine.screenshot); !saved) {
            Say(err, "pella: " + saved.error());
            if (status == kExitOk) status = kExitCannotStart;
        }
    }

    if (timedWindow && commandLine.frameTimes)
        if (engine::Status written = WriteFrameTimes(timedWindow->frameTimes(), *commandLine.frameTimes); !written)
            Say(err, "pella: " + written.error());

    if (gStopSignal != 0) engine::Log(std::string("stopping on ") + StopSignals::Name(gStopSignal));
    engine.TakeQuitPath();
    return status;
#endif
}

}  // namespace app
