// SmallObjectPool: memory for the objects a scene makes and frees by the thousand (objects,
// components, tweens), handed out in blocks of a few fixed sizes.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <new>
#include <vector>

namespace engine::detail {

// Blocks of one size are cut one after another from large slabs, so objects made one after another
// (a level's components, a burst of tweens) lie next to each other and a frame that walks them
// reads memory in order instead of hopping across the heap. A freed block is the next one handed
// out for its size. Safe from any thread. Sizes above kLargest go to the global allocator.
//
// Most classes share one pool. A class made for every object (the transform, the object itself)
// has a pool of its own, so that it does not come between the components of one type that a frame
// walks.
class SmallObjectPool {
public:
    static constexpr std::size_t kLargest = 512;

    SmallObjectPool() = default;
    // Gives the slabs back: only for a pool none of whose blocks is still in use.
    ~SmallObjectPool();
    SmallObjectPool(const SmallObjectPool&) = delete;
    SmallObjectPool& operator=(const SmallObjectPool&) = delete;

    void* Allocate(std::size_t size);
    // `size` is the one given to Allocate.
    void Free(void* block, std::size_t size) noexcept;

    // The pools live as long as the process: objects may be freed during static destruction.
    static SmallObjectPool& Shared();
    template <class T>
    static SmallObjectPool& Own() {
        static SmallObjectPool* pool = new SmallObjectPool;
        return *pool;
    }

private:
    static constexpr std::size_t kGrain = 16;  // every block is aligned as the global allocator's are
    static constexpr std::size_t kSlabBytes = 64 * 1024;

    struct FreeBlock {
        FreeBlock* next;
    };
    struct SizeClass {
        FreeBlock* free = nullptr;
        std::byte* cursor = nullptr;  // the unused end of the newest slab
        std::byte* end = nullptr;
    };
    static std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGrain; }
    void Lock();
    void Unlock();

    std::array<SizeClass, kLargest / kGrain> classes_{};
    std::vector<void*> slabs_;
    std::atomic_flag lock_;
};

// Builds with AddressSanitizer take every object from the global allocator, so the sanitizer sees
// each one's lifetime; the pool itself is tested directly.
#if defined(__SANITIZE_ADDRESS__)
#define PELLA_POOL_BYPASS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PELLA_POOL_BYPASS 1
#endif
#endif

#ifdef PELLA_POOL_BYPASS
inline void* PooledNew(SmallObjectPool&, std::size_t size) { return ::operator new(size); }
inline void PooledDelete(SmallObjectPool&, void* block, std::size_t size) noexcept { ::operator delete(block, size); }
#else
inline void* PooledNew(SmallObjectPool& pool, std::size_t size) { return pool.Allocate(size); }
inline void PooledDelete(SmallObjectPool& pool, void* block, std::size_t size) noexcept { pool.Free(block, size); }
#endif

}  // namespace engine::detail

// Gives a class (and every class derived from it that does not say otherwise) the memory of `pool`.
#define PELLA_POOLED_ALLOCATION(pool)                                                               \
    static void* operator new(std::size_t size) { return ::engine::detail::PooledNew(pool, size); } \
    static void operator delete(void* block, std::size_t size) noexcept {                           \
        ::engine::detail::PooledDelete(pool, block, size);                                          \
    }
