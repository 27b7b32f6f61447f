#pragma once
// IndexedOrderedMap: the object type of the save store's JSON. It keeps its
// keys in insertion order like nlohmann::ordered_map, whose every insert and
// lookup walks all the keys (so reading an object of n keys costs n * n), but
// finds keys through a hash index once an object has more than a few of them:
// reading, writing, looking up and removing a field cost the same at any
// size, whatever the keys. The index (platform::PositionIndex) holds
// positions only, never copies of the keys.
//
// The index is built on the first lookup that needs it; a copy has its own.
// An object read whole appends its keys without looking them up and indexes
// them once at the end (appendUnindexed, indexAppended). An indexed object
// removes a key by leaving a hole in its place (an empty entry its iterators
// step over), and closes up its entries once the holes are as many as they.
#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/utils/EntryHoles.h"
#include "platform/utils/LargeBlockAllocator.h"
#include "platform/utils/PositionIndex.h"

namespace platform::net {

// The entries of a large object take a block of their own (LargeBlockAllocator):
// the allocator the JSON type offers is left aside.
template <class Key, class T, class IgnoredLess = std::less<Key>,
          class IgnoredAllocator = std::allocator<std::pair<const Key, T>>>
class IndexedOrderedMap {
    template <bool Const>
    class Iterator;

public:
    using key_type = Key;
    using mapped_type = T;
    using value_type = std::pair<const Key, T>;
    using reference = value_type&;
    using const_reference = const value_type&;
    using Allocator = LargeBlockAllocator<value_type>;
    using Container = std::vector<value_type, Allocator>;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using key_compare = std::equal_to<>;
    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;

    // Objects this small are searched key by key: an index would cost more.
    static constexpr std::size_t INDEX_FROM = 16;

    IndexedOrderedMap() = default;
    explicit IndexedOrderedMap(const Allocator&) {}
    template <class It>
    IndexedOrderedMap(It first, It last, const Allocator& = Allocator()) {
        insert(first, last);
    }
    IndexedOrderedMap(std::initializer_list<value_type> init, const Allocator& = Allocator()) {
        insert(init.begin(), init.end());
    }
    // A copy takes the entries only: no holes, and an index of its own when
    // it is first needed.
    IndexedOrderedMap(const IndexedOrderedMap& other) {
        entries_.reserve(other.size());
        for (const value_type& entry : other) entries_.push_back(entry);
    }
    IndexedOrderedMap(IndexedOrderedMap&& other) noexcept
        : entries_(std::move(other.entries_)), holes_(std::move(other.holes_)), index_(std::move(other.index_)) {
        other.clear();
    }
    IndexedOrderedMap& operator=(const IndexedOrderedMap& other) {
        if (this != &other) *this = IndexedOrderedMap(other);
        return *this;
    }
    IndexedOrderedMap& operator=(IndexedOrderedMap&& other) noexcept {
        if (this != &other) {
            entries_ = std::move(other.entries_);
            holes_ = std::move(other.holes_);
            index_ = std::move(other.index_);
            other.clear();
        }
        return *this;
    }

    iterator begin() noexcept { return {this, holes_.first()}; }
    iterator end() noexcept { return {this, entries_.size()}; }
    const_iterator begin() const noexcept { return {this, holes_.first()}; }
    const_iterator end() const noexcept { return {this, entries_.size()}; }
    const_iterator cbegin() const noexcept { return begin(); }
    const_iterator cend() const noexcept { return end(); }

    size_type size() const noexcept { return entries_.size() - holes_.count(); }
    bool empty() const noexcept { return size() == 0; }
    size_type max_size() const noexcept { return entries_.max_size(); }
    size_type capacity() const noexcept { return entries_.capacity(); }

    template <class K>
    std::pair<iterator, bool> emplace(K&& key, T&& t) {
        const std::string_view k(key);
        if (auto found = locate(k); found != npos) return {iterator(this, found), false};
        entries_.emplace_back(std::forward<K>(key), std::forward<T>(t));
        holes_.appended();
        indexLast();
        return {iterator(this, entries_.size() - 1), true};
    }

    template <class K>
    T& operator[](K&& key) {
        return emplace(std::forward<K>(key), T{}).first->second;
    }
    template <class K>
    const T& operator[](K&& key) const {
        return at(std::forward<K>(key));
    }

