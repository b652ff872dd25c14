/*
 * Plays the part of an ad network inside the process, following an AdProfile. SimulatedAdNetwork
 * passes its calls to SimCore, which turns loads, shows and closings into timed entries;
 * EarlyUpdate runs Step, which fires those that are due and then the executor's queue. Deliver
 * runs the game's callbacks in place or hands them to a Worker thread, as the profile says. Ad
 * handles share a SimAdState with the core and hold the core itself weakly. The core's queues have
 * no lock, so calls into the network belong on the main thread, and a callback on the worker
 * should come back through the executor.
 */
#include "platform/services/ads/SimulatedAdNetwork.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace engine::ads {

std::string AdError::ToString() const { return "Code: " + std::to_string(code) + ", Message: " + message; }

std::string ResponseInfo::ToString() const {
    return "{ ResponseId: " + responseId + ", MediationAdapterClassName: " + adapterClassName + " }";
}

namespace {
// A portrait phone is this many points wide at the engine's 1080-pixel reference width.
constexpr int kFullWidthPoints = 411;
}  // namespace

AdSize AdSize::PortraitAnchoredAdaptive(int width) {
    // Zero or a negative width means full width: 411 * 0.15 is 61.65, giving a height of 62. A
    // width of 320 gives 48, raised to 50, and 700 gives 105, cut to 90.
    if (width <= 0) width = kFullWidthPoints;
    // Adaptive banners are about 15 % of the width tall, within the network's 50 to 90 points.
    const int height = std::clamp(static_cast<int>(std::lround(width * 0.15)), 50, 90);
    return {width, height};
}

namespace detail {

namespace {

constexpr int kErrorNoFill = 3;
constexpr int kErrorNetwork = 2;
constexpr int kErrorPresent = 4;

AdError NoFillError() { return {kErrorNoFill, "No fill."}; }
AdError OfflineError() { return {kErrorNetwork, "Network error: the device has no connection."}; }

}  // namespace

// What a game-side ad object and the network share. The handlers are written on the main thread
// and read where callbacks are delivered, so they sit behind the lock.
struct SimAdState {
    // The format and unit id are set before the state is shared and do not change afterwards, so
    // they are read without the lock.
    AdFormat format = AdFormat::Interstitial;
    std::string adUnitId;
    // For a full-screen ad this is final before the handle exists. For a banner each successful
    // load rewrites it, under the lock.
    ResponseInfo response;

    mutable std::mutex mutex;
    FullScreenAdEvents events;
    BannerEvents bannerEvents;
    std::string placement;
    // Never goes back to false: a full-screen ad object gets one attempt at showing, and a failed
    // attempt uses it up too.
    bool shown = false;
    // Also final. Timers hold the state beyond the life of the game's handle, and this flag tells
    // them that the handle is gone or released.
    bool destroyed = false;
    // Banner only.
    AdSize bannerSize;
    bool bannerLoaded = false;
    bool bannerVisible = false;
    // Cleared by each successful load, so a reloaded banner counts one new impression.
    bool bannerPaidSinceLoad = false;
    // Grows with every load request; a timer holding an older number knows that its load has been
    // replaced.
    std::uint64_t bannerLoadSerial = 0;

    // Returns a copy so that handlers run without the lock. A handler that called SetEvents or
    // Destroy under it would block on the same mutex.
    FullScreenAdEvents Events() const {
        std::lock_guard lock(mutex);
        return events;
    }
    BannerEvents Banner() const {
        std::lock_guard lock(mutex);
        return bannerEvents;
    }
};

// Runs callbacks on a thread of its own, in the order they were handed over.
class Worker {
public:
    // The thread starts using the other members at once, which is why `thread_` is declared last:
    // members are built in order of declaration.
    Worker() : thread_([this] { Run(); }) {}
    // Blocks until the queue is empty, since Run leaves only when stopped with nothing left. It
    // must not run on the worker thread itself, which cannot join itself.
    ~Worker() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    void Post(std::vector<std::function<void()>> batch) {
        if (batch.empty()) return;
        {
            std::lock_guard lock(mutex_);
            for (auto& fn : batch) queue_.push_back(std::move(fn));
            // Counted under the same lock as the queueing, so WaitUntilIdle cannot see the new
            // work without its count.
            unfinished_ += batch.size();
        }
        wake_.notify_one();
    }
    // Returns once everything handed over so far has run.
    void WaitUntilIdle() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return unfinished_ == 0; });
    }

