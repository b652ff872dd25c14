/*
 * Checks what the preferences component loads when it is created, what pause, quit and a kill
 * leave in storage, and how typed values and date-times are written and read back. Tests that need
 * only memory build an Engine from empty options, while those about what outlasts a run open the
 * same TempFolder with StartRun several times. Values a test wants loaded go into the PrefStore
 * before the first UserPrefs::Instance() call, because loading happens when the component is
 * created. Saved values are mostly read from the PrefStore itself, so the component's memory
 * cannot hide a missing save.
 */
#include "core/UserPrefs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/PrefStore.h"
#include "platform/engine/Statics.h"
#include "platform/engine/detail/FileLayer.h"
#include "platform/engine/detail/JsonWriter.h"
#include "platform/services/Toast.h"
#include "support/KilledChild.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using engine::Engine;
using engine::EngineOptions;
using engine::ManualWallClock;
using engine::PrefStore;

// 2026-12-23 09:15:30.1234567 UTC, which reads 10:15:30.1234567 at +01:00.
const system_clock::time_point kInstant = sys_days{2026y / December / 23} + 9h + 15min + 30s + 123'456'700ns;
// The one-hour offset turns 9 into 10 o'clock, and the 123,456,700 ns become seven digits, each
// step of the last being 100 ns.
constexpr const char* kInstantAtPlusOne = "2026-12-23T10:15:30.1234567+01:00";

// A fresh data folder under the system's temporary folder, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        static int counter = 0;
        // The process id keeps test programs running side by side apart, and the counter keeps
        // folders within one program apart. The removal that follows clears anything left by an
        // earlier process that had the same id.
        path_ = fs::temp_directory_path() /
                ("pella-userprefs-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempFolder() {
        // With an error code, remove_all reports a file system failure there and does not throw
        // it; an exception leaving a destructor would end the whole test program.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    // A copy would delete the same folder a second time, possibly while the other object still
    // uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& path() const { return path_; }
    bool HasPrefsFile() const { return fs::exists(path_ / PrefStore::kFileName); }

private:
    fs::path path_;
};

// One run of the application on a data folder: the store starts from what the earlier runs got
// to disk. Destroying the engine without a pause or quit is the process being killed.
std::unique_ptr<Engine> StartRun(const TempFolder& data) {
    EngineOptions options;
    // The file layer must exist before the store, because PrefStore::Open reads through it. Moving
    // the options later moves only the owning pointer, so the layer itself keeps its address.
    options.files = std::make_unique<engine::PosixFileLayer>();
    options.prefs = std::make_unique<PrefStore>(PrefStore::Open(data.path(), *options.files));
    return std::make_unique<Engine>(std::move(options));
}

// Lines logged while `action` runs, kept off standard error.
template <class Action>
std::vector<engine::LogLine> LinesFrom(Action&& action) {
    auto& sinks = engine::LogSinks::Get();
    sinks.SetStderr(false);
    // Capture covers only the action, so what is logged before or after it does not count towards
    // the lines returned.
    sinks.StartCapture();
    action();
    auto lines = sinks.StopCapture();
    sinks.SetStderr(true);
    return lines;
}

// The default -99 is no value these tests save, so a key that was not written fails the check. The
// last two expectations take no argument because they hold after a pause, a resume and a quit
// alike.
void ExpectSaved(const PrefStore& prefs, int levelIndex, int coins, int gems, int vibration, int sound) {
    EXPECT_EQ(prefs.GetInt("levelIndex", -99), levelIndex);
    EXPECT_EQ(prefs.GetInt("coins", -99), coins);
    EXPECT_EQ(prefs.GetInt("gems", -99), gems);
    EXPECT_EQ(prefs.GetInt("vibration", -99), vibration);
    EXPECT_EQ(prefs.GetInt("SOUND", -99), sound);
    EXPECT_EQ(prefs.GetInt("isFirstLaunch", -99), 0);
    EXPECT_EQ(prefs.GetInt("canShowWelcomeBackPanel", -99), 1);
}

// ---------------------------------------------------------------------------------------------
// Creation and loading