    template <class K>
    T& at(K&& key) {
        auto found = locate(std::string_view(key));
        if (found == npos) throw std::out_of_range("key not found");
        return entries_[found].second;
    }
    template <class K>
    const T& at(K&& key) const {
        auto found = locate(std::string_view(key));
        if (found == npos) throw std::out_of_range("key not found");
        return entries_[found].second;
    }

    template <class K>
    size_type count(K&& key) const {
        return locate(std::string_view(key)) == npos ? 0 : 1;
    }

    template <class K>
    iterator find(K&& key) {
        auto found = locate(std::string_view(key));
        return found == npos ? end() : iterator(this, found);
    }
    template <class K>
    const_iterator find(K&& key) const {
        auto found = locate(std::string_view(key));
        return found == npos ? end() : const_iterator(this, found);
    }

    template <class K, std::enable_if_t<!std::is_convertible_v<K, const_iterator>, int> = 0>
    size_type erase(K&& key) {
        auto it = find(std::forward<K>(key));
        if (it == end()) return 0;
        erase(it);
        return 1;
    }
    iterator erase(iterator pos) { return erase(pos, std::next(pos)); }
    // Returns the entry that followed the last one removed.
    iterator erase(iterator first, iterator last) {
        if (first == last) return last;
        if (!index_.active() && entries_.size() >= INDEX_FROM) buildIndex();
        if (!index_.active()) return {this, eraseSmall(first.position_, last.position_)};
        for (std::size_t p = first.position_; p < last.position_; p = liveFrom(p + 1)) {
            index_.erase(p, hashOf(keyAt(p)));
            Entry* place = &entries_[p];
            place->~Entry();
            new (place) Entry();
            holes_.mark(p, entries_.size());
        }
        return {this, tidy(last.position_)};
    }

    std::pair<iterator, bool> insert(value_type&& value) { return emplace(value.first, std::move(value.second)); }
    std::pair<iterator, bool> insert(const value_type& value) {
        T copy = value.second;
        return emplace(value.first, std::move(copy));
    }
    template <class InputIt>
    void insert(InputIt first, InputIt last) {
        for (auto it = first; it != last; ++it) insert(*it);
    }

    void clear() noexcept {
        entries_.clear();
        holes_.clear();
        index_.clear();
    }

    // Makes room for n entries in all; an index made from now on has room
    // for them too, so an object read whole grows nothing while its keys go in.
    void reserve(size_type n) {
        entries_.reserve(n + holes_.count());
        if (index_.active() && !index_.hasRoomFor(n)) reindex();
    }

    // Appends an entry without looking its key up, for an object read whole:
    // indexAppended() must follow before anything else uses the map.
    template <class K>
    T& appendUnindexed(K&& key, T&& t) {
        entries_.emplace_back(std::forward<K>(key), std::move(t));
        holes_.appended();
        return entries_.back().second;
    }
    // Indexes the appended entries at once and merges the keys that came
    // twice, as a reader of JSON does: the last value, in the first place.
    void indexAppended() {
        holes_.closeUp(entries_);
        const std::size_t n = entries_.size();
        std::vector<PositionIndex::Duplicate> duplicates;
        if (n < INDEX_FROM) {
            index_.clear();
            for (std::size_t j = 1; j < n; ++j)
                for (std::size_t i = 0; i < j; ++i)
                    if (keyAt(i) == keyAt(j)) {
                        duplicates.push_back({i, j});
                        break;
                    }
        } else {
            duplicates = buildIndex();
        }
        if (duplicates.empty()) return;
        PositionIndex::mergeDuplicates(entries_, duplicates);
        reindex();
    }

    // The hash index, for its statistics.
    const PositionIndex& positionIndex() const noexcept { return index_; }
    // The holes of removed entries, for their statistics.
    const EntryHoles& entryHoles() const noexcept { return holes_; }