private:
    void Run() {
        for (;;) {
            std::function<void()> fn;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
                // What was handed over is still delivered, so a completion is never lost.
                if (queue_.empty()) return;
                fn = std::move(queue_.front());
                queue_.pop_front();
            }
            // Runs without the lock, so a long callback does not hold up Post.
            fn();
            {
                std::lock_guard lock(mutex_);
                // Lowered only after the callback has returned. An empty queue alone would not do
                // as a sign of idleness, because the last callback may still be running.
                --unfinished_;
            }
            idle_.notify_all();
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> queue_;
    // Callbacks queued plus the one running.
    std::size_t unfinished_ = 0;
    bool stop_ = false;
    std::thread thread_;
};

// Holds the network's state and its clockwork. It must be owned by a shared_ptr, because Load
// hands out weak pointers to it through weak_from_this.
class SimCore : public std::enable_shared_from_this<SimCore>, public AppStateEventNotifier {
public:
    SimCore(Engine& engine, AdProfile profile) : engine_(engine), profile_(std::move(profile)) { UpdateWorker(); }

    Engine& engine_;
    AdProfile profile_;
    MainThreadExecutor executor_;
    std::unique_ptr<Worker> worker_;
    RequestConfiguration configuration_;
    bool pauseOnBackground_ = false;
    std::vector<std::string> consentCalls_;

    struct Timed {
        // A time on the Now() clock. Entries with equal times fire in the order they were added,
        // which `order` records.
        double due;
        std::uint64_t order;
        std::function<void()> fire;  // runs on the main thread; delivers through Deliver
    };
    std::vector<Timed> timed_;
    std::uint64_t order_ = 0;

    // The full-screen ad on screen, with its state and rewarded callback.
    std::optional<SimulatedAdNetwork::Showing> showing_;
    // Set and cleared together with `showing_`, in Show and Finish.
    std::shared_ptr<SimAdState> showingState_;
    std::function<void(const Reward&)> earned_;
    // Raised by each show that starts and each finish, so an end timer can tell whether its own
    // showing is still on.
    std::uint64_t showSerial_ = 0;

    // Weak, so the list does not keep a view's state alive; shownBanner skips the expired ones.
    std::vector<std::weak_ptr<SimAdState>> banners_;
    std::vector<std::pair<std::uint64_t, Handler>> appStateHandlers_;
    std::uint64_t nextHandlerId_ = 1;
    std::uint64_t nextResponse_ = 1;

    double Now() const { return engine_.time().unscaledTime; }
    bool Online() const { return engine_.application().reachability != NetworkReachability::NotReachable; }

    void UpdateWorker() {
        // Only ever adds a worker. After a change back to Main, Deliver calls the game directly
        // even though the old worker still exists.
        if (profile_.callbacks == CallbackThread::Worker && !worker_) worker_ = std::make_unique<Worker>();
        // A worker that is no longer wanted stays until the network goes: what it holds is still
        // delivered there.
    }

    // Nothing fires inside this call, even with a due time of now. An entry added while Step is
    // firing waits for the next Step, because that step's entries were already taken out.
    void At(double due, std::function<void()> fire) { timed_.push_back({due, order_++, std::move(fire)}); }

    // Callbacks for the worker that fell due in this step, handed over together once the step's
    // executor run is over.
    std::vector<std::function<void()>> forWorker_;
    bool stepping_ = false;

    // Hands a callback to the game on the profile's thread.
    void Deliver(std::function<void()> callback) {
        if (!callback) return;
        // A callback outside a step, such as a pause notice, goes to the worker at once; one that
        // falls due inside a step is held until the executor has run.
        if (profile_.callbacks != CallbackThread::Worker || !worker_)
            callback();
        else if (stepping_)
            forWorker_.push_back(std::move(callback));
        else
            worker_->Post({std::move(callback)});
    }

