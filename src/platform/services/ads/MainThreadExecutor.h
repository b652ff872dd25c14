// A queue of work for the main thread: any thread may add to it, the main thread runs what is
// queued once a frame. Work queued while the queue runs waits for the next run, so a handler that
// queues more work cannot keep a frame from ending.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace engine::ads {

// A move-only piece of work (it may own an ad object on its way to the main thread).
class MainThreadTask {
public:
    MainThreadTask() = default;
    template <class Fn>
    MainThreadTask(Fn fn) : impl_(std::make_unique<Model<Fn>>(std::move(fn))) {}  // NOLINT: implicit by design
    void operator()() {
        if (impl_) impl_->Run();
    }
    explicit operator bool() const { return impl_ != nullptr; }

private:
    struct Concept {
        virtual ~Concept() = default;
        virtual void Run() = 0;
    };
    template <class Fn>
    struct Model final : Concept {
        explicit Model(Fn f) : fn(std::move(f)) {}
        void Run() override { fn(); }
        Fn fn;
    };
    std::unique_ptr<Concept> impl_;
};

class MainThreadExecutor {
public:
    // Any thread.
    void Enqueue(MainThreadTask task);
    // Main thread only: runs, in order, the work queued before this call. Returns how much ran.
    std::size_t RunQueued();
    // Any thread.
    std::size_t pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<MainThreadTask> queue_;
};

}  // namespace engine::ads