TEST(UserPrefsCreation, FreshInstallStartsFromDefaultsAndMarksTheFirstLaunchAtOnce) {
    Engine engine({});
    UserPrefs* prefs = &UserPrefs::Instance();

    // The flag in memory stays true for the whole run, while the stored mark is already 0 for the
    // next one.
    EXPECT_TRUE(prefs->isFirstLaunch);
    EXPECT_EQ(engine.prefs().GetInt("isFirstLaunch", -99), 0);
    EXPECT_EQ(prefs->LevelIndex(), 0);
    EXPECT_EQ(prefs->Coins(), 100);
    EXPECT_EQ(prefs->Gems(), 20);
    EXPECT_TRUE(prefs->vibration());
    EXPECT_TRUE(prefs->isSound);
    EXPECT_TRUE(prefs->isMusic);
    EXPECT_TRUE(prefs->SessionStatus());
    EXPECT_EQ(prefs->AttemptNum(), 1);
    // -1 stands for no answer yet; 0 and 1 are the two answers that can be stored.
    EXPECT_EQ(UserPrefs::GDPRConsentStatus, -1);
    // Loading saves nothing.
    EXPECT_FALSE(engine.prefs().HasKey("levelIndex"));

    EXPECT_EQ(prefs->gameObject().name(), "UserPrefs");
    // The host object sits in the scene that outlives scene loads, so progress held in memory is
    // not lost when the game changes scene.
    EXPECT_EQ(prefs->gameObject().scene(), &engine.dontDestroyOnLoadScene());
    EXPECT_EQ(&UserPrefs::Instance(), prefs);
}

TEST(UserPrefsCreation, LoadsStoredProgressSwitchesAndConsent) {
    Engine engine({});
    PrefStore& store = engine.prefs();
    store.SetInt("isFirstLaunch", 0);
    store.SetInt("levelIndex", 7);
    store.SetInt("coins", 3);
    // Zero gems and consent 0 differ from the defaults 20 and -1, so a stored zero must be told
    // apart from a missing key.
    store.SetInt("gems", 0);
    store.SetInt("Is_gdpr_consent_Set", 0);

    UserPrefs* prefs = &UserPrefs::Instance();
    EXPECT_FALSE(prefs->isFirstLaunch);
    EXPECT_EQ(prefs->LevelIndex(), 7);
    EXPECT_EQ(prefs->Coins(), 3);
    EXPECT_EQ(prefs->Gems(), 0);
    EXPECT_EQ(UserPrefs::GDPRConsentStatus, 0);
}

TEST(UserPrefsCreation, StoredBooleansReadTrueOnlyForExactlyOne) {
    struct Case {
        int stored;
        bool expected;
    };
    // 2 and -1 are the telling cases: a plain conversion from int to bool would read both as true.
    for (const Case c : {Case{1, true}, Case{0, false}, Case{2, false}, Case{-1, false}}) {
        SCOPED_TRACE(c.stored);
        // The switches are read when the component is created, so each stored value needs an
        // engine and a component of its own.
        Engine engine({});
        engine.prefs().SetInt("vibration", c.stored);
        engine.prefs().SetInt("SOUND", c.stored);
        engine.prefs().SetInt("isNewSession", c.stored);
        engine.prefs().SetInt("isFirstLaunch", c.stored);

        UserPrefs* prefs = &UserPrefs::Instance();
        EXPECT_EQ(prefs->vibration(), c.expected);
        EXPECT_EQ(prefs->isSound, c.expected);
        EXPECT_EQ(prefs->SessionStatus(), c.expected);
        EXPECT_EQ(prefs->isFirstLaunch, c.expected);
    }
}

