// Runs the built pella program as a separate process, the way people and bots start it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "platform/engine/detail/Codec.h"
#include "platform/engine/detail/Json.h"
#include "support/SourceTree.h"

namespace {

namespace fs = std::filesystem;
using apptest::ProcessResult;

// The tests use root from the base as their scratch folder, Write to put a file beneath it, and
// Run to start the program and get back its exit status and error output.
class EndToEnd : public apptest::ProgramRun {
protected:
    // Call it only after a run that made the folder: the iterator throws if dataDir does not
    // exist. Only the start of the file name is compared, so the rest of it may vary from run to
    // run.
    bool HasCorruptCopy(const fs::path& dataDir) {
        for (const auto& entry : fs::directory_iterator(dataDir))
            if (entry.path().filename().string().starts_with("prefs.json.corrupt-")) return true;
        return false;
    }
};

TEST_F(EndToEnd, AScriptedRunLeavesALogPreferencesAndADumpAndSetsABadPreferencesFileAside) {
    const fs::path data = root / "data";
    const fs::path dump = root / "dump.json";
    const fs::path script = Write("run.script",
                                  "# a short session\n"
                                  "frames 3\n"
                                  "wait 0.5   # half a second of game time\n"
                                  "dump \"" +
                                      dump.string() +
                                      "\"\n"
                                      "quit\n");
    // Both runs take these same arguments, so the second one starts in the data folder the first
    // one filled.
    const std::vector<std::string> args = {"--headless", "--data-dir", data.string(), "--script", script.string()};

    ProcessResult first = Run(args);
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_TRUE(fs::exists(data / "log.txt"));
    EXPECT_TRUE(fs::exists(data / "prefs.json"));
    std::ifstream in(dump);
    // With false as the last argument a damaged dump gives a discarded value instead of an
    // exception, and the assertion below reports it before the value is used.
    engine::Json written = engine::Json::parse(in, nullptr, false);
    ASSERT_FALSE(written.is_discarded());
    EXPECT_TRUE(written.at("objects").is_array());
    EXPECT_TRUE(written.at("statics").is_object());

    // Replaces the preferences the first run saved. The second run must still end with status 0,
    // and keep the unreadable file under another name.
    Write("data/prefs.json", "{ this is not a preferences file");
    ProcessResult second = Run(args);
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_TRUE(HasCorruptCopy(data));
}

TEST_F(EndToEnd, ScriptErrorsExitTwoBeforeAnyFrameAndRunTimeFailuresExitThree) {
    const fs::path data = root / "data";
    const fs::path unreadable = Write("bad.script", "frames 1\nwait soon\n");
    ProcessResult bad = Run({"--headless", "--data-dir", data.string(), "--script", unreadable.string()});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err, unreadable.string() + ":2: wait: \"soon\" is not a number\n");
    EXPECT_FALSE(fs::exists(data)) << "the data folder was touched before the script was read";

    const fs::path absent = Write("absent.script", "frames 1\ncall NoSuchObjectAnywhere Bump\n");
    ProcessResult failed = Run({"--headless", "--data-dir", data.string(), "--script", absent.string()});
    EXPECT_EQ(failed.status, 3);
    // Searched for, not compared whole, so other lines in the error output do no harm.
    EXPECT_NE(failed.err.find(absent.string() + ":2: call: no active object named \"NoSuchObjectAnywhere\"\n"),
              std::string::npos)
        << failed.err;
}

