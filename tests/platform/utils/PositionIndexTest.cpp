#include "platform/utils/PositionIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace platform {
namespace {

// The hash an entry gets in each case: all alike (exact ties), a few values,
// homes at the very end of the table (runs that wrap round to its start),
// or spread out.
std::uint32_t hashIn(int kind, std::size_t position) {
    switch (kind) {
        case 0: return 7;
        case 1: return static_cast<std::uint32_t>(position % 3) * 0x10001u;
        case 2: return 0xFFFFFFFFu - static_cast<std::uint32_t>(position % 4);
        default: return PositionIndex::hashWord(position);
    }
}

// The index against a set of positions: built whole, then entries erased
// (each in turn, its run moving back) and added again, in random order, at
// every size around each power of two. After each step every entry is found
// at its own position, none of those erased is, every probe ends, and the
// statistics count what the table holds.
TEST(PositionIndexTest, MatchesASetThroughEraseAndAddAtEverySize) {
    std::vector<std::size_t> sizes;
    for (std::size_t p = 1; p <= 4096; p *= 2)
        for (std::size_t n : {p - 1, p, p + 1})
            if (n > 0 && (sizes.empty() || n > sizes.back())) sizes.push_back(n);
    std::mt19937 random(47);
    for (int kind = 0; kind < 4; ++kind) {
        for (std::size_t n : sizes) {
            // Ties make every probe walk the whole run: keep those small.
            if (kind < 3 && n > 300) continue;
            SCOPED_TRACE("hashes " + std::to_string(kind) + " size " + std::to_string(n));
            PositionIndex index;
            auto hashAt = [&](std::size_t i) { return hashIn(kind, i); };
            const auto duplicates = index.build(n, n, hashAt, [](std::size_t, std::size_t) { return false; });
            ASSERT_TRUE(duplicates.empty());
            std::set<std::size_t> model;
            for (std::size_t i = 0; i < n; ++i) model.insert(i);
            std::vector<std::size_t> order(model.begin(), model.end());
            std::shuffle(order.begin(), order.end(), random);
            auto check = [&] {
                ASSERT_EQ(index.size(), model.size());
                for (std::size_t i = 0; i < n + 2; ++i) {
                    const std::size_t found =
                        index.find(hashAt(i), [&](std::size_t position) { return position == i; });
                    ASSERT_EQ(found, model.count(i) ? i : PositionIndex::npos) << i;
                }
                const auto stats = index.probeStatistics();
                ASSERT_EQ(stats.entries, model.size());
                ASSERT_LE(stats.longestDistance, model.size());
            };
            check();
            const std::size_t every = n <= 64 ? 1 : n / 16;
            for (std::size_t step = 0; step < order.size(); ++step) {
                const std::size_t p = order[step];
                ASSERT_TRUE(index.erase(p, hashAt(p))) << p;
                ASSERT_FALSE(index.erase(p, hashAt(p))) << p;
                model.erase(p);
                if (step % 3 == 2) {  // one erased before comes back
                    const std::size_t back = order[step / 2];
                    if (!model.count(back)) {
                        ASSERT_TRUE(index.add(back, hashAt(back)));
                        model.insert(back);
                    }
                }
                if (step % every == 0) check();
            }
            check();
        }
    }
}

// Keys found twice while building: each later entry is told with the first
// one, in the order of their positions, and only the first is indexed.
TEST(PositionIndexTest, BuildTellsKeysFoundTwiceInOrder) {
    for (std::size_t n : {10u, 5000u}) {  // entry by entry, and sorted first
        SCOPED_TRACE(n);
        auto keyOf = [](std::size_t i) { return i % 7 == 0 ? i % 3 : i; };  // 0, 1, 2 come again
        PositionIndex index;
        const auto duplicates = index.build(
            n, n, [&](std::size_t i) { return PositionIndex::hashWord(keyOf(i)); },
            [&](std::size_t i, std::size_t j) { return keyOf(i) == keyOf(j); });
        std::vector<PositionIndex::Duplicate> expected;
        std::vector<std::size_t> firstOf(n, PositionIndex::npos);
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t k = keyOf(i);
            if (firstOf[k] == PositionIndex::npos)
                firstOf[k] = i;
            else
                expected.push_back({firstOf[k], i});
        }
        ASSERT_EQ(duplicates.size(), expected.size());
        for (std::size_t k = 0; k < n; ++k) {
            if (firstOf[k] == PositionIndex::npos) continue;
            ASSERT_EQ(index.find(PositionIndex::hashWord(k), [&](std::size_t p) { return keyOf(p) == k; }), firstOf[k]);
        }
        // Those of one key come in the order of their positions.
        for (std::size_t k = 0; k < 3; ++k) {
            std::vector<std::size_t> later, wanted;
            for (const auto& d : duplicates)
                if (keyOf(d.first) == k) later.push_back(d.later);
            for (const auto& d : expected)
                if (keyOf(d.first) == k) wanted.push_back(d.later);
            EXPECT_EQ(later, wanted) << k;
        }
    }
}

// The hashes are keyed: equal bytes hash alike, and keys that differ in a
// byte or in their length spread over the whole range.
TEST(PositionIndexTest, HashesOfNearKeysSpread) {
    std::set<std::string> texts;
    std::set<std::uint32_t> seen;
    std::size_t lowBits[64] = {};
    for (std::size_t length = 0; length <= 40; ++length) {
        for (int byte = 0; byte < 64; ++byte) {
            std::string text(length, 'a');
            if (length) text[static_cast<std::size_t>(byte) % length] = static_cast<char>('a' + byte % 26 + 1);
            const std::uint32_t h = PositionIndex::hashBytes(text);
            EXPECT_EQ(h, PositionIndex::hashBytes(std::string(text)));
            if (!texts.insert(text).second) continue;
            seen.insert(h);
            ++lowBits[h & 63];
        }
    }
    EXPECT_GE(seen.size() + 2, texts.size()) << "near keys hash alike";
    for (std::size_t count : lowBits) EXPECT_GT(count, 10u) << "some slots of a 64-slot table are never a home";
}

}  // namespace
}  // namespace platform
