/*
 * Worker threads take files from a queue, rasterise them without holding the lock and store the
 * results in entries_, where Take collects them. An entry goes from Queued to Making to Made and
 * is erased when taken, so the same file can be queued again later. One mutex guards the queue,
 * the entries, the byte count and the stop flag.
 */
#include "platform/backend/sdl/PicturePrefetch.h"

#include <algorithm>

#include "platform/backend/sdl/VectorPicture.h"

namespace engine::sdl {

PicturePrefetch::PicturePrefetch(double scale, int threads, std::size_t bytesAhead)
    : scale_(scale), bytesAhead_(bytesAhead) {
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
}

PicturePrefetch::~PicturePrefetch() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, so a worker that has just tested its wait condition cannot miss the
        // wake-up. Files still queued are dropped, but a picture being made is finished before
        // join returns.
        stopping_ = true;
    }
    work_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void PicturePrefetch::Ahead(const std::vector<std::filesystem::path>& files) {
    bool queued = false;
    {
        std::lock_guard lock(mutex_);
        // emplace adds nothing for a file that already has an entry, so a duplicate is never
        // queued twice.
        for (const std::filesystem::path& file : files)
            if (entries_.emplace(file, Entry{}).second) {
                queue_.push_back(file);
                queued = true;
            }
    }
    if (queued) work_.notify_all();
}

Result<RasterPicture> PicturePrefetch::Take(const std::filesystem::path& file) {
    std::unique_lock lock(mutex_);
    auto it = entries_.find(file);
    if (it != entries_.end() && it->second.state == State::Making) {
        made_.wait(lock, [&] { return it->second.state == State::Made; });
    }
    if (it != entries_.end() && it->second.state == State::Made) {
        Result<RasterPicture> picture = std::move(*it->second.picture);
        madeBytes_ -= it->second.bytes;
        entries_.erase(it);
        lock.unlock();
        work_.notify_all();  // room for another
        return picture;
    }
    // Not started: made here, now, rather than after the files queued before it.
    if (it != entries_.end()) {
        queue_.erase(std::find(queue_.begin(), queue_.end(), file));
        entries_.erase(it);
    }
    lock.unlock();
    return RasteriseSvg(file, scale_);
}

void PicturePrefetch::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // The limit is tested before a picture starts, so the total can pass it by what the
        // threads have in hand. With 32 MiB allowed, eight finished 1024 x 1024 pictures of 4 MiB
        // each stop further work until one is taken.
        work_.wait(lock, [&] { return stopping_ || (!queue_.empty() && madeBytes_ < bytesAhead_); });
        if (stopping_) return;
        const std::filesystem::path file = queue_.front();
        queue_.erase(queue_.begin());
        entries_.at(file).state = State::Making;
        lock.unlock();
        Result<RasterPicture> picture = RasteriseSvg(file, scale_);
        lock.lock();
        Entry& entry = entries_.at(file);
        // A failed picture counts as 0 bytes, but its error is kept and handed to Take like a
        // result.
        entry.bytes = picture ? picture->pixels.size() * sizeof(std::uint32_t) : 0;
        entry.picture = std::move(picture);
        entry.state = State::Made;
        madeBytes_ += entry.bytes;
        made_.notify_all();
    }
}

std::size_t PicturePrefetch::made() const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return e.second.state == State::Made; }));
}

}  // namespace engine::sdl
