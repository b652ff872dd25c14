// Vector pictures rasterised ahead of their first draw, on threads of their own, so that the frame
// that first shows a scene, a popup or an item finds its pictures made instead of rasterising them
// then (tens of milliseconds for a scene's worth).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/engine/Result.h"
#include "platform/paint/SoftPainter.h"

namespace engine::sdl {

class PicturePrefetch {
public:
    // Pictures at `scale` (see RasteriseSvg), made by `threads` threads. Past `bytesAhead` of
    // pictures made and not yet taken, the threads wait for the painter to take some.
    explicit PicturePrefetch(double scale, int threads = 2, std::size_t bytesAhead = 32 * 1024 * 1024);
    ~PicturePrefetch();
    PicturePrefetch(const PicturePrefetch&) = delete;
    PicturePrefetch& operator=(const PicturePrefetch&) = delete;

    // Queues the files to be rasterised, those not queued, being made or made already.
    void Ahead(const std::vector<std::filesystem::path>& files);
    // The file's picture: the one made ahead (waited for while it is being made), else made now.
    // Either way the prefetch lets go of it.
    Result<RasterPicture> Take(const std::filesystem::path& file);

    // How many pictures are made and wait to be taken.
    std::size_t made() const;

private:
    enum class State { Queued, Making, Made };
    struct Entry {
        State state = State::Queued;
        std::optional<Result<RasterPicture>> picture;
        std::size_t bytes = 0;
    };
    void Work();

    double scale_;
    std::size_t bytesAhead_;
    mutable std::mutex mutex_;
    std::condition_variable work_;  // a file was queued, room was made, or the prefetch stops
    std::condition_variable made_;  // a picture was made
    std::map<std::filesystem::path, Entry> entries_;
    std::vector<std::filesystem::path> queue_;  // in the order asked, the next at the front
    std::size_t madeBytes_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace engine::sdl
