/*
 * Runs four threads against one shared pool, each filling its blocks with its own byte and
 * checking that byte before giving them back, so a block handed to two threads at once shows up as
 * a foreign value.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/engine/detail/SmallObjectPool.h"

namespace engine::detail {
namespace {

// Threads making and freeing blocks of the same sizes at once never get the same block.
TEST(SmallObjectPoolThreads, ThreadsSharingTheSizesNeverShareABlock) {
    constexpr int kThreads = 4, kRounds = 2000;
    std::vector<std::thread> threads;
    SmallObjectPool pool;
    // One counter per thread: the workers write different elements, so they need no lock, and the
    // totals are read only after the joins.
    std::vector<int> broken(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &broken, &pool] {
            const auto fill = static_cast<std::byte>(t + 1);
            std::vector<std::byte*> held;
            for (int round = 0; round < kRounds; ++round) {
                auto* b = static_cast<std::byte*>(pool.Allocate(48));
                std::memset(b, static_cast<int>(fill), 48);
                held.push_back(b);
                // A block is checked eight rounds after it was filled, which gives the other
                // threads time to overwrite it.
                if (held.size() > 8) {
                    std::byte* old = held.front();
                    held.erase(held.begin());
                    broken[static_cast<std::size_t>(t)] +=
                        !std::all_of(old, old + 48, [&](std::byte v) { return v == fill; });
                    pool.Free(old, 48);
                }
            }
            for (std::byte* b : held) pool.Free(b, 48);
        });
    }
    for (auto& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(broken[static_cast<std::size_t>(t)], 0) << "thread " << t;
}

}  // namespace
}  // namespace engine::detail
