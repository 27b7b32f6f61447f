#pragma once
// LargeBlockAllocator: a standard allocator for the few containers that can
// grow to tens of megabytes (a large save store's entries and indexes). It
// maps blocks of 2 MB and more straight from the system, on 2 MB boundaries,
// asks for transparent huge pages there and has the pages made at once: the
// first touch of a fresh block of 4 KB pages costs one page fault per 4 KB,
// which dominated the time of reading a large store. Where the system gives
// no huge pages the block works as any other. Smaller blocks come from
// operator new.
#include <cstddef>
#include <limits>
#include <new>

namespace platform {

namespace largeblock {
// Blocks of this size and more are mapped (a huge page's size).
inline constexpr std::size_t MAPPED_FROM = std::size_t{2} << 20;
// Throws std::bad_alloc when the memory cannot be had.
void* allocate(std::size_t bytes);
// `bytes` as given to allocate().
void deallocate(void* block, std::size_t bytes) noexcept;
// The bytes of the mapped blocks held now, and the most held at once since
// the last resetPeak() (whole huge pages; the smaller blocks are not
// counted): what reading a store made the process commit at its worst.
std::size_t mappedBytes() noexcept;
std::size_t peakMappedBytes() noexcept;
// Starts a new peak from what is held now.
void resetPeak() noexcept;
}  // namespace largeblock

template <class T>
struct LargeBlockAllocator {
    using value_type = T;

    LargeBlockAllocator() noexcept = default;
    template <class U>
    LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
        if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(largeblock::allocate(n * sizeof(T)));
    }
    void deallocate(T* block, std::size_t n) noexcept { largeblock::deallocate(block, n * sizeof(T)); }

    template <class U>
    bool operator==(const LargeBlockAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace platform
