/*
 * Hands work to the main thread by swapping the whole queue into a local batch under the lock, so
 * tasks run in arrival order while other threads keep adding.
 */
#include "platform/services/ads/MainThreadExecutor.h"

namespace engine::ads {

void MainThreadExecutor::Enqueue(MainThreadTask task) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
}

std::size_t MainThreadExecutor::RunQueued() {
    std::vector<MainThreadTask> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(queue_);
    }
    // Run outside the lock: the work may queue more.
    for (MainThreadTask& task : batch) task();
    return batch.size();
}

std::size_t MainThreadExecutor::pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

}  // namespace engine::ads
