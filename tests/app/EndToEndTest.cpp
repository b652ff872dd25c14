// Runs the built pella program as a separate process, the way people and bots start it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramRun.h"
#include "platform/engine/Codec.h"

namespace {

namespace fs = std::filesystem;
using apptest::ProcessResult;

class EndToEnd : public apptest::ProgramRun {
protected:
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
    const std::vector<std::string> args = {"--headless", "--data-dir", data.string(), "--script",
                                           script.string()};

    ProcessResult first = Run(args);
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_TRUE(fs::exists(data / "log.txt"));
    EXPECT_TRUE(fs::exists(data / "prefs.json"));
    std::ifstream in(dump);
    engine::Json written = engine::Json::parse(in, nullptr, false);
    ASSERT_FALSE(written.is_discarded());
    EXPECT_TRUE(written.at("objects").is_array());
    EXPECT_TRUE(written.at("statics").is_object());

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
    EXPECT_NE(
        failed.err.find(absent.string() + ":2: call: no active object named \"NoSuchObjectAnywhere\"\n"),
        std::string::npos)
        << failed.err;
}

TEST_F(EndToEnd, ABadCommandLineExitsTwoWithOneLine) {
    ProcessResult result = Run({"--headless", "--fixed-dt", "abc"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "pella: --fixed-dt: \"abc\" is not a number\n");
}

TEST_F(EndToEnd, MaxSecondsEndsARunWithoutAScript) {
    const fs::path data = root / "data";
    ProcessResult result =
        Run({"--headless", "--data-dir", data.string(), "--max-seconds", "0.5", "--fixed-dt", "0.1"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(fs::exists(data / "log.txt"));
}

TEST_F(EndToEnd, SigtermTakesTheQuitPath) {
    const fs::path data = root / "data";
    const std::string program = PELLA_BINARY_DIR "/src/app/pella";
    std::vector<std::string> argv = {program, "--headless", "--data-dir", data.string()};
    std::vector<char*> raw;
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, raw.data(), environ), 0);
    // Wait until it is running (its log exists), then ask it to stop.
    for (int i = 0; i < 200 && !fs::exists(data / "log.txt"); ++i) ::usleep(20'000);
    ::usleep(200'000);
    ::kill(pid, SIGTERM);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    ASSERT_TRUE(WIFEXITED(wstatus)) << "killed by the signal instead of quitting";
    EXPECT_EQ(WEXITSTATUS(wstatus), 0);
    std::ifstream log(data / "log.txt");
    std::ostringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find("stopping on SIGTERM"), std::string::npos) << text.str();
}

}  // namespace
