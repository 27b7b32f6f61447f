/*
 * Checks that the allocator's blocks can be written and read back on both sides of the MAPPED_FROM
 * threshold, that impossible sizes throw, and that a vector can live on it while it grows and
 * shrinks.
 */
#include "platform/utils/LargeBlockAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <vector>

namespace velmora {
namespace {

using platform::LargeBlockAllocator;
using platform::largeblock::MAPPED_FROM;

TEST(LargeBlockAllocatorTest, BlocksHoldTheirBytesAndLargeOnesUseHugePages) {
    LargeBlockAllocator<std::uint64_t> allocator;
    // One element, the last size below the threshold, the threshold itself, and a size that is no
    // multiple of it.
    for (std::size_t bytes : {std::size_t{8}, MAPPED_FROM - 8, MAPPED_FROM, 3 * MAPPED_FROM + 8}) {
        SCOPED_TRACE(bytes);
        const std::size_t n = bytes / sizeof(std::uint64_t);
        std::uint64_t* block = allocator.allocate(n);
        ASSERT_NE(block, nullptr);
        if (bytes >= MAPPED_FROM) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % MAPPED_FROM, 0u);
        }
        for (std::size_t i = 0; i < n; ++i) block[i] = i * 3;
        std::uint64_t sum = 0;
        for (std::size_t i = 0; i < n; ++i) sum += block[i];
        EXPECT_EQ(sum, 3 * (n * (n - 1) / 2));
        allocator.deallocate(block, n);
    }
    // At 8 bytes an element this count needs more bytes than size_t can hold.
    EXPECT_THROW(allocator.allocate(SIZE_MAX / 4), std::bad_alloc);
}

TEST(LargeBlockAllocatorTest, AVectorGrowingPastTheMappedSizeKeepsItsContents) {
    std::vector<int, LargeBlockAllocator<int>> v;
    // Enough ints to fill three times MAPPED_FROM, so the growing vector moves from small blocks
    // to large ones.
    const int n = static_cast<int>(3 * MAPPED_FROM / sizeof(int));
    for (int i = 0; i < n; ++i) v.push_back(i);
    std::vector<int, LargeBlockAllocator<int>> copy = v;
    v.resize(10);
    v.shrink_to_fit();
    for (int i = 0; i < n; i += 4093) ASSERT_EQ(copy[static_cast<std::size_t>(i)], i);
    EXPECT_EQ(v.back(), 9);
}

}  // namespace
}  // namespace velmora
