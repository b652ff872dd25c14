/*
 * Hands out blocks from a free list per size class, falling back to cutting the next one from that
 * class's current slab. One lock per pool guards the lists, the cursors and the record of slabs.
 * Freed blocks go back to their class's list, and slabs are released only by the destructor.
 */
#include "platform/engine/detail/SmallObjectPool.h"

namespace engine::detail {

SmallObjectPool::~SmallObjectPool() {
    for (void* slab : slabs_) ::operator delete (slab, std::align_val_t{kGrain});
}

SmallObjectPool& SmallObjectPool::Shared() {
    static SmallObjectPool* pool = new SmallObjectPool;
    return *pool;
}

void SmallObjectPool::Lock() {
    while (lock_.test_and_set(std::memory_order_acquire)) lock_.wait(true, std::memory_order_relaxed);
}

void SmallObjectPool::Unlock() {
    lock_.clear(std::memory_order_release);
    lock_.notify_one();
}

void* SmallObjectPool::Allocate(std::size_t size) {
    if (size > kLargest) return ::operator new(size);
    const std::size_t index = ClassOf(size);
    SizeClass& c = classes_[index];
    Lock();
    void* out;
    if (FreeBlock* b = c.free) {
        c.free = b->next;
        out = b;
    } else {
        // A request for 40 bytes has index 2 and gets a 48-byte block.
        const std::size_t block = (index + 1) * kGrain;
        if (c.cursor == c.end) {
            try {
                // Reserving first keeps push_back from throwing, which would leak the new slab.
                slabs_.reserve(slabs_.size() + 1);
                auto* slab = static_cast<std::byte*>(::operator new (kSlabBytes, std::align_val_t{kGrain}));
                slabs_.push_back(slab);
                c.cursor = slab;
                // Rounded down to whole blocks so the cursor meets end exactly: 48-byte blocks use
                // 65520 of the 65536 bytes.
                c.end = slab + kSlabBytes / block * block;
            } catch (...) {
                Unlock();
                throw;
            }
        }
        out = c.cursor;
        c.cursor += block;
    }
    Unlock();
    return out;
}

void SmallObjectPool::Free(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (size > kLargest) return ::operator delete(block, size);
    SizeClass& c = classes_[ClassOf(size)];
    Lock();
    auto* b = static_cast<FreeBlock*>(block);
    b->next = c.free;
    c.free = b;
    Unlock();
}

}  // namespace engine::detail