TEST_F(EndToEnd, AScriptLongerThanARunMayBeIsRefusedBeforeAnyFrame) {
    const fs::path data = root / "data";
    struct Case {
        std::string script;
        std::string fixedDt;
        std::string message;
    };
    // The frames of a wait are its seconds divided by the frame time: 1 / 1e-12 is 1e+12. In the
    // last case a wait takes 1000000 / 0.02 = 50000000 frames, so the two reach exactly 100000000,
    // and the single frame before them puts the total one over the limit. The message rounds
    // 100000001 to 1e+08.
    const std::vector<Case> cases = {
        {"wait 1\n", "1e-12", ":1: wait: the script reaches 1e+12 frames here at 1e-12 seconds a frame"},
        {"frames 2000000000\n", "0.1", ":1: frames: the script reaches 2e+09 frames here"},
        // Each wait is allowed; together they are not.
        {"frames 1\nwait 1000000\nwait 1000000\n", "0.02", ":3: wait: the script reaches 1e+08 frames here"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const fs::path script = Write("long.script", c.script);
        ProcessResult result =
            Run({"--headless", "--data-dir", data.string(), "--fixed-dt", c.fixedDt, "--script", script.string()});
        EXPECT_EQ(result.status, 2);
        // A position of 0 means the output starts with this text, so nothing may be printed before
        // it.
        EXPECT_EQ(result.err.find(script.string() + c.message), 0u) << result.err;
        EXPECT_NE(result.err.find("more than the 100000000 a run may take"), std::string::npos) << result.err;
        // One data folder serves the whole table, because no case may create it.
        EXPECT_FALSE(fs::exists(data));
    }
}

TEST_F(EndToEnd, BytesThatAreNotTextReachTheTerminalAsEscapes) {
    // 0xff can never occur in UTF-8 text, and 0x1b followed by "[2J" is the sequence that clears a
    // terminal's screen. Printed raw, it would wipe the message that reports it.
    const fs::path script = Write("bytes.script", "\xff\x1b[2J\n");
    ProcessResult result = Run({"--headless", "--data-dir", (root / "data").string(), "--script", script.string()});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, script.string() + ":1: unknown command \"\\xff\\x1b[2J\"\n");
}