    // Same entries in the same order.
    friend bool operator==(const IndexedOrderedMap& a, const IndexedOrderedMap& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }
    friend auto operator<=>(const IndexedOrderedMap& a, const IndexedOrderedMap& b) {
        return std::lexicographical_compare_three_way(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    using Entry = value_type;
    static constexpr std::size_t npos = PositionIndex::npos;

    // Walks the entries in order, past the holes.
    template <bool Const>
    class Iterator {
        using Map = std::conditional_t<Const, const IndexedOrderedMap, IndexedOrderedMap>;

    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = IndexedOrderedMap::value_type;
        using difference_type = std::ptrdiff_t;
        using pointer = std::conditional_t<Const, const value_type*, value_type*>;
        using reference = std::conditional_t<Const, const value_type&, value_type&>;

        Iterator() = default;
        template <bool C = Const, std::enable_if_t<C, int> = 0>
        Iterator(const Iterator<false>& other) noexcept : map_(other.map_), position_(other.position_) {}

        reference operator*() const { return map_->entries_[position_]; }
        pointer operator->() const { return &map_->entries_[position_]; }
        Iterator& operator++() {
            position_ = map_->liveFrom(position_ + 1);
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        Iterator& operator--() {
            position_ = map_->liveBefore(position_);
            return *this;
        }
        Iterator operator--(int) {
            Iterator before = *this;
            --*this;
            return before;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) noexcept { return a.position_ == b.position_; }

    private:
        friend class IndexedOrderedMap;
        Iterator(Map* map, std::size_t position) noexcept : map_(map), position_(position) {}
        Map* map_ = nullptr;
        std::size_t position_ = 0;
    };

    static std::uint32_t hashOf(std::string_view key) noexcept { return PositionIndex::hashBytes(key); }

    std::string_view keyAt(std::size_t position) const { return entries_[position].first; }

    // The first position from p on that is no hole (or the end).
    std::size_t liveFrom(std::size_t p) const noexcept { return holes_.liveFrom(p, entries_.size()); }
    // The last position before p that is no hole.
    std::size_t liveBefore(std::size_t p) const noexcept { return holes_.liveBefore(p); }

    std::size_t locate(std::string_view key) const {
        const std::size_t n = entries_.size();
        if (!index_.active()) {
            if (n >= INDEX_FROM) {
                buildIndex();
            } else {
                for (std::size_t i = 0; i < n; ++i)
                    if (keyAt(i) == key) return i;
                return npos;
            }
        }
        return index_.find(hashOf(key), [&](std::size_t p) { return keyAt(p) == key; });
    }

    // Records the last entry in the index, when there is one.
    void indexLast() {
        if (!index_.active()) return;
        if (!index_.add(entries_.size() - 1, hashOf(keyAt(entries_.size() - 1)))) reindex();
    }

    // Indexes every entry (there are no holes), with room for the entries'
    // capacity; returns the keys found twice (none, but for appended entries).
    std::vector<PositionIndex::Duplicate> buildIndex() const {
        return index_.build(
            entries_.size(), entries_.capacity(), [this](std::size_t i) { return hashOf(keyAt(i)); },
            [this](std::size_t i, std::size_t j) { return keyAt(i) == keyAt(j); });
    }
    // Closes up the holes and indexes the entries when they are enough for it.
    void reindex() {
        holes_.closeUp(entries_);
        if (entries_.size() >= INDEX_FROM)
            buildIndex();
        else
            index_.clear();
    }
    // After holes were made: drops those at the end, and closes up once the
    // holes are as many as the entries. Returns where the entry at position p
    // is now (the end when p was the end).
    std::size_t tidy(std::size_t p) {
        holes_.dropTrailing(entries_);
        p = std::min(p, entries_.size());
        if (!holes_.worthClosing(entries_.size())) return p;
        const std::size_t before = holes_.before(p);
        reindex();
        return p - before;
    }

    // Removes positions [from, to) of a map without holes or index: the
    // later entries move down, made again in place (their keys are const).
    std::size_t eraseSmall(std::size_t from, std::size_t to) {
        const std::size_t gone = to - from;
        for (std::size_t i = from; i + gone < entries_.size(); ++i) {
            Entry* place = &entries_[i];
            place->~Entry();
            new (place) Entry(std::move(entries_[i + gone]));
        }
        for (std::size_t i = 0; i < gone; ++i) entries_.pop_back();
        return from;
    }

    Container entries_;             // in order, with the holes of removed entries
    EntryHoles holes_;              // of removed entries
    mutable PositionIndex index_;   // inactive below a few entries (which have no holes)
};

// JSON whose objects keep their order and find their keys at any size.
using StoreJson = nlohmann::basic_json<IndexedOrderedMap>;

}  // namespace platform::net
