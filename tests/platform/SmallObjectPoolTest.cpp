#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/engine/detail/SmallObjectPool.h"

namespace engine::detail {
namespace {

struct Block {
    std::byte* at;
    std::size_t size;
    std::byte fill;
};

// Each block filled with its own byte reads back whole: no two blocks overlap.
void ExpectIntact(const std::vector<Block>& blocks) {
    for (const Block& b : blocks)
        EXPECT_TRUE(std::all_of(b.at, b.at + b.size, [&](std::byte v) { return v == b.fill; }))
            << "a block of " << b.size << " bytes was overwritten";
}

TEST(SmallObjectPool, BlocksOfEverySizeAreAlignedAndApart) {
    SmallObjectPool pool;
    std::vector<Block> blocks;
    int n = 0;
    for (std::size_t size :
         {std::size_t{1}, std::size_t{8}, std::size_t{16}, std::size_t{17}, std::size_t{72}, std::size_t{200},
          SmallObjectPool::kLargest, SmallObjectPool::kLargest + 1, std::size_t{4096}}) {
        for (int i = 0; i < 50; ++i) {
            auto* at = static_cast<std::byte*>(pool.Allocate(size));
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(at) % 16, 0u) << size;
            const auto fill = static_cast<std::byte>(++n);
            std::memset(at, static_cast<int>(fill), size);
            blocks.push_back({at, size, fill});
        }
    }
    ExpectIntact(blocks);
    for (const Block& b : blocks) pool.Free(b.at, b.size);
}

// What makes a walk over things made together read memory in order.
TEST(SmallObjectPool, BlocksMadeOneAfterAnotherLieSideBySide) {
    constexpr std::size_t kSize = 72, kStride = 80;
    SmallObjectPool pool;
    std::vector<std::byte*> blocks;
    for (int i = 0; i < 400; ++i) blocks.push_back(static_cast<std::byte*>(pool.Allocate(kSize)));
    int adjacent = 0;
    for (std::size_t i = 1; i < blocks.size(); ++i) adjacent += blocks[i] - blocks[i - 1] == kStride;
    // Only where one slab ends and the next begins may a step be longer.
    EXPECT_GE(adjacent, 395);
    for (std::byte* b : blocks) pool.Free(b, kSize);
}

TEST(SmallObjectPool, AFreedBlockIsTheNextHandedOutForItsSize) {
    SmallObjectPool pool;
    void* a = pool.Allocate(40);
    void* b = pool.Allocate(40);
    pool.Free(a, 40);
    void* other = pool.Allocate(100);
    EXPECT_EQ(pool.Allocate(33), a);  // 33 and 40 bytes share a size
    pool.Free(a, 33);
    pool.Free(b, 40);
    pool.Free(other, 100);
}

}  // namespace
}  // namespace engine::detail
