#pragma once
// The holes that removals leave in an ordered map's vector of entries (see
// PositionIndex): a removed entry stays in place, emptied, until the holes
// are as many as the entries, so that removing keys one by one costs the
// same at any size. Both ordered maps (the script values' and the save
// store's) keep their holes here.
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "platform/utils/PositionIndex.h"

namespace platform {

class EntryHoles {
public:
    EntryHoles() = default;
    EntryHoles(const EntryHoles&) = default;
    EntryHoles& operator=(const EntryHoles&) = default;
    // What is moved from is left without holes, as its entries are.
    EntryHoles(EntryHoles&& other) noexcept
        : marked_(std::move(other.marked_)),
          skip_(std::move(other.skip_)),
          count_(std::exchange(other.count_, 0)),
          first_(std::exchange(other.first_, 0)) {
        other.marked_.clear();
        other.skip_.clear();
    }
    EntryHoles& operator=(EntryHoles&& other) noexcept {
        if (this != &other) {
            marked_ = std::move(other.marked_);
            skip_ = std::move(other.skip_);
            count_ = std::exchange(other.count_, 0);
            first_ = std::exchange(other.first_, 0);
            other.marked_.clear();
            other.skip_.clear();
        }
        return *this;
    }

    // How many entries are holes.
    std::size_t count() const noexcept { return count_; }
    // How many jumps over holes the look-ups have made so far (a statistic).
    std::size_t jumps() const noexcept { return jumps_; }
    // The first position that is no hole.
    std::size_t first() const noexcept { return first_; }
    // The first position from p on that is no hole (or n, the entries' count).
    // Each hole keeps a position further on to jump to, shortened to the live
    // entry found at each look-up: walks that start again and again inside the
    // same run of holes (the entry after one just removed, removing newest
    // first, the second entry each time) pass each hole about once, not once
    // per look-up.
    std::size_t liveFrom(std::size_t p, std::size_t n) const noexcept {
        if (count_ == 0) return p;
        std::size_t live = p;
        while (live < n && marked_[live]) {
            live = skip_[live];
            ++jumps_;
        }
        while (p < live && p < n && marked_[p]) p = std::exchange(skip_[p], live);
        return live;
    }
    // The last position before p that is no hole.
    std::size_t liveBefore(std::size_t p) const noexcept {
        do --p;
        while (count_ != 0 && marked_[p]);
        return p;
    }
    // How many holes lie before position p.
    std::size_t before(std::size_t p) const {
        if (count_ == 0) return 0;
        return static_cast<std::size_t>(std::count(marked_.begin(), marked_.begin() + static_cast<std::ptrdiff_t>(p), true));
    }

    // An entry was appended (it is no hole).
    void appended() {
        if (count_ == 0) return;
        marked_.push_back(false);
        skip_.push_back(0);
    }
    // The entry at p, of n, was emptied: it is a hole now.
    void mark(std::size_t p, std::size_t n) {
        if (count_ == 0) {
            marked_.assign(n, false);
            skip_.assign(n, 0);
        }
        marked_[p] = true;
        skip_[p] = p + 1;
        ++count_;
    }
    // After marking: drops the holes at the end of `entries`, so that
    // removing newest first leaves none.
    template <class Entries>
    void dropTrailing(Entries& entries) {
        while (count_ != 0 && marked_.back()) {
            entries.pop_back();
            marked_.pop_back();
            skip_.pop_back();
            --count_;
        }
        if (count_ == 0)
            clear();
        else
            first_ = liveFrom(first_, entries.size());
    }
    // Whether to close up now: once the holes are as many as the entries,
    // each removal has paid for moving one entry, and walks pass at most one
    // hole per entry.
    bool worthClosing(std::size_t entries) const noexcept { return count_ != 0 && 2 * count_ >= entries; }
    // Removes the holes from `entries`, the others keeping their order (an
    // index of positions is then out of date).
    template <class Entries>
    void closeUp(Entries& entries) {
        if (count_ == 0) return;
        PositionIndex::removeMarked(entries, marked_);
        clear();
    }
    void clear() noexcept {
        marked_.clear();
        skip_.clear();
        count_ = 0;
        first_ = 0;
    }

private:
    std::vector<bool> marked_;  // which entries are holes; empty when none is
    // For a hole, a later position up to which every position is a hole (kept
    // shortened by liveFrom, hence mutable); beside marked_, empty with it.
    mutable std::vector<std::size_t> skip_;
    mutable std::size_t jumps_ = 0;
    std::size_t count_ = 0;
    std::size_t first_ = 0;
};

}  // namespace platform