TEST(UserPrefsCreation, StaticSwitchesStartFromTheirInitialValuesInEveryRun) {
    {
        // Changes the statics and then ends this engine with its block. The second engine must see
        // the initial values again, although both run in the same process.
        Engine first({});
        UserPrefs::GDPRConsentStatus = 1;
        UserPrefs::canShowCP = true;
        UserPrefs::canShowAdsLowMemory = false;
        UserPrefs::iAd_impression_group = std::string("low");
    }
    Engine second({});
    const engine::Json dump =
        engine::WrittenJson([](engine::ValueWriter& w) { engine::StaticRegistry::Get().DumpAll(w); });
    const engine::Json expected = {
        {"UserPrefs.GDPRConsentStatus", -1},        {"UserPrefs.isOnLowMemory", false},
        {"UserPrefs.AdsToUnlockChapter", 2},        {"UserPrefs.canShowCP", false},
        {"UserPrefs.canShowAdsLowMemory", true},    {"UserPrefs.showNewMainMenu", true},
        {"UserPrefs.canShowLevelMenu", true},       {"UserPrefs.canShowStoryModeRAD", true},
        {"UserPrefs.canShowLaunchPopUp", true},     {"UserPrefs.canShowMainMenuButtons", true},
        {"UserPrefs.canShowNewFail", false},        {"UserPrefs.canSetNotifications", true},
        {"UserPrefs.canShow5thRewarded", false},    {"UserPrefs.iAd_impression_group", "high"},
        {"UserPrefs.rAd_impression_group", "high"},
    };
    // Goes through the expected names only, so statics of other classes in the dump do not matter.
    for (const auto& [name, value] : expected.items()) {
        ASSERT_TRUE(dump.contains(name)) << name;
        EXPECT_EQ(dump[name], value) << name;
    }
    // Reading the static reference directly does not create the component as Instance() does, so
    // it shows that starting an engine alone makes none.
    EXPECT_EQ(UserPrefs::instance.get().Get(), nullptr);
}

// A preference file that cannot be read may still hold the player's progress: it is kept, this
// run saves nothing over it, and the player is told.
TEST(UserPrefsCreation, AnUnreadableFileIsKeptThePlayerIsToldAndNothingIsSaved) {
    TempFolder data;
    // A folder with the preference file's name makes reading it as a file fail, whatever rights
    // the test runs with.
    fs::create_directory(data.path() / PrefStore::kFileName);
    std::unique_ptr<Engine> run;
    (void)LinesFrom([&] { run = StartRun(data); });
    // The recorder is installed before the component is first asked for and before the quit, so a
    // message shown at either point is caught.
    engine::RecordingToast& toast = engine::InstallLocalToast(*run);
    (void)LinesFrom([&] {
        UserPrefs* prefs = &UserPrefs::Instance();
        EXPECT_TRUE(prefs->isFirstLaunch);
        // A changed level followed by a quit would normally write the file; here the quit must
        // leave the folder as it was.
        prefs->SetLevelIndex(3);
        run->TakeQuitPath();
    });
    ASSERT_EQ(toast.shown().size(), 1u);
    EXPECT_NE(toast.shown()[0].text.find("could not be read"), std::string::npos) << toast.shown()[0].text;
    EXPECT_TRUE(fs::is_directory(data.path() / PrefStore::kFileName));
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(data.path())) ++entries;
    // A count of one means that neither a replacement, a backup nor a temporary file was left
    // beside the original.
    EXPECT_EQ(entries, 1u);
}

TEST(UserPrefsInstance, RemakesTheStoreWhenItsHostIsGone) {
    Engine engine({});
    UserPrefs* first = &UserPrefs::Instance();
    first->SetLevelIndex(5);
    // The pause puts level 5 into the store. The remade component starts with empty memory and can
    // only get it from there.
    engine.SetPaused(true);
    // The object is gone when this returns, so the next Instance() call meets a dead reference
    // without a frame in between.
    engine::DestroyImmediate(&first->gameObject());

    UserPrefs* remade = &UserPrefs::Instance();
    ASSERT_NE(remade, nullptr);
    EXPECT_EQ(remade->gameObject().name(), "UserPrefs");
    EXPECT_EQ(remade->LevelIndex(), 5);
    EXPECT_EQ(&UserPrefs::Instance(), remade);
}