TEST_F(EndToEnd, UnderAnOpenUmaskTheDataIsTheUsersOnlyAndPlantedLinksAreNotFollowed) {
    const fs::path data = root / "data";
    const fs::path script = Write("consent.script", "frames 2\nclick consentAcceptBtn\nwait 1\n");
    const std::vector<std::string> args = {"--headless", "--data-dir", data.string(), "--script", script.string()};
    // The mask belongs to the process and is inherited by the program it starts. With 0 nothing is
    // taken away from the modes asked for, so the tight permissions checked below must come from
    // the program itself. The old mask is put back before the first assertion that could leave the
    // test.
    const mode_t savedMask = ::umask(0);
    ProcessResult result = Run(args);
    ::umask(savedMask);
    ASSERT_EQ(result.status, 0) << result.err;
    const auto mode = [](const fs::path& p) { return fs::status(p).permissions() & fs::perms::all; };
    // Owner only: 0700 for the folder, and 0600 for the files below.
    EXPECT_EQ(mode(data), fs::perms::owner_all);
    for (const char* file : {"log.txt", "analytics.jsonl"}) {
        ASSERT_TRUE(fs::exists(data / file)) << file;
        EXPECT_EQ(mode(data / file), fs::perms::owner_read | fs::perms::owner_write) << file;
    }

    // Stands for a file elsewhere that the links lead to; its text must be the same after the run.
    const fs::path victim = Write("victim.txt", "not yours\n");
    for (const char* file : {"log.txt", "analytics.jsonl"}) {
        // The real file has to go first, since a link cannot be made under a name that is taken.
        fs::remove(data / file);
        fs::create_symlink(victim, data / file);
    }
    // Consent is stored now: no popup to close.
    const fs::path waiting = Write("wait.script", "wait 1\n");
    ProcessResult planted = Run({"--headless", "--data-dir", data.string(), "--script", waiting.string()});
    // Refusing the two links does not end the run: it finishes with status 0 and names both paths
    // in its error output.
    EXPECT_EQ(planted.status, 0) << planted.err;
    std::ifstream in(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not yours\n");
    for (const char* file : {"log.txt", "analytics.jsonl"})
        EXPECT_NE(planted.err.find((data / file).string() + ": cannot open: it is a symbolic link"), std::string::npos)
            << planted.err;
}

TEST_F(EndToEnd, ABadCommandLineExitsTwoWithOneLine) {
    ProcessResult result = Run({"--headless", "--fixed-dt", "abc"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "pella: --fixed-dt: \"abc\" is not a number\n");
}

TEST_F(EndToEnd, MaxSecondsEndsARunWithoutAScript) {
    const fs::path data = root / "data";
    // There is no script to end this run, so reaching the end at all shows that the limit works.
    ProcessResult result =
        Run({"--headless", "--data-dir", data.string(), "--max-seconds", "0.5", "--fixed-dt", "0.1"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(fs::exists(data / "log.txt"));
}

TEST_F(EndToEnd, SigtermSigintAndSighupTakeTheQuitPath) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        const std::string name = signal == SIGTERM ? "SIGTERM" : signal == SIGINT ? "SIGINT" : "SIGHUP";
        SCOPED_TRACE(name);
        // A folder for each signal. In a shared one, the log of the round before would end the
        // wait for the start too early.
        const fs::path data = root / ("data-" + name);
        const std::string program = support::BinaryPath("src/app/pella").string();
        std::vector<std::string> argv = {program, "--headless", "--data-dir", data.string()};
        // posix_spawn takes plain char pointers with a null one at the end. They point into the
        // strings of argv, so argv must be complete before they are collected and must live until
        // the call.
        std::vector<char*> raw;
        for (std::string& a : argv) raw.push_back(a.data());
        raw.push_back(nullptr);
        pid_t pid = 0;
        // Started directly, because the test has to send a signal while the program runs. The wait
        // for the log gives up after 200 x 20 ms, 4 seconds.
        ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, raw.data(), environ), 0);
        // Wait until it is running (its log exists), then ask it to stop.
        for (int i = 0; i < 200 && !fs::exists(data / "log.txt"); ++i) ::usleep(20'000);
        ::usleep(200'000);
        ::kill(pid, signal);
        int wstatus = 0;
        waitpid(pid, &wstatus, 0);
        // False when the signal itself ended the process, which is what happens to a program that
        // does not handle it.
        ASSERT_TRUE(WIFEXITED(wstatus)) << "killed by the signal instead of quitting";
        EXPECT_EQ(WEXITSTATUS(wstatus), 0);
        // Read only after waitpid has returned, when the program can write no more.
        std::ifstream log(data / "log.txt");
        std::ostringstream text;
        text << log.rdbuf();
        EXPECT_NE(text.str().find("stopping on " + name), std::string::npos) << text.str();
    }
}

// What a player sees in the terminal: nothing, unless something is wrong; the log has it all.
TEST_F(EndToEnd, ANormalRunPrintsNothingAndItsLogLinesCarryTimeAndFrame) {
    const fs::path data = root / "data";
    ProcessResult quiet = Run({"--headless", "--data-dir", data.string(), "--max-seconds", "3"});
    ASSERT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.err, "");
    std::ifstream log(data / "log.txt");
    int lines = 0;
    // The time after the T is 12 characters of digits, colons and points, as in 08:00:00.123. The
    // loop also counts the lines, for the check on the verbose run below.
    for (std::string line; std::getline(log, line); ++lines)
        EXPECT_TRUE(std::regex_match(line, std::regex(R"(\d{4}-\d\d-\d\dT[\d:.]{12}Z \[frame \d+\] .*)"))) << line;

    ProcessResult verbose = Run({"--headless", "--verbose", "--data-dir", data.string(), "--max-seconds", "3"});
    ASSERT_EQ(verbose.status, 0) << verbose.err;
    // If the quiet run logged nothing, there may be nothing for --verbose to print either, so its
    // output is only required when there were lines.
    if (lines > 0) {
        EXPECT_NE(verbose.err, "");
    }
}

TEST_F(EndToEnd, AFirstSceneThatCannotBeBuiltEndsTheRunWithStatusOneAndTheReason) {
    // Works on a copy, so that the scene can be damaged without touching the source tree. The copy
    // lies under root, where the Write below reaches its scene 0.
    const fs::path assets = root / "assets";
    fs::copy(support::SourcePath("assets"), assets, fs::copy_options::recursive);
    // Two ways to be unreadable: an empty file, and JSON that breaks off inside the list.
    for (const std::string& text : {std::string(), std::string("{\"objects\": [")}) {
        SCOPED_TRACE(text);
        Write("assets/scenes/0.json", text);
        // The 60 seconds are only a stop for a program that wrongly starts; the expected run ends
        // at once with status 1.
        ProcessResult result = Run(
            {"--headless", "--assets", assets.string(), "--data-dir", (root / "data").string(), "--max-seconds", "60"});
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.err.find("pella: cannot start: cannot load scene 0: assets/scenes/0.json"), std::string::npos)
            << result.err;
    }
}

