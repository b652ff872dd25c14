/*
 * Runs the notification manager in short-lived engines with a hand-set clock and checks what it
 * leaves on disk and in the log. A run opens the stored preferences and notifications, calls the
 * manager, takes the quit path and destroys the engine; the test then reads the JSON files. Runs
 * in one test share a data folder, so the time stored by one decides whether a later one may
 * schedule. Elapsed time is thus a matter of choosing two clock strings, and no test has to wait.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/WallInstant.h"
#include "core/UserPrefs.h"
#include "platform/EngineFixtures.h"
#include "platform/engine/PrefStore.h"
#include "platform/engine/detail/FileLayer.h"
#include "platform/engine/detail/JsonFile.h"
#include "platform/services/LocalNotifications.h"
#include "services/MobileNotificationManager.h"
#include "support/SourceTree.h"

namespace {

using engine::Json;
using engine::testing::CapturedLog;
using engine::testing::TempAssets;

// Runs of the game on one data folder, each a fresh engine at a set wall clock, so what one run
// stores is what the next one finds.
struct NotificationRuns : ::testing::Test {
    // GoogleTest builds a new fixture for each test, so the folder is shared by the runs of one
    // test but not between tests.
    TempAssets data;
    CapturedLog log;
    const std::vector<std::string> messages = {"Come back!", "A new puzzle waits."};

    // One run at local time `clock`: the manager is called `calls` times, then the quit path runs.
    // Returns the run's info lines.
    std::vector<std::string> Run(std::string_view clock, int calls = 1) {
        auto instant = app::ParseWallInstant(clock);
        EXPECT_TRUE(instant.ok()) << clock;
        // The capture lasts for the whole test and still holds the lines of earlier runs; this
        // mark lets the function return only those of the present one.
        const std::size_t before = engine::LogSinks::Get().Captured().size();
        {
            engine::EngineOptions options = engine::testing::AssetsAt(support::SourcePath("assets"));
            auto files = std::make_unique<engine::PosixFileLayer>();
            // The preferences are opened through the file layer before the layer is handed to the
            // options. Moving a unique_ptr leaves the object at its address, so the reference
            // given here still points to a live layer. Swapping this line with the next would
            // dereference an emptied pointer.
            options.prefs = std::make_unique<engine::PrefStore>(engine::PrefStore::Open(data.path(), *files));
            options.files = std::move(files);
            options.wallClock = std::make_unique<engine::ManualWallClock>(instant.value().utc, instant.value().offset);
            engine::Engine e(std::move(options));
            engine::InstallLocalNotifications(e, data.path());
            auto* manager = engine::GameObject::Create("Notifications")->AddComponent<MobileNotificationManager>();
            // Has to be set before the first call, since a manager without messages reports an
            // error and schedules nothing.
            manager->messages = messages;
            for (int i = 0; i < calls; ++i) manager->SetDefaultNotification();
            // Taken while the engine still exists. The block then ends and destroys it, so nothing
            // holds the files when a test reads or deletes them.
            e.TakeQuitPath();
        }
        std::vector<std::string> lines;
        const auto& captured = engine::LogSinks::Get().Captured();
        for (std::size_t i = before; i < captured.size(); ++i)
            if (captured[i].level == engine::LogLevel::Info) lines.push_back(captured[i].text);
        return lines;
    }

    // A file that cannot be read fails the test and yields a null value, so that the caller's
    // checks go on without an exception from here.
    Json Stored() const {
        auto read = engine::ReadJsonFile(data.path() / "notifications.json", "notifications.json");
        EXPECT_TRUE(read.ok()) << read.error();
        return read.ok() ? read.value() : Json();
    }
    // Gives an empty text when the file cannot be read or the key is absent, without failing by
    // itself; the caller's comparison does that.
    std::string StoredTime() const {
        auto read = engine::ReadJsonFile(data.path() / "prefs.json", "prefs.json");
        return read.ok() ? read.value()["string"].value("NotificationTime", "") : "";
    }
};

// Counts whole lines that equal the text; a line that merely contains it does not count.
int Count(const std::vector<std::string>& lines, std::string_view text) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), text));
}

// Twelve hours past a clock set near the last instant it can hold would wrap round into 1677.
TEST_F(NotificationRuns, ANotificationDueAfterTheClocksLastInstantIsScheduledAtThatInstant) {
    // The clock starts 7 minutes 16 seconds before the last instant that 64-bit nanoseconds since
    // 1970 can express, so adding twelve hours has to stop at that limit.
    Run("2262-04-11T23:40:00Z");
    const Json stored = Stored();
    ASSERT_EQ(stored["scheduled"].size(), 1u) << stored.dump();
    const std::string fireTime = stored["scheduled"][0]["fireTime"];
    // Only whole seconds are compared, which leaves the digits of the fraction open.
    EXPECT_TRUE(fireTime.starts_with("2262-04-11T23:47:16.")) << fireTime;
}

// With nothing stored the manager schedules at once: 08:00 plus twelve hours is 20:00 in the same
// offset, and the repeat of 43200 s is again 12 * 3600. The preference keeps the time of
// scheduling, not the time the notification fires.
TEST_F(NotificationRuns, TheFirstRunSchedulesTwelveHoursAheadOnItsChannelAndStoresTheTime) {
    const auto lines = Run("2026-12-24T08:00:00+01:00");
    EXPECT_EQ(StoredTime(), "2026-12-24T08:00:00.0000000+01:00");
    const Json stored = Stored();
    EXPECT_EQ(stored["channels"], Json::parse(R"([{"id": "channel_id", "name": "Default Channel",
                                                  "description": "Generic notifications", "importance": 4}])"));
    ASSERT_EQ(stored["scheduled"].size(), 1u);
    Json scheduled = stored["scheduled"][0];
    const std::string text = scheduled["text"];
    EXPECT_TRUE(text == messages[0] || text == messages[1]) << text;
    EXPECT_EQ(Count(lines, "NQ >> sending default notification call: " + text), 1);
    // Either message may have been picked, so the text is checked by itself and removed; the
    // remaining fields can then be compared as one exact object.
    scheduled.erase("text");
    EXPECT_EQ(scheduled, Json::parse(R"({"id": 1, "channel": "channel_id", "title": "pella",
                                        "smallIcon": "app_icon", "largeIcon": "app_icon",
                                        "color": [1.0, 0.26666668, 0.26666668, 1.0],
                                        "fireTime": "2026-12-24T20:00:00.0000000+01:00",
                                        "repeatSeconds": 43200})"));
}

// Elapsed time is measured between instants, not between the digits of local time: 20:00Z is 13
// hours after 08:00+01:00, which is 07:00Z. The limit itself counts as passed. A clock set back
// gives minus one hour, and that schedules too, so a wrong clock cannot block notifications until
// it catches up.
TEST_F(NotificationRuns, ALaterRunReschedulesOnlyOnceTwelveHoursHavePassed) {
    struct Case {
        const char* name;
        const char* clock;
        bool schedules;
        const char* fireTime;  // of the fresh notification
    };
    const Case cases[] = {
        {"3 hours later", "2026-12-24T11:00:00+01:00", false, nullptr},
        {"just short of 12 hours", "2026-12-24T19:59:59+01:00", false, nullptr},
        {"exactly 12 hours", "2026-12-24T20:00:00+01:00", true, "2026-12-25T08:00:00.0000000+01:00"},
        {"13 hours later", "2026-12-24T21:00:00+01:00", true, "2026-12-25T09:00:00.0000000+01:00"},
        {"13 hours later in another time zone", "2026-12-24T20:00:00Z", true, "2026-12-25T08:00:00.0000000+00:00"},
        {"clock set back", "2026-12-24T07:00:00+01:00", true, "2026-12-24T19:00:00.0000000+01:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files go, so that the 08:00 run below is a first run again in every row and its
        // time is the one the row measures from.
        std::filesystem::remove(data.path() / "prefs.json");
        std::filesystem::remove(data.path() / "notifications.json");
        Run("2026-12-24T08:00:00+01:00");
        const auto lines = Run(c.clock);
        EXPECT_EQ(Count(lines, "NQ >> sending notification return"), c.schedules ? 0 : 1);
        const Json scheduled = Stored()["scheduled"];
        if (!c.schedules) {
            EXPECT_TRUE(scheduled.empty()) << "the earlier one is cancelled and none takes its place";
            // A refused run leaves the stored time alone. If it were renewed, somebody who plays
            // every few hours would never reach twelve.
            EXPECT_EQ(StoredTime(), "2026-12-24T08:00:00.0000000+01:00");
            continue;
        }
        ASSERT_EQ(scheduled.size(), 1u);
        EXPECT_EQ(scheduled[0]["fireTime"], c.fireTime);
        EXPECT_EQ(scheduled[0]["repeatSeconds"], 43200);
        EXPECT_NE(StoredTime(), "2026-12-24T08:00:00.0000000+01:00") << "the new scheduling is remembered";
    }
}

// The single entry left in the store shows that the second call neither adds a notification nor
// cancels the one just made.
TEST_F(NotificationRuns, ASecondCallInOneRunDoesNothing) {
    const auto lines = Run("2026-12-24T08:00:00+01:00", 2);
    int calls = 0;
    for (const std::string& l : lines) calls += l.starts_with("NQ >> sending default notification call: ");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Stored()["scheduled"].size(), 1u);
}

// The id is text where a number is expected. One bad field rejects the whole store: the file is
// renamed with a ".corrupt-" suffix, one error names the field, and the run continues with an
// empty store. The check for ".tmp" makes sure no half-written file stays behind.
TEST_F(NotificationRuns, ACorruptStoreIsSetAsideAndTheRunStartsAfresh) {
    data.Write("notifications.json", R"({"channels": [], "scheduled": [{"id": "x"}]})");
    Run("2026-12-24T08:00:00+01:00");
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("scheduled[0].id"), std::string::npos) << log.Errors()[0];
    int setAside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(data.path())) {
        const std::string name = entry.path().filename().string();
        setAside += name.starts_with("notifications.json.corrupt-");
        EXPECT_FALSE(name.ends_with(".tmp")) << name;
    }
    EXPECT_EQ(setAside, 1);
    EXPECT_EQ(Stored()["scheduled"].size(), 1u);
}

TEST_F(NotificationRuns, AStoredTimeInAnotherFormIsTakenAsZeroAndSchedules) {
    Run("2026-12-24T08:00:00+01:00");
    {
        // Edits the preferences between two runs, with no engine alive that could overwrite them;
        // Flush puts the change on disk before the next run opens the file.
        engine::PosixFileLayer files;
        engine::PrefStore prefs = engine::PrefStore::Open(data.path(), files);
        prefs.SetString("NotificationTime", "24/12/2026 08:00");
        ASSERT_TRUE(prefs.Flush());
    }
    // Only one hour after the first run, so a stored time that was understood would refuse.
    // Scheduling here proves that the unreadable one counted as long ago.
    Run("2026-12-24T09:00:00+01:00");
    EXPECT_EQ(Stored()["scheduled"].size(), 1u);
    EXPECT_EQ(StoredTime(), "2026-12-24T09:00:00.0000000+01:00");
}

TEST(NotificationManager, NoMessagesIsReportedAndSchedulesNothing) {
    CapturedLog log;
    engine::Engine e(engine::testing::AssetsAt(support::SourcePath("assets")));
    // Without a folder no notifications file is involved; the test looks at the returned store
    // directly.
    auto& store = engine::InstallLocalNotifications(e, std::nullopt);
    auto* manager = engine::GameObject::Create("Notifications")->AddComponent<MobileNotificationManager>();
    manager->SetDefaultNotification();
    EXPECT_EQ(log.Errors().size(), 1u);
    EXPECT_TRUE(store.scheduled().empty());
    // The flag is set even though nothing was scheduled, so it records that the call was made and
    // not that it succeeded.
    EXPECT_TRUE(manager->isNotificationsSet);
}

}  // namespace
