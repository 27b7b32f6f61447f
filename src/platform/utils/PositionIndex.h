#pragma once
// PositionIndex: the hash index of an insertion-ordered map whose entries sit
// in a vector (the save store's JSON objects, the scripts' maps). A slot
// holds an entry's hash and its position + 1 (0: an empty slot), never a copy
// of the key. Open addressing with linear probing in a power-of-two table at
// most three quarters full: every probe ends at an empty slot, most within
// a cache line, and a million keys take a 16 MB table.
//
// Entries indexed one by one land in random slots: once the table outgrows
// the caches, each one costs a miss. build() indexes a whole vector at once
// in the order of the slots instead, so that a million entries fill the
// table nearly front to back.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "platform/utils/LargeBlockAllocator.h"

namespace platform {

class PositionIndex {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // A key found again by build(): the entry that holds it first, and a
    // later one.
    struct Duplicate {
        std::size_t first;
        std::size_t later;
    };

    // Whether there is a table (a small map searches its entries instead).
    bool active() const noexcept { return !slots_.empty(); }
    // How many entries the table holds.
    std::size_t size() const noexcept { return slots_.empty() ? 0 : used_; }
    // Whether the table can take `n` entries in all without growing.
    bool hasRoomFor(std::size_t n) const noexcept { return fits(n, slots_.size()); }
    // Drops the table and its memory.
    void clear() noexcept {
        decltype(slots_)().swap(slots_);
        used_ = 0;
    }

    // The position of the entry with the key of that hash: `matches(position)`
    // tells whether the entry there holds the key. npos when none does.
    template <class Matches>
    std::size_t find(std::uint32_t hash, const Matches& matches) const {
        if (slots_.empty()) return npos;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot& slot = slots_[i];
            if (slot.position == 0) return npos;
            if (slot.hash == hash && matches(slot.position - 1)) return slot.position - 1;
        }
    }

    // Indexes one more entry (its key not yet indexed). False, and nothing
    // done, when the table has no room left for it: build a larger one.
    bool add(std::size_t position, std::uint32_t hash) {
        if (!hasRoomFor(used_ + 1)) return false;
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = hash & mask;
        while (slots_[i].position != 0) i = (i + 1) & mask;
        slots_[i] = {hash, static_cast<std::uint32_t>(position + 1)};
        ++used_;
        return true;
    }

    // Indexes entries 0..n-1 anew, in a table with room for max(room, n).
    // `hashAt(i)` is entry i's hash; `sameKey(i, j)` tells whether entries i
    // and j hold the same key (asked only when their hashes are equal). A key
    // met again is indexed at its first entry only, and the later entry is
    // returned: a key's duplicates come in the order of their positions, so
    // that a caller merging them in that order keeps the last value.
    template <class HashAt, class SameKey>
    std::vector<Duplicate> build(std::size_t n, std::size_t room, const HashAt& hashAt, const SameKey& sameKey) {
        std::size_t capacity = MIN_SLOTS;
        while (!fits(std::max(room, n), capacity)) capacity *= 2;
        slots_.assign(capacity, Slot{});
        used_ = 0;
        std::vector<Duplicate> duplicates;
        const std::size_t mask = capacity - 1;
        auto put = [&](std::size_t position, std::uint32_t hash) {
            for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
                Slot& slot = slots_[i];
                if (slot.position == 0) {
                    slot = {hash, static_cast<std::uint32_t>(position + 1)};
                    ++used_;
                    return;
                }
                if (slot.hash == hash && sameKey(slot.position - 1, position)) {
                    duplicates.push_back({slot.position - 1, position});
                    return;
                }
            }
        };
        if (n < SORT_FROM) {
            for (std::size_t i = 0; i < n; ++i) put(i, hashAt(i));
            return duplicates;
        }
        // A counting sort of the entries by the range of slots their home
        // falls in (about 4 KB of table each), stable so that the entries of
        // one key stay in the order of their positions; then each range is
        // filled while it is in the cache.
        const int slotBits = std::countr_zero(capacity);
        const int rangeBits = std::clamp(slotBits - 9, 0, 16);
        const int shift = slotBits - rangeBits;
        std::vector<std::uint32_t, LargeBlockAllocator<std::uint32_t>> hashes(n);
        std::vector<std::uint32_t> starts((std::size_t{1} << rangeBits) + 1, 0);
        for (std::size_t i = 0; i < n; ++i) {
            hashes[i] = hashAt(i);
            ++starts[((hashes[i] & mask) >> shift) + 1];
        }
        for (std::size_t r = 1; r < starts.size(); ++r) starts[r] += starts[r - 1];
        struct Keyed {
            std::uint32_t hash;
            std::uint32_t position;
        };
        std::vector<Keyed, LargeBlockAllocator<Keyed>> sorted(n);
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint32_t h = hashes[i];
            sorted[starts[(h & mask) >> shift]++] = {h, static_cast<std::uint32_t>(i)};
        }
        decltype(hashes)().swap(hashes);  // its memory back before the table fills
        for (const Keyed& k : sorted) put(k.position, k.hash);
        return duplicates;
    }

    // Merges the keys build() found twice into their first entries (each
    // takes its last value) and removes the later entries, the others keeping
    // their order. `entries` is a vector of (key, value) pairs; its keys may
    // be const, so entries move down by being made again in place.
    template <class Entries>
    static void mergeDuplicates(Entries& entries, const std::vector<Duplicate>& duplicates) {
        if (duplicates.empty()) return;
        std::vector<bool> dropped(entries.size(), false);
        for (const Duplicate& d : duplicates) {
            entries[d.first].second = std::move(entries[d.later].second);
            dropped[d.later] = true;
        }
        using Entry = typename Entries::value_type;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (dropped[i]) continue;
            if (kept != i) {
                Entry* place = &entries[kept];
                place->~Entry();
                new (place) Entry(std::move(entries[i]));
            }
            ++kept;
        }
        while (entries.size() > kept) entries.pop_back();
    }

private:
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t position = 0;
    };
    // The smallest table, and the number of entries from which build() sorts
    // them first (below it the table fits the cache anyway).
    static constexpr std::size_t MIN_SLOTS = 32;
    static constexpr std::size_t SORT_FROM = 4096;

    // Whether n entries leave a table of that many slots at most three
    // quarters full (and one slot empty, however small the table).
    static constexpr bool fits(std::size_t n, std::size_t slots) noexcept { return 4 * n + 4 <= 3 * slots; }

    std::vector<Slot, LargeBlockAllocator<Slot>> slots_;  // empty (no table) or a power of two
    std::size_t used_ = 0;
};

}  // namespace platform
