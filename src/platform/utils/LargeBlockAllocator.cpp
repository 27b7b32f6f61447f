#include "platform/utils/LargeBlockAllocator.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>

namespace platform::largeblock {

namespace {

constexpr std::uintptr_t HUGE_PAGE = MAPPED_FROM;

std::uintptr_t roundUp(std::uintptr_t n) { return (n + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1); }

std::atomic<std::size_t> gMapped{0};
std::atomic<std::size_t> gPeak{0};

void countMapped(std::size_t size) {
    const std::size_t now = gMapped.fetch_add(size, std::memory_order_relaxed) + size;
    std::size_t peak = gPeak.load(std::memory_order_relaxed);
    while (peak < now && !gPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

}  // namespace

void* allocate(std::size_t bytes) {
    if (bytes < MAPPED_FROM) return ::operator new(bytes);
    const std::size_t size = roundUp(bytes);
    if (size < bytes) throw std::bad_alloc();
    // One huge page more than needed, so that the block can start on a
    // huge-page boundary; the rest is given back at once.
    void* raw = ::mmap(nullptr, size + HUGE_PAGE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    const auto rawStart = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t start = roundUp(rawStart);
    const std::uintptr_t end = start + size;
    if (start > rawStart) ::munmap(raw, start - rawStart);
    if (rawStart + size + HUGE_PAGE > end) ::munmap(reinterpret_cast<void*>(end), rawStart + size + HUGE_PAGE - end);
    // Hints, both: a system without transparent huge pages makes the block
    // of small pages, and one without the populate call (before Linux 5.14)
    // faults them in one by one as they are touched. Populated at once, they
    // cost no trap each: the containers that take such blocks fill them.
    ::madvise(reinterpret_cast<void*>(start), size, MADV_HUGEPAGE);
    ::madvise(reinterpret_cast<void*>(start), size, MADV_POPULATE_WRITE);
    countMapped(size);
    return reinterpret_cast<void*>(start);
}

void deallocate(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    if (bytes < MAPPED_FROM)
        ::operator delete(block);
    else {
        ::munmap(block, roundUp(bytes));
        gMapped.fetch_sub(roundUp(bytes), std::memory_order_relaxed);
    }
}

std::size_t mappedBytes() noexcept { return gMapped.load(std::memory_order_relaxed); }

std::size_t peakMappedBytes() noexcept { return gPeak.load(std::memory_order_relaxed); }

void resetPeak() noexcept { gPeak.store(gMapped.load(std::memory_order_relaxed), std::memory_order_relaxed); }

}  // namespace platform::largeblock