// An empty first scene still runs (tests start from one), but the player and the terminal are
// told why nothing shows.
TEST_F(EndToEnd, AnEmptyFirstSceneRunsAndSaysThereIsNothingToShow) {
    const fs::path assets = root / "assets";
    fs::copy(support::SourcePath("assets"), assets, fs::copy_options::recursive);
    // Valid JSON with an empty list, unlike the damaged scenes of the test above, so the scene
    // loads.
    Write("assets/scenes/0.json", R"({"objects": []})");
    const fs::path script = Write("short.script", "frames 2\n");
    const fs::path shot = root / "empty.png";
    ProcessResult result = Run({"--headless", "--assets", assets.string(), "--data-dir", (root / "data").string(),
                                "--script", script.string(), "--screenshot", shot.string()});
    EXPECT_EQ(result.status, 0) << result.err;
    // Compared whole: this one line must be the only error output, and it gives the full path of
    // the scene.
    EXPECT_EQ(result.err,
              "error: " + (assets / "scenes" / "0.json").string() + ": scene 0 has no objects, nothing to show\n");
    EXPECT_TRUE(fs::exists(shot));
}

TEST_F(EndToEnd, ASolvedLevelReachesTheDiskWithinSecondsEvenIfTheProgramIsKilled) {
    const fs::path data = root / "data";
    fs::create_directories(data);
    // There is no levelIndex in these preferences, so a 1 found later can only have been written
    // by this run.
    std::ofstream(data / "prefs.json")
        << R"({"int": {"Is_gdpr_consent_Set": 1, "isFirstLaunch": 0, "Tutorial1Completed": 1}, "float": {}, "string": {}})";
    // The last wait keeps the program busy after the level is solved, so no ordinary end of the
    // script can do the saving. At the default 1/60 second a frame it is 6000000 frames, well
    // within the limit for a run.
    const fs::path script = Write("solve.script", "wait 6.5\ncall Cutscene_OpenGate Play\nwait 100000\n");
    // No app-open ad at launch, which would hold the splash for the time it shows.
    const fs::path profile = Write("ads.json", R"({"formats": {"appOpen": {"fill": false}}})");
    const std::string program = support::BinaryPath("src/app/pella").string();
    std::vector<std::string> argv = {program,    "--headless",    "--data-dir",   data.string(),
                                     "--script", script.string(), "--ad-profile", profile.string()};
    std::vector<char*> raw;
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, raw.data(), environ), 0);
    // Reads the file afresh at each call. A file that is absent, does not parse or has no
    // levelIndex gives -1, which the loop below takes as "not yet".
    auto storedLevel = [&]() -> int {
        std::ifstream in(data / "prefs.json");
        std::ostringstream text;
        text << in.rdbuf();
        auto json = engine::Json::parse(text.str(), nullptr, false);
        if (json.is_discarded() || !json.contains("int") || !json["int"].contains("levelIndex")) return -1;
        return json["int"]["levelIndex"].get<int>();
    };
    int level = -1;
    // Looks up to 300 times, 50 ms apart, about 15 seconds, and stops as soon as level 1 is
    // stored.
    for (int i = 0; i < 300 && level != 1; ++i) {
        ::usleep(50'000);
        level = storedLevel();
    }
    // No pause, no quit (the script is far from its end): the process just dies.
    ::kill(pid, SIGKILL);
    // SIGKILL cannot be caught, so the program gets no chance to save. Waiting for its end makes
    // sure the last read below sees the final state of the file.
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    EXPECT_EQ(level, 1) << "the solved first level never reached prefs.json";
    // Read once more after the kill: the file left on disk must still parse and hold the level.
    EXPECT_EQ(storedLevel(), 1);
}

TEST_F(EndToEnd, AWindowRunOpensLinksInTheBrowserThroughXdgOpen) {
    // A real window needs a display: a virtual one from xvfb-run, which scripts/setup installs.
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    // A stand-in opener first on the search path writes down what it was given.
    const fs::path bin = root / "bin";
    fs::create_directories(bin);
    const fs::path opened = root / "opened.txt";
    Write("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + opened.string() + "'\n");
    // Without the right to execute, the script could not be started as a command.
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const fs::path script = Write("links.script", "frames 3\nclick consentPrivacyBtn\nwait 1\n");
    // The display's own libraries keep memory to the end, which the leak checker would report.
    auto run = Run(
        {"--data-dir", (root / "data").string(), "--script", script.string()},
        {"SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0", "PATH=" + bin.string() + ":" + std::getenv("PATH")},
        {"xvfb-run", "-a"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The opener may still be writing when the program has ended, so the file is tried up to 100
    // times, 20 ms apart, about 2 seconds.
    std::string text;
    for (int i = 0; i < 100 && text.empty(); ++i) {
        std::ifstream in(opened);
        std::getline(in, text);
        if (text.empty()) ::usleep(20'000);
    }
    EXPECT_EQ(text, "https://example.com/privacy-policy");
}

}  // namespace
