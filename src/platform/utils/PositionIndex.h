#pragma once
// PositionIndex: the hash index of an insertion-ordered map whose entries sit
// in a vector (the save store's JSON objects, the scripts' maps). A slot
// holds an entry's hash and its position + 1 (0: an empty slot), never a copy
// of the key. Open addressing with linear probing in a power-of-two table at
// most three quarters full: every probe ends at an empty slot, most within
// a cache line, and a million keys take a 16 MB table.
//
// Keys come from save files, which anyone can write, so the maps hash them
// with hashBytes()/hashWord(): keyed with random numbers drawn once per
// process, so that no set of keys can be chosen in advance to pile up in a
// few slots and make every probe walk through all of them. The index only
// maps keys to positions: the maps' order never depends on the hash.
//
// An entry is removed from the table by moving the later entries of its run
// back (no marker left behind), so removals leave probes as short as if the
// key had never been there, and cost the same at any size.
//
// Entries indexed one by one land in random slots: once the table outgrows
// the caches, each one costs a miss. build() indexes a whole vector at once
// in the order of the slots instead, so that a million entries fill the
// table nearly front to back.
#include <algorithm>
#include <bit>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/random.h>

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

    // How long the probes of the entries in the table are: a probe for an
    // entry reads (its distance from its home slot) + 1 slots.
    struct ProbeStatistics {
        std::size_t entries = 0;
        std::size_t totalDistance = 0;    // summed over the entries
        std::size_t longestDistance = 0;  // the entry farthest from its home
    };

    // The hash of a key's bytes, and of a key that is one 64-bit word (a
    // number, an address), keyed with this process's random numbers.
    static std::uint32_t hashBytes(std::string_view bytes) noexcept {
        const Keys& key = keys();
        const char* p = bytes.data();
        const std::size_t n = bytes.size();
        // The length is mixed in through the keys, not laid over the bytes:
        // XORed into them, keys whose bytes differ just as their lengths do
        // would hash alike whatever the keys.
        std::uint64_t state = fold(key.k[0] ^ n, key.k[2]);
        std::uint64_t a = 0, b = 0;
        if (n > 16) {
            std::size_t left = n;
            for (; left > 16; left -= 16, p += 16) state = fold(load64(p) ^ key.k[1], load64(p + 8) ^ state);
            a = load64(p + left - 16);  // the last 16 bytes, read again in part
            b = load64(p + left - 8);
        } else if (n >= 8) {
            a = load64(p);
            b = load64(p + n - 8);
        } else if (n >= 4) {
            a = load32(p);
            b = load32(p + n - 4);
        } else if (n > 0) {
            a = std::uint64_t{static_cast<unsigned char>(p[0])} << 16 |
                std::uint64_t{static_cast<unsigned char>(p[n / 2])} << 8 | static_cast<unsigned char>(p[n - 1]);
        }
        return static_cast<std::uint32_t>(fold(fold(a ^ key.k[1], b ^ state) ^ key.k[2], key.k[3]));
    }
    static std::uint32_t hashWord(std::uint64_t word) noexcept {
        const Keys& key = keys();
        return static_cast<std::uint32_t>(fold(fold(word ^ key.k[0], key.k[1]) ^ key.k[2], key.k[3]));
    }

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
    // How many times build() indexed a map whole.
    std::size_t builds() const noexcept { return builds_; }

    ProbeStatistics probeStatistics() const noexcept {
        ProbeStatistics stats;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            if (slots_[i].position == 0) continue;
            const std::size_t distance = (i - (slots_[i].hash & mask)) & mask;
            ++stats.entries;
            stats.totalDistance += distance;
            stats.longestDistance = std::max(stats.longestDistance, distance);
        }
        return stats;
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

    // Removes the entry at that position (its key of that hash) from the
    // table: the entries after it in its run move back into the gap when
    // their probe passes it, so that every probe still ends at an empty slot.
    // False when the table does not hold that position.
    bool erase(std::size_t position, std::uint32_t hash) noexcept {
        if (slots_.empty()) return false;
        const std::size_t mask = slots_.size() - 1;
        std::size_t gap = hash & mask;
        for (;; gap = (gap + 1) & mask) {
            if (slots_[gap].position == 0) return false;
            if (slots_[gap].position == position + 1) break;
        }
        for (std::size_t i = (gap + 1) & mask; slots_[i].position != 0; i = (i + 1) & mask) {
            // The entry at i may fill the gap when its home is not after the
            // gap (walking from the home towards i).
            const std::size_t home = slots_[i].hash & mask;
            if (((i - home) & mask) >= ((i - gap) & mask)) {
                slots_[gap] = slots_[i];
                gap = i;
            }
        }
        slots_[gap] = Slot{};
        --used_;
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
        ++builds_;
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
    // their order. `entries` is a vector of (key, value) pairs.
    template <class Entries>
    static void mergeDuplicates(Entries& entries, const std::vector<Duplicate>& duplicates) {
        if (duplicates.empty()) return;
        std::vector<bool> dropped(entries.size(), false);
        for (const Duplicate& d : duplicates) {
            entries[d.first].second = std::move(entries[d.later].second);
            dropped[d.later] = true;
        }
        removeMarked(entries, dropped);
    }

    // Removes the entries marked in `dropped`, the others keeping their
    // order. Their keys may be const, so entries move down by being made
    // again in place.
    template <class Entries>
    static void removeMarked(Entries& entries, const std::vector<bool>& dropped) {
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
    struct Keys {
        std::uint64_t k[4];
    };
    // Drawn once per process from the system's random source.
    static const Keys& keys() noexcept {
        static const Keys drawn = [] {
            Keys k{};
            if (getrandom(k.k, sizeof k.k, 0) != static_cast<ssize_t>(sizeof k.k)) {
                // No getrandom (an old kernel): the next best sources.
                std::uint64_t extra = static_cast<std::uint64_t>(
                    std::chrono::steady_clock::now().time_since_epoch().count());
                try {
                    std::random_device device;
                    extra ^= (std::uint64_t{device()} << 32) | device();
                } catch (...) {
                }
                std::seed_seq seeds{extra, extra >> 32, reinterpret_cast<std::uintptr_t>(&k)};
                std::mt19937_64 generator(seeds);
                for (std::uint64_t& word : k.k) word = generator();
            }
            return k;
        }();
        return drawn;
    }
    // The 128-bit product of a and b, its two halves folded together.
    static std::uint64_t fold(std::uint64_t a, std::uint64_t b) noexcept {
        __extension__ using Wide = unsigned __int128;
        const Wide product = static_cast<Wide>(a) * b;
        return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
    }
    static std::uint64_t load64(const char* p) noexcept {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        return word;
    }
    static std::uint64_t load32(const char* p) noexcept {
        std::uint32_t word;
        std::memcpy(&word, p, sizeof word);
        return word;
    }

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
    std::size_t builds_ = 0;
};

}  // namespace platform