TEST(UserPrefsInstance, ASecondStoreLeavesTheRegisteredOneAndItsProgressAlone) {
    Engine engine({});
    UserPrefs* registered = &UserPrefs::Instance();
    // Pausing and resuming here stores level 0. After the level goes to 6 in memory, a reload of
    // the registered component from the store would show up as a drop from 6 back to 0.
    engine.SetPaused(true);
    engine.SetPaused(false);
    registered->SetLevelIndex(6);  // completed in memory, not saved yet

    auto* second = engine::GameObject::Create("Placed")->AddComponent<UserPrefs>();
    EXPECT_EQ(&UserPrefs::Instance(), registered);
    EXPECT_EQ(registered->LevelIndex(), 6);
    EXPECT_EQ(second->gameObject().scene(), &engine.dontDestroyOnLoadScene());

    // Gives the second component a value that differs from the registered one's. If it saved too,
    // the pause could leave 0 in the store in place of 6.
    second->SetLevelIndex(0);
    engine.SetPaused(true);
    EXPECT_EQ(engine.prefs().GetInt("levelIndex", -99), 6);
}

// ---------------------------------------------------------------------------------------------
// Saving

TEST(UserPrefsSave, PauseAndResumeEachSaveThenMarkANewSession) {
    Engine engine({});
    UserPrefs* prefs = &UserPrefs::Instance();
    prefs->SetLevelIndex(4);
    prefs->SetCoins(150);
    prefs->SetGems(2);
    prefs->SetVibration(false);
    prefs->isSound = true;
    prefs->SetSessionStatus(false);  // memory only; the pause still stores 1

    engine.SetPaused(true);
    ExpectSaved(engine.prefs(), 4, 150, 2, 0, 1);
    EXPECT_EQ(engine.prefs().GetInt("isNewSession", -99), 1);

    // Empties the store, so what is found after the resume must have been written by the resume
    // and cannot be left over from the pause.
    engine.prefs().DeleteAll();
    prefs->SetLevelIndex(5);
    engine.SetPaused(false);
    ExpectSaved(engine.prefs(), 5, 150, 2, 0, 1);
    EXPECT_EQ(engine.prefs().GetInt("isNewSession", -99), 1);
}

TEST(UserPrefsSave, QuitSavesWithoutMarkingANewSession) {
    Engine engine({});
    // Set to 0 first, because a pause would turn it into 1; finding 0 after the quit shows that
    // quitting does not mark a new session.
    engine.prefs().SetInt("isNewSession", 0);
    UserPrefs* prefs = &UserPrefs::Instance();
    prefs->SetLevelIndex(9);
    prefs->isSound = false;

    engine.TakeQuitPath();
    // Only the level and sound were changed, so coins, gems and vibration are saved with their
    // defaults 100, 20 and 1.
    ExpectSaved(engine.prefs(), 9, 100, 20, 1, 0);
    EXPECT_EQ(engine.prefs().GetInt("isNewSession", -99), 0);
}

TEST(UserPrefsRuns, FirstLaunchEndsOnceTheMarkReachesStorage) {
    TempFolder data;
    {
        auto run = StartRun(data);
        EXPECT_TRUE(UserPrefs::Instance().isFirstLaunch);
    }  // killed before anything reached the disk
    // The mark was set in the store's memory, but nothing wrote it out before the engine was
    // destroyed, so the next run counts as a first launch again.
    EXPECT_FALSE(data.HasPrefsFile());
    {
        auto run = StartRun(data);
        EXPECT_TRUE(UserPrefs::Instance().isFirstLaunch);
        // The pause writes the mark to disk, which ends the first launch for the runs that follow.
        run->SetPaused(true);
    }
    // These are runs 3 and 4. The fourth reads a file that the third saved on quitting, so a later
    // save must not bring the first launch back.
    for (int later = 0; later < 2; ++later) {
        auto run = StartRun(data);
        EXPECT_FALSE(UserPrefs::Instance().isFirstLaunch) << "run " << later + 3;
        run->TakeQuitPath();
    }
}

TEST(UserPrefsRuns, MusicOffIsForgottenAndSoundOffRememberedAfterPauseOrQuit) {
    // Pause and quit save by separate paths, so each gets a folder of its own and must leave the
    // same switches behind.
    for (const bool byQuit : {false, true}) {
        SCOPED_TRACE(byQuit ? "quit" : "pause");
        TempFolder data;
        {
            auto run = StartRun(data);
            UserPrefs* prefs = &UserPrefs::Instance();
            // The music switch is not saved, so the next run starts with its default, true; the
            // sound and vibration switches are saved and stay off.
            prefs->isMusic = false;
            prefs->isSound = false;
            prefs->SetVibration(false);
            if (byQuit)
                run->TakeQuitPath();
            else
                run->SetPaused(true);
        }
        auto run = StartRun(data);
        UserPrefs* prefs = &UserPrefs::Instance();
        EXPECT_TRUE(prefs->isMusic);
        EXPECT_FALSE(prefs->isSound);
        EXPECT_FALSE(prefs->vibration());
    }
}