    // The hand-off to the worker takes exactly one frame, however busy the machine: what falls due
    // in a frame goes to the worker after that frame's executor run, so the work it queues cannot
    // reach that run, and the next frame waits for the worker before its own. The worker runs
    // while the rest of the frame does, as a real network's thread would, and a headless run
    // delivers everything in the same frames every time.
    void Step() {
        if (worker_) worker_->WaitUntilIdle();
        const double now = Now();
        std::vector<Timed> due;
        // Entries still in the future move to the front and stay; one due exactly now counts as
        // due.
        auto split = std::stable_partition(timed_.begin(), timed_.end(), [now](const Timed& t) { return t.due > now; });
        std::move(split, timed_.end(), std::back_inserter(due));
        // The due entries leave the list before any of them fires, since firing can call At, which
        // appends to `timed_` and may move its storage.
        timed_.erase(split, timed_.end());
        // Earlier times go first whatever the order of adding: due 2.0 with order 5 fires before
        // due 2.5 with order 3.
        std::sort(due.begin(), due.end(),
                  [](const Timed& a, const Timed& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
        stepping_ = true;
        for (Timed& t : due) t.fire();
        stepping_ = false;
        executor_.RunQueued();
        if (worker_) worker_->Post(std::move(forWorker_));
        // A moved-from vector is valid but its content is unspecified, so it is emptied before the
        // next step uses it.
        forWorker_.clear();
    }

    // Each call uses up a number, so ids run "sim-1", "sim-2" across all formats. Without a ready
    // adapter the name is "none".
    ResponseInfo NextResponse() {
        // The serving adapter is the first ready one, as a mediation waterfall would pick it.
        std::string adapter = "none";
        for (const AdapterStatus& a : profile_.adapters)
            if (a.state == AdapterState::Ready) {
                adapter = a.className;
                break;
            }
        return {adapter, "sim-" + std::to_string(nextResponse_++)};
    }

    // A load's answer after the format's load time: the ad, or no fill, or no network.
    template <class Ad, class Handle>
    void Load(AdFormat format, const std::string& adUnitId, LoadCompletion<Ad> completion) {
        // Fill and delay are fixed when the load is requested, so a later SetProfile does not
        // alter a load under way. The connection is looked at twice: now for the delay, which is 0
        // when offline, and again when the timer fires, for the answer. A load begun online thus
        // ends in a network error if the connection has gone by then.
        const FormatProfile f = profile_.ForUnit(format, adUnitId);
        const double delay = Online() ? f.loadSeconds : 0;
        // The handle gets a weak pointer, so an ad the game keeps does not keep the core alive.
        // The timer can use plain `this`, because the core owns the list it sits in.
        std::weak_ptr<SimCore> weak = weak_from_this();
        At(Now() + delay, [this, format, adUnitId, fill = f.fill, completion = std::move(completion), weak]() mutable {
            std::unique_ptr<Ad> ad;
            std::optional<AdError> error;
            if (!Online())
                error = OfflineError();
            else if (!fill)
                error = NoFillError();
            else {
                auto state = std::make_shared<SimAdState>();
                state->format = format;
                state->adUnitId = adUnitId;
                state->response = NextResponse();
                ad = std::make_unique<Handle>(state, weak);
            }
            // The ad object travels with the callback; the function must be copyable, so it goes
            // in a shared holder that only the delivering thread opens.
            auto holder = std::make_shared<std::unique_ptr<Ad>>(std::move(ad));
            // The game receives either an ad and no error, or a null ad with the error.
            Deliver([completion = std::move(completion), holder, error]() { completion(std::move(*holder), error); });
        });
    }

    void Show(const std::shared_ptr<SimAdState>& state, std::function<void(const Reward&)> earned) {
        FullScreenAdEvents events = state->Events();
        {
            std::lock_guard lock(state->mutex);
            if (state->shown || state->destroyed) {
                // Even a refusal goes through the timed queue, so the caller's Show has returned
                // before failedToPresent is called.
                At(Now(), [this, events] {
                    Deliver([events] {
                        if (events.failedToPresent)
                            events.failedToPresent({kErrorPresent, "The ad has already been shown or was released."});
                    });
                });
                return;
            }
            // Set before the checks below, so an ad refused because another is showing cannot be
            // tried again. CanShowAd returns false from here on.
            state->shown = true;
        }
        // Looked up at show time, so failToPresent and the payment follow the profile in force
        // now, not the one at loading.
        const FormatProfile f = profile_.ForUnit(state->format, state->adUnitId);
        if (f.failToPresent || showing_) {
            const AdError error = showing_ ? AdError{kErrorPresent, "Another full-screen ad is showing."}
                                           : AdError{kErrorPresent, "The ad failed to present full-screen content."};
            At(Now(), [this, events, error] {
                Deliver([events, error] {
                    if (events.failedToPresent) events.failedToPresent(error);
                });
            });
            return;
        }
        // A copy for this showing: a later SetProfile does not change when or how it ends.
        const ViewerProfile viewer = profile_.viewer;
        SimulatedAdNetwork::Showing s;
        s.format = state->format;
        {
            std::lock_guard lock(state->mutex);
            s.placement = state->placement;
        }
        s.adUnitId = state->adUnitId;
        s.mode = viewer.mode;
        s.rewarded = state->format == AdFormat::Rewarded;
        s.rewardAt = Now() + viewer.seconds;
        // In Wait mode `endsAt` stays empty, no timer is set, and only Watch() or Close() ends the
        // ad. Otherwise a show at 10.0 with 5 seconds ends at 15.0.
        if (viewer.mode != ViewerMode::Wait) s.endsAt = Now() + viewer.seconds;
        showing_ = s;
        showingState_ = state;
        earned_ = std::move(earned);
        const std::uint64_t serial = ++showSerial_;
        std::optional<AdValue> paid = f.paid;
        // The handlers are read when the timer fires, so ones set after Show but before the next
        // step are still used. Opened, impression and paid go out in one callback, which fixes
        // their order.
        At(Now(), [this, state, paid] {
            FullScreenAdEvents e = state->Events();
            Deliver([e, paid] {
                if (e.opened) e.opened();
                if (e.impressionRecorded) e.impressionRecorded();
                if (paid && e.paid) e.paid(*paid);
            });
        });
        if (s.endsAt) {
            const bool watched = viewer.mode == ViewerMode::Watch;
            At(*s.endsAt, [this, serial, watched] {
                // Guards against a stale timer. If ad one has serial 1 and is closed by hand, the
                // count becomes 2 and the next ad gets 3; the first timer still holds 1 and does
                // nothing.
                if (showing_ && showSerial_ == serial) Finish(watched);
            });
        }
    }

    // The viewer is done: a watched rewarded video earns first, then the ad closes.
    void Finish(bool watched) {
        if (!showing_) return;
        std::shared_ptr<SimAdState> state = std::move(showingState_);
        std::function<void(const Reward&)> earned = std::move(earned_);
        // Must be worked out before `showing_` is cleared on the next line. Only rewarded ads
        // earn, so watching an interstitial to the end just closes it.
        const bool earns = watched && showing_->rewarded;
        // The screen is free from this point, before the game hears of the closing, so a closed
        // handler can show the next ad.
        showing_.reset();
        showingState_.reset();
        earned_ = nullptr;
        ++showSerial_;
        // Through the timed queue, so it comes after the opening it may have overtaken.
        At(Now(), [this, state, earned = std::move(earned), earns] {
            FullScreenAdEvents e = state->Events();
            Deliver([e, earned, earns] {
                if (earns && earned) earned(Reward{"coins", 1});
                if (e.closed) e.closed();
            });
        });
    }

    void LoadBanner(const std::shared_ptr<SimAdState>& state) {
        const FormatProfile f = profile_.ForUnit(AdFormat::Banner, state->adUnitId);
        std::uint64_t serial;
        {
            std::lock_guard lock(state->mutex);
            if (state->destroyed) return;
            // A new load takes the current banner off the screen at once, and ShowBanner ignores
            // calls until the load succeeds. Loading does not bring the banner back by itself; the
            // game has to show it again, and a failed load leaves it hidden.
            state->bannerLoaded = false;
            state->bannerVisible = false;
            // With two quick loads only the second answers: the first timer finds a newer serial
            // and returns without calling the game.
            serial = ++state->bannerLoadSerial;
        }
        const double delay = Online() ? f.loadSeconds : 0;
        // Holds the state strongly, so it is still there if the game has dropped the view; the
        // destroyed check then ends the matter quietly.
        At(Now() + delay, [this, state, serial, fill = f.fill] {
            std::optional<AdError> error;
            {
                std::lock_guard lock(state->mutex);
                if (state->destroyed || state->bannerLoadSerial != serial) return;
                if (!Online())
                    error = OfflineError();
                else if (!fill)
                    error = NoFillError();
                else {
                    state->bannerLoaded = true;
                    state->bannerPaidSinceLoad = false;
                    state->response = NextResponse();
                }
            }
            // Banner() takes the same mutex, so it has to come after the locked block; inside it
            // the thread would block on itself.
            BannerEvents e = state->Banner();
            Deliver([e, error] {
                if (error) {
                    if (e.loadFailed) e.loadFailed(*error);
                } else if (e.loaded) {
                    e.loaded();
                }
            });
        });
    }

    void ShowBanner(const std::shared_ptr<SimAdState>& state, bool visible) {
        bool pays = false;
        {
            std::lock_guard lock(state->mutex);
            // Hide arrives here too, with `visible` false. Both are ignored while nothing is
            // loaded, so a Show made during a load is not remembered.
            if (state->destroyed || !state->bannerLoaded) return;
            state->bannerVisible = visible;
            // One impression per loaded banner: the first time it is on screen.
            if (visible && !state->bannerPaidSinceLoad) pays = state->bannerPaidSinceLoad = true;
        }
        // The impression is marked as used even if the profile pays nothing. A payment added
        // through SetProfile afterwards first counts with the next load.
        const std::optional<AdValue> paid = profile_.ForUnit(AdFormat::Banner, state->adUnitId).paid;
        if (pays && paid)
            At(Now(), [this, state, paid] {
                BannerEvents e = state->Banner();
                Deliver([e, paid] {
                    if (e.paid) e.paid(*paid);
                });
            });
    }

    // ---- AppStateEventNotifier
    std::uint64_t Subscribe(Handler handler) override {
        // Ids start at 1 and are not reused, so 0 never names a subscription.
        const std::uint64_t id = nextHandlerId_++;
        appStateHandlers_.emplace_back(id, std::move(handler));
        return id;
    }
    void Unsubscribe(std::uint64_t id) override {
        std::erase_if(appStateHandlers_, [id](const auto& h) { return h.first == id; });
    }
    void AppStateChanged(AppState state) {
        // Each callback carries its own copy of the handler, so one already handed to the worker
        // still runs after an Unsubscribe.
        for (const auto& entry : appStateHandlers_) Deliver([handler = entry.second, state] { handler(state); });
    }
};

namespace {

// The game's handle on a full-screen ad. It never reaches the network after the network is gone.
template <class Base>
class SimFullScreenAd : public Base {
public:
    SimFullScreenAd(std::shared_ptr<SimAdState> state, std::weak_ptr<SimCore> core)
        : state_(std::move(state)), core_(std::move(core)) {}
    // Only marks the state; the core is not told. An ad destroyed while on screen stays in
    // `showing_` until the viewer ends it, and its closed event is still delivered.
    ~SimFullScreenAd() override { MarkDestroyed(); }

    // Speaks for this ad alone. It can be true while another full-screen ad is up, and Show then
    // reports a failure.
    bool CanShowAd() const override {
        std::lock_guard lock(state_->mutex);
        return !state_->shown && !state_->destroyed;
    }
    void Destroy() override { MarkDestroyed(); }
    // Needs no lock, because Load fills in the response before it creates this handle and nothing
    // writes it afterwards.
    ResponseInfo GetResponseInfo() const override { return state_->response; }
    void SetEvents(FullScreenAdEvents events) override {
        std::lock_guard lock(state_->mutex);
        state_->events = std::move(events);
    }
    void SetPlacement(std::string placement) override {
        std::lock_guard lock(state_->mutex);
        state_->placement = std::move(placement);
    }

protected:
    void DoShow(std::function<void(const Reward&)> earned) {
        // Once the network is gone this does nothing, and no event follows.
        if (auto core = core_.lock()) core->Show(state_, std::move(earned));
    }

private:
    void MarkDestroyed() {
        std::lock_guard lock(state_->mutex);
        state_->destroyed = true;
    }
    std::shared_ptr<SimAdState> state_;
    std::weak_ptr<SimCore> core_;
};

class SimInterstitial final : public SimFullScreenAd<InterstitialAd> {
public:
    using SimFullScreenAd::SimFullScreenAd;
    // No reward callback: Finish would not call it for this format anyway.
    void Show() override { DoShow(nullptr); }
};

class SimRewarded final : public SimFullScreenAd<RewardedAd> {
public:
    using SimFullScreenAd::SimFullScreenAd;
    void Show(std::function<void(const Reward&)> onUserEarnedReward) override { DoShow(std::move(onUserEarnedReward)); }
};

class SimAppOpen final : public SimFullScreenAd<AppOpenAd> {
public:
    using SimFullScreenAd::SimFullScreenAd;
    void Show() override { DoShow(nullptr); }
};

class SimBanner final : public BannerView {
public:
    SimBanner(std::shared_ptr<SimAdState> state, std::weak_ptr<SimCore> core)
        : state_(std::move(state)), core_(std::move(core)) {}
    // The class is final, so this virtual call from the destructor reaches the Destroy below.
    ~SimBanner() override { Destroy(); }
    void SetEvents(BannerEvents events) override {
        std::lock_guard lock(state_->mutex);
        state_->bannerEvents = std::move(events);
    }
    void LoadAd(const AdRequest&) override {
        if (auto core = core_.lock()) core->LoadBanner(state_);
    }
    void Show() override {
        if (auto core = core_.lock()) core->ShowBanner(state_, true);
    }
    void Hide() override {
        if (auto core = core_.lock()) core->ShowBanner(state_, false);
    }
    // Final for this view: pending load timers drop their answer, and later loads and shows return
    // early. Calling it twice does no harm.
    void Destroy() override {
        std::lock_guard lock(state_->mutex);
        state_->destroyed = true;
        state_->bannerVisible = false;
    }
    ResponseInfo GetResponseInfo() const override {
        // Unlike the full-screen handles this needs the lock, because each successful load
        // rewrites the response.
        std::lock_guard lock(state_->mutex);
        return state_->response;
    }

private:
    std::shared_ptr<SimAdState> state_;
    std::weak_ptr<SimCore> core_;
};

}  // namespace

}  // namespace detail

using detail::SimCore;

SimulatedAdNetwork::SimulatedAdNetwork(Engine& engine, AdProfile profile)
    : core_(std::make_shared<SimCore>(engine, std::move(profile))) {}

SimulatedAdNetwork::~SimulatedAdNetwork() {
    // The worker delivers what it holds and stops before the rest of the network goes.
    core_->worker_.reset();
}

// Work already queued keeps the fill, delay and viewer values it took. The adapter list and the
// callback thread are read when an entry fires, so those change for it as well.
void SimulatedAdNetwork::SetProfile(AdProfile profile) {
    core_->profile_ = std::move(profile);
    core_->UpdateWorker();
}

const AdProfile& SimulatedAdNetwork::profile() const { return core_->profile_; }

void SimulatedAdNetwork::Initialize(InitCompletion completion) {
    SimCore& c = *core_;
    // The reference to the core is sound because the entry lives in the core's own list. The
    // adapters are read at firing time, so the status shows the profile in force then.
    c.At(c.Now() + c.profile_.startSeconds, [&c, completion = std::move(completion)] {
        InitializationStatus status{c.profile_.adapters};
        c.Deliver([completion, status] { completion(status); });
    });
}

void SimulatedAdNetwork::SetRequestConfiguration(const RequestConfiguration& configuration) {
    core_->configuration_ = configuration;
}

void SimulatedAdNetwork::SetiOSAppPauseOnBackground(bool pause) { core_->pauseOnBackground_ = pause; }

void SimulatedAdNetwork::LoadInterstitialAd(const std::string& adUnitId, const AdRequest&,
                                            LoadCompletion<InterstitialAd> completion) {
    core_->Load<InterstitialAd, detail::SimInterstitial>(AdFormat::Interstitial, adUnitId, std::move(completion));
}

void SimulatedAdNetwork::LoadRewardedAd(const std::string& adUnitId, const AdRequest&,
                                        LoadCompletion<RewardedAd> completion) {
    core_->Load<RewardedAd, detail::SimRewarded>(AdFormat::Rewarded, adUnitId, std::move(completion));
}

void SimulatedAdNetwork::LoadAppOpenAd(const std::string& adUnitId, ScreenOrientation, const AdRequest&,
                                       LoadCompletion<AppOpenAd> completion) {
    core_->Load<AppOpenAd, detail::SimAppOpen>(AdFormat::AppOpen, adUnitId, std::move(completion));
}

// Loads and shows nothing yet; until the first successful load the response names the adapter
// "none". The position is not used.
std::unique_ptr<BannerView> SimulatedAdNetwork::CreateBannerView(const std::string& adUnitId, AdSize size, AdPosition) {
    auto state = std::make_shared<detail::SimAdState>();
    state->format = AdFormat::Banner;
    state->adUnitId = adUnitId;
    state->response.adapterClassName = "none";
    state->bannerSize = size;
    // Entries of views that are gone are dropped here, so the list does not grow with every banner
    // ever created.
    std::erase_if(core_->banners_, [](const auto& w) { return w.expired(); });
    core_->banners_.push_back(state);
    return std::make_unique<detail::SimBanner>(state, core_);
}

void SimulatedAdNetwork::SetVungleConsentMetadata(const std::string& key, bool value) {
    // Consent calls have no effect on ads here. They are recorded as text in call order, for
    // example "vungle KEY=true", and can be read through consentCalls().
    core_->consentCalls_.push_back("vungle " + key + "=" + (value ? "true" : "false"));
}
void SimulatedAdNetwork::SetAppLovinHasUserConsent(bool consent) {
    core_->consentCalls_.push_back(std::string("applovin hasUserConsent=") + (consent ? "true" : "false"));
}
void SimulatedAdNetwork::SetAppLovinDoNotSell(bool doNotSell) {
    core_->consentCalls_.push_back(std::string("applovin doNotSell=") + (doNotSell ? "true" : "false"));
}
void SimulatedAdNetwork::SetIronSourceConsent(bool consent) {
    core_->consentCalls_.push_back(std::string("ironsource consent=") + (consent ? "true" : "false"));
}
void SimulatedAdNetwork::SetIronSourceMetaData(const std::string& key, const std::string& value) {
    core_->consentCalls_.push_back("ironsource " + key + "=" + value);
}

AppStateEventNotifier& SimulatedAdNetwork::appStateNotifier() { return *core_; }
MainThreadExecutor& SimulatedAdNetwork::executor() { return core_->executor_; }

// Meant to run once a frame: each call is one step, and the worker hand-off is counted in steps.
void SimulatedAdNetwork::EarlyUpdate() { core_->Step(); }

void SimulatedAdNetwork::OnApplicationPause(bool paused) {
    core_->AppStateChanged(paused ? AppState::Background : AppState::Foreground);
}

std::optional<SimulatedAdNetwork::Showing> SimulatedAdNetwork::showing() const { return core_->showing_; }

// Goes through the views in order of creation and returns the size of the first visible one; with
// two on screen the older wins.
std::optional<AdSize> SimulatedAdNetwork::shownBanner() const {
    for (const auto& weak : core_->banners_) {
        auto state = weak.lock();
        if (!state) continue;
        std::lock_guard lock(state->mutex);
        if (state->bannerVisible && !state->destroyed) return state->bannerSize;
    }
    return std::nullopt;
}

// Ends the showing at once, before `endsAt` if need be; the reward and closed callbacks follow
// with the next step. False means nothing was on screen.
bool SimulatedAdNetwork::Watch() {
    if (!core_->showing_) return false;
    core_->Finish(true);
    return true;
}

// Like Watch, but the ad counts as not watched, so even a rewarded one earns nothing.
bool SimulatedAdNetwork::Close() {
    if (!core_->showing_) return false;
    core_->Finish(false);
    return true;
}

double SimulatedAdNetwork::now() const { return core_->Now(); }

const RequestConfiguration& SimulatedAdNetwork::requestConfiguration() const { return core_->configuration_; }
bool SimulatedAdNetwork::pauseOnBackground() const { return core_->pauseOnBackground_; }
const std::vector<std::string>& SimulatedAdNetwork::consentCalls() const { return core_->consentCalls_; }

SimulatedAdNetwork& InstallSimulatedAdNetwork(Engine& engine, AdProfile profile) {
    // The system is registered as AdNetwork, so it is held under its interface. The downcast is
    // valid because the object handed over is a SimulatedAdNetwork, and the engine owns it from
    // here on.
    return static_cast<SimulatedAdNetwork&>(
        engine.AddSystem<AdNetwork>(std::make_unique<SimulatedAdNetwork>(engine, std::move(profile))));
}

}  // namespace engine::ads
