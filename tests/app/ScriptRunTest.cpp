/*
 * Runs scripts against a live engine and checks what they do to objects, the clock and the frame
 * count. The fixture's constructor puts probe components on a few objects, and the tests send
 * commands to them through the harness, whose result tells whether the script completed, failed or
 * was stopped. The probes count what they receive, which shows both which component a call reached
 * and whether a command ran after the script should have ended. One test builds its own Automation
 * to add a stop check, and the last one goes through app::RunProgram with files on disk.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "AppProbes.h"
#include "app/Program.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "support/Harness.h"

namespace {

using apptest::CallProbe;
using apptest::SpecialProbe;
using apptest::TagProbe;
using Ending = app::ScriptResult::Ending;
using engine::GameObject;

// A tiny stage: an active probe, a probe on an inactive object, an object whose first component
// is a plain one, and a derived probe behind an inactive one.
class ScriptRun : public ::testing::Test {
protected:
    ScriptRun() {
        probe = GameObject::Create("Probe")->AddComponent<CallProbe>();
        GameObject* sleeper = GameObject::Create("Sleeper");
        sleepingProbe = sleeper->AddComponent<SpecialProbe>();
        sleeper->SetActive(false);
        // TagProbe is added first so that a call to Mixed has to look past it: Touch ends at the
        // tag, while Bump must go on to the CallProbe behind it.
        GameObject* mixed = GameObject::Create("Mixed");
        tag = mixed->AddComponent<TagProbe>();
        mixedProbe = mixed->AddComponent<CallProbe>();
    }

    // The frame tests compare two readings of this count, so they don't depend on where it starts.
    std::uint64_t frame() { return h.engine().time().frameCount; }

    // As a member, it is already built when the constructor body creates the objects. The pointers
    // below are filled in there and not deleted by the fixture.
    support::Harness h;
    CallProbe* probe = nullptr;
    SpecialProbe* sleepingProbe = nullptr;
    TagProbe* tag = nullptr;
    CallProbe* mixedProbe = nullptr;
};

TEST_F(ScriptRun, StopsAtACommandThatCannotBeCarriedOutAndNamesItsLine) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"call Ghost Bump", R"(call: no active object named "Ghost")"},
        {"call Sleeper Bump", R"(call: no active object named "Sleeper")"},
        {"call Probe Jump", R"(call: "Probe" has no component with an operation "Jump")"},
        {"call Probe Add many", R"(call: "many" is not an integer)"},
        {"call Probe Add", "call: Add needs an integer"},
        {"call Probe Bump 3", "call: Bump takes no argument"},
        {"call @TagProbe Bump", R"(call: TagProbe has no operation "Bump")"},
        {"call @SpecialProbe Special", "call: no SpecialProbe on an active object"},
        {"dump /nonexistent-folder/d.json", "dump: /nonexistent-folder/d.json: cannot open for writing"},
    };
    for (const auto& [line, reason] : cases) {
        SCOPED_TRACE(line);
        // The rows share one probe, so the check is that the count stays as it was, not that it is
        // zero.
        const int before = probe->count;
        app::ScriptResult result = h.RunScript("frames 1\n" + line + "\ncall Probe Bump\n", "t.script");
        EXPECT_EQ(result.ending, Ending::Failed);
        EXPECT_EQ(result.error, "t.script:2: " + reason);
        EXPECT_EQ(probe->count, before) << "a command after the failing one ran";
    }
}

// A frame stands for 1/60 s, so "wait 1" takes 60 frames and "wait 0.5" takes 30.
TEST_F(ScriptRun, FramesAndWaitRunTheRightNumberOfFramesEvenWhenGameTimeStandsStill) {
    auto start = frame();
    ASSERT_EQ(h.RunScript("frames 3").ending, Ending::Completed);
    EXPECT_EQ(frame() - start, 3u);

    start = frame();
    ASSERT_EQ(h.RunScript("wait 1").ending, Ending::Completed);
    EXPECT_EQ(frame() - start, 60u);

    // Zero is a valid amount for both commands and must run no frame at all, not one.
    start = frame();
    ASSERT_EQ(h.RunScript("wait 0\nframes 0").ending, Ending::Completed);
    EXPECT_EQ(frame() - start, 0u);

    // With a time scale of 0, game time no longer advances. A wait measured in it would never end,
    // so the 30 frames show that scripts wait in unscaled time.
    engine::Time::SetTimeScale(0);
    start = frame();
    ASSERT_EQ(h.RunScript("wait 0.5").ending, Ending::Completed);
    EXPECT_EQ(frame() - start, 30u);
}

TEST_F(ScriptRun, CallReachesTheFirstComponentThatHasTheOperationWithItsArgument) {
    app::ScriptResult result = h.RunScript(
        "call Probe Bump\n"
        "call Probe Add 5\n"
        "call Probe Label \"two words\"\n"
        "call Mixed Touch\n"
        "call Mixed Bump\n");
    ASSERT_EQ(result.ending, Ending::Completed) << result.error;
    // 1 from Bump and 5 from Add.
    EXPECT_EQ(probe->count, 6);
    EXPECT_EQ(probe->label, "two words");
    EXPECT_EQ(tag->tag, "touched");
    EXPECT_EQ(mixedProbe->count, 1);
}

TEST_F(ScriptRun, CallByTypeFindsDerivedTypesOnActiveObjectsOnly) {
    // The only SpecialProbe sleeps; @CallProbe must skip it and take the first active one.
    ASSERT_EQ(h.RunScript("call @CallProbe Bump").ending, Ending::Completed);
    EXPECT_EQ(probe->count, 1);
    EXPECT_EQ(sleepingProbe->count, 0);

    // Once its object is active, the same type can be found. Special adds 1 and Add 2 the rest,
    // which makes 3, so the operations shared with CallProbe must also be reachable through the
    // derived type.
    sleepingProbe->gameObject().SetActive(true);
    app::ScriptResult result = h.RunScript("call @SpecialProbe Special\ncall @SpecialProbe Add 2");
    ASSERT_EQ(result.ending, Ending::Completed) << result.error;
    EXPECT_EQ(sleepingProbe->count, 3);
}

TEST_F(ScriptRun, SetClockPutsTheWallClockAtThatLocalTimeAndOffset) {
    using namespace std::chrono;
    ASSERT_EQ(h.RunScript("set-clock 2027-01-05T08:30:00+02:00").ending, Ending::Completed);
    auto& clock = h.engine().wallClock();
    // Now() is in UTC: 08:30 at +02:00 is 06:30.
    EXPECT_EQ(clock.Now(), sys_days{2027y / January / 5} + 6h + 30min);
    EXPECT_EQ(clock.UtcOffset(clock.Now()), minutes(120));
    // The clock then moves on with the game.
    const auto before = clock.Now();
    // 60 frames of 1/60 s make one second; the tolerance is there because 1/60 has no exact value
    // in binary or in whole nanoseconds.
    h.Frames(60);
    EXPECT_NEAR(duration<double>(clock.Now() - before).count(), 1.0, 1e-6);
}

// The script ends on a pause to show that its end doesn't resume the game: two pauses, one resume,
// and the flag still set.
TEST_F(ScriptRun, PauseAndResumeReachEveryAwakeBehaviour) {
    ASSERT_EQ(h.RunScript("pause\nresume\npause").ending, Ending::Completed);
    EXPECT_EQ(probe->pauses, 2);
    EXPECT_EQ(probe->resumes, 1);
    EXPECT_TRUE(h.engine().application().paused);
}

// A quit counts as Stopped, not Completed, and the commands left over are dropped without an
// error.
TEST_F(ScriptRun, QuitTakesTheQuitPathAndNothingAfterItRuns) {
    app::ScriptResult result = h.RunScript("quit\ncall Probe Bump\nframes 5");
    EXPECT_EQ(result.ending, Ending::Stopped);
    EXPECT_TRUE(h.engine().quitTaken());
    EXPECT_EQ(probe->quits, 1);
    EXPECT_EQ(probe->count, 0);
}

// The request is made inside a call, before "frames 5" begins. An unchanged frame count shows that
// it is noticed ahead of the first of those frames, not after it.
TEST_F(ScriptRun, TheGameQuittingEndsTheScriptBeforeTheNextFrame) {
    auto start = frame();
    app::ScriptResult result = h.RunScript("call Probe QuitGame\nframes 5\ncall Probe Bump");
    EXPECT_EQ(result.ending, Ending::Stopped);
    EXPECT_EQ(frame(), start);
    EXPECT_EQ(probe->count, 0);
    // Ending the run is the program's business: it takes the quit path after the script.
    EXPECT_FALSE(h.engine().quitTaken());
}

TEST_F(ScriptRun, AStopCheckCutsALongWaitShort) {
    engine::Engine& e = h.engine();
    // At 60 frames a second, "wait 100" would take 6000 frames; the check has to end it at frame
    // 10. The limit is an absolute count, so the engine must not be past frame 10 when the script
    // starts.
    app::Automation limited(e, [&e] { return e.time().frameCount >= 10; });
    app::ScriptRunner runner;
    auto script = runner.Parse("wait 100\ncall Probe Bump", "t.script");
    ASSERT_TRUE(script.ok());
    EXPECT_EQ(runner.Run(script.value(), limited).ending, Ending::Stopped);
    EXPECT_EQ(e.time().frameCount, 10u);
    EXPECT_EQ(probe->count, 0);
}

// The program itself, in-process, on a throwaway assets folder with an empty scene 0.
TEST(ProgramRun, ACommandThatFailsWhileRunningExitsWithStatusThree) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / ("pella-program-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "assets" / "scenes");
    std::ofstream(root / "assets" / "scenes" / "0.json") << R"({"objects": []})";
    std::ofstream(root / "run.script") << "frames 2\n\ncall Ghost Bump\nquit\n";

    std::vector<std::string> args = {"--headless",
                                     "--assets",
                                     (root / "assets").string(),
                                     "--data-dir",
                                     (root / "data").string(),
                                     "--script",
                                     (root / "run.script").string()};
    std::ostringstream out, err;
    // Keeps the engine's log off the real standard error during the run; the program's own message
    // goes to the err stream and is compared below. The sinks outlive this test, so the output is
    // switched on again right after the run.
    engine::LogSinks::Get().SetStderr(false);
    int status = app::RunProgram(args, out, err);
    engine::LogSinks::Get().SetStderr(true);
    EXPECT_EQ(status, app::kExitScriptFailed);
    EXPECT_EQ(err.str(), (root / "run.script").string() + ":3: call: no active object named \"Ghost\"\n");
    // A run that fails in its script still leaves its log in the data folder.
    EXPECT_TRUE(fs::exists(root / "data" / "log.txt"));
    fs::remove_all(root);
}

}  // namespace