// The program plays frames, and a changed store reaches the disk within one autosave period of
// play; a kill before that keeps only what the last save wrote. The run is a child process that
// is really killed (SIGKILL), so nothing of the quit path can help it.
TEST(UserPrefsRuns, ASolvedLevelIsOnDiskWithinTheAutosavePeriodAndSurvivesAKill) {
    constexpr int kFramesPerSecond = 60;  // the engine's default fixed step
    // The cast drops any part of a frame and the added one steps past the period's end: a period
    // of 10 s, for example, would give 601 frames.
    const int periodFrames = static_cast<int>(Engine::kAutosaveSeconds * kFramesPerSecond) + 1;
    struct Case {
        const char* what;
        int framesAfterSolving;
        // Level 3 is on disk from the pause. Level 4 is in memory only until an autosave, so no
        // frames leave 3 and a full period leaves 4.
        int storedAfterTheKill;
    } cases[] = {{"killed at once", 0, 3}, {"killed one autosave period later", periodFrames, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder data;
        const support::ChildEnd end = support::KillChildWhenReady([&](const std::function<void()>& ready) {
            auto run = StartRun(data);
            UserPrefs::Instance().SetLevelIndex(3);
            run->SetPaused(true);  // saved
            run->SetPaused(false);
            UserPrefs::Instance().SetLevelIndex(4);  // the next level solved
            run->RunFrames(c.framesAfterSolving);
            // Tells the parent that the child may now be killed. The loop after it keeps the child
            // alive without playing frames or running destructors; pause() returns after a handled
            // signal, hence the loop.
            ready();
            for (;;) ::pause();
        });
        // If the child ended in some other way, it may have gone through a normal shutdown, and
        // the stored level would prove nothing about a kill.
        ASSERT_EQ(end, support::ChildEnd::Killed);

        auto run = StartRun(data);
        EXPECT_EQ(UserPrefs::Instance().LevelIndex(), c.storedAfterTheKill);
    }
}

// ---------------------------------------------------------------------------------------------
// Typed values

TEST(UserPrefsValues, TypedValuesGoToTheStoreWithoutFlushing) {
    TempFolder data;
    auto run = StartRun(data);
    UserPrefs* prefs = &UserPrefs::Instance();

    prefs->SetValue("Tutorial1Completed", true);
    prefs->SetValue("RateUs", false);
    prefs->SetValue("count", 42);
    prefs->SetValue("ratio", 0.25f);
    // In C++ a pointer converts to bool more readily than to std::string, so without care for
    // literals "Ada" would be stored as 1.
    UserPrefs::SetValue("name", "Ada");  // a text literal stays text, not the bool true
    UserPrefs::SetGameTime("NotificationTime");
    (void)UserPrefs::GetGameTime("Other", true, false);

    EXPECT_EQ(run->prefs().GetInt("Tutorial1Completed", -99), 1);
    EXPECT_EQ(run->prefs().GetInt("RateUs", -99), 0);
    EXPECT_EQ(prefs->GetValue("count", 0), 42);
    EXPECT_EQ(prefs->GetValue("ratio", 0.0f), 0.25f);
    EXPECT_EQ(prefs->GetValue("name", "none"), "Ada");
    // The key holds text, so reading it as an int gives the caller's default and not a converted
    // number.
    EXPECT_EQ(prefs->GetValue("name", 7), 7);
    EXPECT_TRUE(prefs->GetValue("Tutorial1Completed", false));
    EXPECT_FALSE(prefs->GetValue("RateUs", true));
    // Everything above went to the store's memory; with no pause, quit or frame played, no file
    // may appear.
    EXPECT_FALSE(data.HasPrefsFile());
}

TEST(UserPrefsValues, AbsentKeysReadAsTheGivenDefault) {
    Engine engine({});
    UserPrefs* prefs = &UserPrefs::Instance();
    // The same absent key is asked for with both defaults, since a single one could match a fixed
    // answer by chance.
    EXPECT_TRUE(prefs->GetValue("absent", true));
    EXPECT_FALSE(prefs->GetValue("absent", false));
    EXPECT_EQ(prefs->GetValue("absent", -3), -3);
    EXPECT_EQ(prefs->GetValue("absent", 1.5f), 1.5f);
    EXPECT_EQ(prefs->GetValue("absent", "fallback"), "fallback");

    engine.prefs().SetInt("two", 2);
    // The key is present, so the default true plays no part: 2 is compared with 1 and reads as
    // false.
    EXPECT_FALSE(prefs->GetValue("two", true));
}

// ---------------------------------------------------------------------------------------------
// Date-times

class UserPrefsTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        EngineOptions options;
        auto clock = std::make_unique<ManualWallClock>(kInstant, 60min);
        // Borrowed pointer, taken before ownership moves into the options and on to the engine. It
        // is valid only while engine_ lives and lets a test move the time.
        clock_ = clock.get();
        options.wallClock = std::move(clock);
        engine_ = std::make_unique<Engine>(std::move(options));
    }
    PrefStore& store() { return engine_->prefs(); }

    ManualWallClock* clock_ = nullptr;
    std::unique_ptr<Engine> engine_;
};

