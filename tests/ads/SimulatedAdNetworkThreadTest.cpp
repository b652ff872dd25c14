/*
 * Drives the simulated ad network frame by frame and checks when its loads, shows and callbacks
 * arrive, in what order and on which thread. A test sets a profile, loads an ad, attaches handlers
 * that write to a shared journal, shows the ad and runs frames until the expected entries are
 * there. Callbacks may come on the main thread or on a worker, so the journal is locked and
 * anything meant for the game is passed through the kit's executor, which runs on the main thread.
 * Handlers are attached before an ad is shown, so that its first events are noted.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/EngineFixtures.h"
#include "platform/engine/Time.h"
#include "platform/services/ads/SimulatedAdNetwork.h"

namespace {

using namespace engine::ads;
using engine::testing::CapturedLog;

// Notes what the kit delivers, from whichever thread, and on which thread.
struct Journal {
    // Guards both lists below. They grow together, so entry i was delivered on thread i.
    std::mutex mutex;
    std::vector<std::string> entries;
    std::vector<std::thread::id> threads;
    void Note(std::string entry) {
        std::lock_guard lock(mutex);
        entries.push_back(std::move(entry));
        threads.push_back(std::this_thread::get_id());
    }
    void Clear() {
        std::lock_guard lock(mutex);
        entries.clear();
        threads.clear();
    }
    std::vector<std::string> Entries() {
        std::lock_guard lock(mutex);
        // A copy is returned, so callers can compare it without the lock while a worker goes on
        // adding entries.
        return entries;
    }
};

struct KitFixture : ::testing::Test {
    CapturedLog log;
    engine::Engine engine{engine::EngineOptions{}};
    SimulatedAdNetwork& kit = InstallSimulatedAdNetwork(engine, AdProfile{});
    Journal journal;

    // The name is captured by value because the handlers are called long after this function has
    // returned. They also hold the fixture, whose journal they write to.
    FullScreenAdEvents Noting(const std::string& who) {
        FullScreenAdEvents e;
        e.opened = [this, who] { journal.Note(who + " opened"); };
        e.closed = [this, who] { journal.Note(who + " closed"); };
        e.failedToPresent = [this, who](const AdError& error) { journal.Note(who + " failed: " + error.message); };
        e.impressionRecorded = [this, who] { journal.Note(who + " impression"); };
        e.paid = [this, who](const AdValue& v) {
            journal.Note(who + " paid " + std::to_string(v.valueMicros) + " " + v.currencyCode);
        };
        return e;
    }
    // The limit keeps a callback that never comes from hanging the test: 1200 frames are 20
    // seconds at 60 frames per second.
    bool FramesUntil(const std::function<bool()>& done, int limit = 1200) {
        return engine::testing::FramesUntil(engine, done, limit);
    }
    std::unique_ptr<RewardedAd> LoadRewarded() {
        std::unique_ptr<RewardedAd> ad;
        // The completion may come on the kit's thread: the ad is handed to the main thread.
        kit.LoadRewardedAd("unit", {}, [this, &ad](std::unique_ptr<RewardedAd> a, std::optional<AdError>) {
            // Only the main thread writes the local pointer, so the polling below needs no lock.
            // The lambda is mutable because the captured ad can only be moved, not copied. Moving
            // it out of a const capture would not compile.
            kit.executor().Enqueue([&ad, a = std::move(a)]() mutable { ad = std::move(a); });
        });
        // This wait also keeps the local pointer alive until the queued task has written to it. If
        // the limit runs out the result is null, so callers should check it before use.
        EXPECT_TRUE(FramesUntil([&] { return ad != nullptr; }));
        return ad;
    }
};

using SimulatedAdNetworkTest = KitFixture;

TEST_F(SimulatedAdNetworkTest, ClocksRunOnUnscaledTimeAndStartUpCarriesTheAdapters) {
    // With game time stopped, a delay counted in scaled time would never end, so any answer below
    // proves that unscaled time is used.
    engine::Time::SetTimeScale(0);
    std::optional<InitializationStatus> status;
    std::optional<double> at;
    kit.Initialize([&](const InitializationStatus& s) {
        status = s;
        at = engine.time().unscaledTime;
    });
    std::optional<double> loadedAt;
    kit.LoadInterstitialAd("unit", {}, [&](std::unique_ptr<InterstitialAd> ad, std::optional<AdError> error) {
        EXPECT_TRUE(ad);
        EXPECT_FALSE(error);
        loadedAt = engine.time().unscaledTime;
    });
    // 90 frames are 1.5 seconds, enough for start-up at 0.5 and the load at 1.0.
    engine.RunFrames(90);
    ASSERT_TRUE(status);
    // Delays can only end on a frame step, so the time may be off by up to one frame of 1/60
    // second. The tiny extra term allows for rounding.
    EXPECT_NEAR(*at, 0.5, 1.0 / 60 + 1e-9) << "game time stood still all along";
    EXPECT_EQ(status->adapters.size(), 3u);
    ASSERT_TRUE(loadedAt);
    EXPECT_NEAR(*loadedAt, 1.0, 1.0 / 60 + 1e-9);
}

TEST_F(SimulatedAdNetworkTest, LoadsFailWithoutFillOrNetwork) {
    struct Case {
        const char* name;
        bool fill, online;
        int code;
    };
    // Each row breaks one condition and leaves the other intact, so the code tells the two causes
    // apart: 3 for no fill, 2 for no network.
    for (const Case c : {Case{"no fill", false, true, 3}, Case{"network off", true, false, 2}}) {
        SCOPED_TRACE(c.name);
        AdProfile profile;
        profile.format(AdFormat::Rewarded).fill = c.fill;
        kit.SetProfile(profile);
        engine.application().reachability = c.online ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                                     : engine::NetworkReachability::NotReachable;
        std::optional<AdError> error;
        bool answered = false;
        kit.LoadRewardedAd("unit", {}, [&](std::unique_ptr<RewardedAd> ad, std::optional<AdError> e) {
            answered = true;
            EXPECT_FALSE(ad);
            error = e;
        });
        ASSERT_TRUE(FramesUntil([&] { return answered; }));
        // This must hold before the code is read, because the error is optional.
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, c.code);
    }
}

TEST_F(SimulatedAdNetworkTest, TheViewerDecidesHowAShownAdEnds) {
    struct Case {
        const char* name;
        ViewerMode mode;
        bool failToPresent;
        std::vector<std::string> afterShow;  // once the viewer is done (or at once for "wait")
    };
    // The waiting row must stay last. Its ad is still showing when the loop ends, which would make
    // the kit refuse the next one, and the checks after the loop close that very ad. Closing early
    // differs from watching only in the missing "earned".
    const Case cases[] = {
        {"watch", ViewerMode::Watch, false, {"ad opened", "ad impression", "ad paid 1500 USD", "earned", "ad closed"}},
        {"close early", ViewerMode::CloseEarly, false, {"ad opened", "ad impression", "ad paid 1500 USD", "ad closed"}},
        {"fail to present", ViewerMode::Watch, true, {"ad failed: The ad failed to present full-screen content."}},
        {"wait", ViewerMode::Wait, false, {"ad opened", "ad impression", "ad paid 1500 USD"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdProfile profile;
        profile.viewer.mode = c.mode;
        profile.viewer.seconds = 2;
        profile.format(AdFormat::Rewarded).failToPresent = c.failToPresent;
        kit.SetProfile(profile);
        auto ad = LoadRewarded();
        ASSERT_TRUE(ad);
        // The journal is shared by all rows, so the entries of the row before must go.
        journal.Clear();
        ad->SetEvents(Noting("ad"));
        ad->SetPlacement("Hint");
        ASSERT_TRUE(ad->CanShowAd());
        ad->Show([&](const Reward&) { journal.Note("earned"); });
        EXPECT_FALSE(ad->CanShowAd()) << "an ad shows once";
        // Two frames are enough for the ad to open but far fewer than the 120 that a viewer of 2
        // seconds takes, so the ad must still be showing.
        engine.RunFrames(2);
        if (!c.failToPresent) {
            ASSERT_TRUE(kit.showing());
            EXPECT_EQ(kit.showing()->placement, "Hint");
            EXPECT_TRUE(kit.showing()->rewarded);
        }
        // Together with the 2 frames above this makes 152, past the 120 frames of viewing time, so
        // a viewer who does not wait has finished.
        engine.RunFrames(150);
        EXPECT_EQ(journal.Entries(), c.afterShow);
        EXPECT_EQ(kit.showing().has_value(), c.mode == ViewerMode::Wait && !c.failToPresent);
    }
    // The ad left waiting: closing it grants nothing; there is nothing to close after.
    ASSERT_TRUE(kit.showing());
    journal.Clear();
    // The ad object went out of scope with its loop iteration, yet the kit still shows the ad and
    // its handlers still fire.
    EXPECT_TRUE(kit.Close());
    engine.RunFrame();
    EXPECT_EQ(journal.Entries(), std::vector<std::string>{"ad closed"});
    // With no ad showing, both controls report false instead of acting.
    EXPECT_FALSE(kit.Close());
    EXPECT_FALSE(kit.Watch());
}

TEST_F(SimulatedAdNetworkTest, WatchingAWaitingAdEarnsThenCloses) {
    AdProfile profile;
    // In this mode nothing ends the ad by itself, so the reward and the close below can only come
    // from the Watch call.
    profile.viewer.mode = ViewerMode::Wait;
    kit.SetProfile(profile);
    auto ad = LoadRewarded();
    ad->SetEvents(Noting("ad"));
    ad->Show([&](const Reward&) { journal.Note("earned"); });
    engine.RunFrame();
    // Drops the opening, impression and payment entries, so that only what Watch causes is
    // compared.
    journal.Clear();
    EXPECT_TRUE(kit.Watch());
    engine.RunFrame();
    EXPECT_EQ(journal.Entries(), (std::vector<std::string>{"earned", "ad closed"}));
    EXPECT_FALSE(kit.showing());
    // A second full-screen ad while one shows is refused.
    auto first = LoadRewarded();
    auto second = LoadRewarded();
    first->Show([](const Reward&) {});
    // Only the second ad gets journal handlers, so events of the first cannot mix with the
    // refusal. The profile still waits, which keeps the first ad on screen.
    second->SetEvents(Noting("second"));
    journal.Clear();
    second->Show([](const Reward&) {});
    engine.RunFrame();
    EXPECT_EQ(journal.Entries(), std::vector<std::string>{"second failed: Another full-screen ad is showing."});
}

TEST_F(SimulatedAdNetworkTest, WorkerCallbacksComeOffTheMainThreadAndTheExecutorRunsOnIt) {
    AdProfile profile;
    profile.callbacks = CallbackThread::Worker;
    profile.viewer.seconds = 0.5;
    kit.SetProfile(profile);
    const auto mainThread = std::this_thread::get_id();
    // Both are atomic because the callback may write them on a worker while the main thread polls.
    std::atomic<int> mainRuns{0};
    std::atomic<bool> offMain{false};
    kit.Initialize([&](const InitializationStatus&) {
        // The thread is noted before the task is queued, so once the main thread has counted the
        // task, this value is already set.
        offMain = std::this_thread::get_id() != mainThread;
        kit.executor().Enqueue([&] {
            if (std::this_thread::get_id() == mainThread) ++mainRuns;
        });
    });
    ASSERT_TRUE(FramesUntil([&] { return mainRuns.load() == 1; }));
    EXPECT_TRUE(offMain.load());

    auto ad = LoadRewarded();
    ASSERT_TRUE(ad);
    ad->SetEvents(Noting("ad"));
    ad->Show([&](const Reward&) { journal.Note("earned"); });
    // Waits for the number of entries and not for a fixed number of frames, since the worker
    // writes them in its own time.
    ASSERT_TRUE(FramesUntil([&] { return journal.Entries().size() == 5; }));
    EXPECT_EQ(journal.Entries(),
              (std::vector<std::string>{"ad opened", "ad impression", "ad paid 1500 USD", "earned", "ad closed"}));
    // The thread list is read directly and not through a method that locks, so the lock is taken
    // here.
    std::lock_guard lock(journal.mutex);
    for (auto id : journal.threads) EXPECT_NE(id, mainThread);
}

// However long the worker takes over a callback (a loaded machine), what it queues reaches the
// main thread in the same frame, one after a main-thread delivery's: headless runs repeat.
TEST_F(SimulatedAdNetworkTest, AWorkerCallbackReachesTheGameOneFrameAfterItFallsDueHoweverSlowItIs) {
    const auto mainThread = std::this_thread::get_id();
    // Returns the number of frames between the request and the moment the executor's task runs.
    // The sleep stands for a slow worker and comes before the queueing, so it delays exactly what
    // is measured.
    auto framesUntilTheGameHearsOfIt = [&](CallbackThread thread, std::chrono::milliseconds busy) {
        AdProfile profile;
        profile.callbacks = thread;
        // Half a frame off the frame clock's steps, so every call falls due the same number of
        // frames after it whatever the sum of earlier steps rounded to.
        profile.startSeconds = 0.5 + 0.5 / 60;
        // The delay is 30.5 steps of 1/60 second, so the call falls due at the 31st step. At
        // exactly 30 steps, rounding could make it the 30th or the 31st.
        kit.SetProfile(profile);
        const std::uint64_t asked = engine.time().frameCount;
        // This needs no atomic: it is written by the executor's task and read by the polling, both
        // on the main thread.
        std::optional<std::uint64_t> heard;
        std::atomic<bool> offMain{false};
        kit.Initialize([&](const InitializationStatus&) {
            offMain = std::this_thread::get_id() != mainThread;
            std::this_thread::sleep_for(busy);
            kit.executor().Enqueue([&] { heard = engine.time().frameCount; });
        });
        EXPECT_TRUE(FramesUntil([&] { return heard.has_value(); }));
        EXPECT_EQ(offMain.load(), thread == CallbackThread::Worker);
        // If nothing was heard, the fallback gives 0 frames instead of reading an empty optional.
        return static_cast<int>(heard.value_or(asked) - asked);
    };
    const auto onMain = framesUntilTheGameHearsOfIt(CallbackThread::Main, std::chrono::milliseconds(0));
    // At 60 frames per second 5 ms is less than a frame and 40 ms is more than two, yet each must
    // cost exactly one frame over the main-thread result.
    for (int ms : {0, 5, 40}) {
        SCOPED_TRACE(std::to_string(ms) + " ms on the worker");
        EXPECT_EQ(framesUntilTheGameHearsOfIt(CallbackThread::Worker, std::chrono::milliseconds(ms)), onMain + 1);
    }
}

TEST_F(SimulatedAdNetworkTest, TheExecutorRunsWhatWasQueuedBeforeItsRunOncePerFrame) {
    std::vector<int> ran;
    kit.executor().Enqueue([&] {
        ran.push_back(1);
        // A task queued while the executor is running waits for the next frame, so a task that
        // queues itself again cannot keep a frame from ending.
        kit.executor().Enqueue([&] { ran.push_back(2); });
    });
    engine.RunFrame();
    EXPECT_EQ(ran, std::vector<int>{1});
    engine.RunFrame();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST_F(SimulatedAdNetworkTest, PauseAndResumeReachTheAppStateNotifier) {
    std::vector<AppState> states;
    const auto id = kit.appStateNotifier().Subscribe([&](AppState s) { states.push_back(s); });
    // Both changes happen before a frame runs. They must arrive as two states in order and not
    // cancel out.
    engine.SetPaused(true);
    engine.SetPaused(false);
    engine.RunFrame();
    EXPECT_EQ(states, (std::vector<AppState>{AppState::Background, AppState::Foreground}));
    kit.appStateNotifier().Unsubscribe(id);
    engine.SetPaused(true);
    engine.RunFrame();
    // The count stays at 2 because the pause after unsubscribing is not delivered.
    EXPECT_EQ(states.size(), 2u);
}

TEST_F(SimulatedAdNetworkTest, ABannerShowsOnlyOnceLoadedAndPaysOncePerLoad) {
    auto banner = kit.CreateBannerView("unit", AdSize::PortraitAnchoredAdaptive(0), AdPosition::Bottom);
    int loaded = 0, paid = 0;
    // The middle handler is left null, as this test expects no call to it.
    banner->SetEvents({[&] { ++loaded; }, nullptr, [&](const AdValue&) { ++paid; }});
    banner->Show();
    EXPECT_FALSE(kit.shownBanner()) << "nothing to show before it has loaded";
    banner->LoadAd({});
    ASSERT_TRUE(FramesUntil([&] { return loaded == 1; }));
    // Showing, hiding and showing again must not pay twice: payment is tied to the load, of which
    // there was one.
    banner->Show();
    banner->Hide();
    banner->Show();
    engine.RunFrame();
    ASSERT_TRUE(kit.shownBanner());
    EXPECT_EQ(*kit.shownBanner(), (AdSize{411, 62}));
    EXPECT_EQ(paid, 1);
    banner->Destroy();
    // No frame is run first, so Destroy must take the banner down within the call.
    EXPECT_FALSE(kit.shownBanner());
}

}  // namespace