TEST_F(UserPrefsTimeTest, WritesLocalTimeWithSevenFractionDigitsAndTheOffset) {
    struct Case {
        system_clock::time_point at;
        minutes offset;
        const char* text;
    };
    // In the second case 123,456,701 - 123,456,600 leaves 101 ns, written as .0000001 with the odd
    // nanosecond dropped. The 2024 case starts on 28 February at 20:30 UTC, and adding 5:45 gives
    // 02:15 on the leap day.
    const Case cases[] = {
        {kInstant, 60min, kInstantAtPlusOne},
        {kInstant + 1ns - 123'456'600ns, -8h, "2026-12-23T01:15:30.0000001-08:00"},
        // The local date is the day before the UTC one.
        {sys_days{2027y / January / 1} + 2h, -5h, "2026-12-31T21:00:00.0000000-05:00"},
        // Below 100 ns is dropped, not rounded; an offset with minutes.
        {sys_days{2026y / March / 10} + 12h + 999ns, -(3h + 30min), "2026-03-10T08:30:00.0000009-03:30"},
        {sys_days{2024y / February / 28} + 20h + 30min, 5h + 45min, "2024-02-29T02:15:00.0000000+05:45"},
        {sys_days{2028y / February / 29} + 23h + 59min + 59s + 999'999'999ns, 0min,
         "2028-02-29T23:59:59.9999999+00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        clock_->Set(c.at, c.offset);
        UserPrefs::SetGameTime("NotificationTime");
        EXPECT_EQ(store().GetString("NotificationTime"), c.text);

        const auto parsed = UserPrefs::ParseGameTime(c.text);
        ASSERT_TRUE(parsed.has_value());
        // The text keeps whole steps of 100 ns, so the instant is floored in the same way before
        // comparing: 101 ns must come back as 100 ns.
        EXPECT_EQ(*parsed, floor<UserPrefs::Duration>(c.at));
    }
}

TEST_F(UserPrefsTimeTest, AbsentKeyGivesZeroAndStoresNowOnlyWhenAsked) {
    // With the second argument false, an absent key is only reported as zero and stays absent.
    EXPECT_EQ(UserPrefs::GetGameTime("NotificationTime", false, false), UserPrefs::Duration::zero());
    EXPECT_FALSE(store().HasKey("NotificationTime"));

    // With it true, the current time is stored, but this call still returns zero because there was
    // no earlier time to measure from.
    EXPECT_EQ(UserPrefs::GetGameTime("NotificationTime", true, false), UserPrefs::Duration::zero());
    EXPECT_EQ(store().GetString("NotificationTime"), kInstantAtPlusOne);
}

TEST_F(UserPrefsTimeTest, TimeSinceAStoredTimeIsSignedByDirection) {
    UserPrefs::SetGameTime("NotificationTime");
    clock_->Set(kInstant + 10min, 60min);
    // The last argument picks the direction: false gives now minus stored, 10 minutes, and true
    // gives stored minus now, -10 minutes.
    EXPECT_EQ(UserPrefs::GetGameTime("NotificationTime", true, false), 10min);
    EXPECT_EQ(UserPrefs::GetGameTime("NotificationTime", true, true), -10min);

    // The same ten minutes when the local offset changed in between.
    clock_->Set(kInstant + 10min, 120min);
    // The local clock now reads 11:25:30 against a stored 10:15:30, 70 minutes apart as plain
    // text. Taking off the offsets of two hours and one hour leaves ten.
    EXPECT_EQ(UserPrefs::GetGameTime("NotificationTime", false, false), 10min);

    // A text stored at another offset names the same instant.
    store().SetString("Elsewhere", "2026-12-23T04:15:30.1234567-05:00");
    // 04:15:30 at -05:00 is 09:15:30 UTC, the same instant as kInstant, so the answer is again ten
    // minutes.
    EXPECT_EQ(UserPrefs::GetGameTime("Elsewhere", false, false), 10min);
}

TEST_F(UserPrefsTimeTest, TheWidestYearsDoNotOverflow) {
    // The offsets push both instants outside the four-digit years: +14:00 moves the first back
    // before year 0, and -14:00 moves the second past the end of 9999.
    store().SetString("Early", "0000-01-01T00:00:00.0000000+14:00");
    store().SetString("Late", "9999-12-31T23:59:59.9999999-14:00");
    // A signed 64-bit count of nanoseconds spans only about 292 years each way, so a difference
    // computed in nanoseconds would overflow. The bounds use 365-day years and sit somewhat below
    // the real distances of about 2026 and 7973 years.
    EXPECT_GT(UserPrefs::GetGameTime("Early", false, false), hours(24 * 365 * 2000));
    EXPECT_GT(UserPrefs::GetGameTime("Late", false, true), hours(24 * 365 * 7000));
}

TEST_F(UserPrefsTimeTest, TextNotInTheStoredFormReadsAsZeroWithOneWarningAndIsKept) {
    // The earlier texts break the form, the later ones mostly have the right shape with impossible
    // values such as month 13 or an offset of 60 minutes. "+026" fills four characters and would
    // pass a number parser that accepts a sign.
    const char* const texts[] = {
        "soon",
        "2026-12-23T10:15:30+01:00",           // no fraction
        "2026-12-23T10:15:30.123+01:00",       // short fraction
        "2026-12-23 10:15:30.1234567+01:00",   // no T
        "2026-12-23T10:15:30.1234567Z",        // no offset
        "2026-12-23T10:15:30.1234567+0100",    // offset without colon
        "2026-12-23T10:15:30.1234567+01:00 ",  // trailing space
        "+026-12-23T10:15:30.1234567+01:00",
        "2026-13-01T00:00:00.0000000+00:00",
        "2026-02-29T00:00:00.0000000+00:00",  // not a leap year
        "2026-12-23T24:00:00.0000000+00:00",
        "2026-12-23T10:60:00.0000000+00:00",
        "2026-12-23T10:15:60.0000000+00:00",
        "2026-12-23T10:15:30.1234567+01:60",
        "2026-12-23T10:15:30.12345a7+01:00",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        store().SetString("NotificationTime", text);
        // Starts at one tick, so the zero expected below must come from the call.
        UserPrefs::Duration result{1};
        // Asks for the current time to be stored when the key is absent. Unreadable text does not
        // count as absent, so it must still be there afterwards.
        const auto lines = LinesFrom([&] { result = UserPrefs::GetGameTime("NotificationTime", true, false); });
        EXPECT_EQ(result, UserPrefs::Duration::zero());
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, engine::LogLevel::Warning);
        EXPECT_NE(lines[0].text.find("NotificationTime"), std::string::npos);
        EXPECT_EQ(store().GetString("NotificationTime"), text);
    }
}

}  // namespace
