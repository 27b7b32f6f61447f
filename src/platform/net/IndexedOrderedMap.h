#pragma once
// IndexedOrderedMap: the object type of the save store's JSON. It keeps its
// keys in insertion order like nlohmann::ordered_map, whose every insert and
// lookup walks all the keys (so reading an object of n keys costs n * n), but
// finds keys through a hash index once an object has more than a few of them:
// reading, writing and looking up a field cost the same at any size. The
// index (platform::PositionIndex) holds positions only, never copies of the
// keys.
//
// The index is built on the first lookup that needs it and dropped by every
// change that moves entries (erase); a copy has its own. An object read whole
// appends its keys without looking them up and indexes them once at the end
// (appendUnindexed, indexAppended).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/utils/LargeBlockAllocator.h"
#include "platform/utils/PositionIndex.h"

namespace platform::net {

// The entries of a large object take a block of their own (LargeBlockAllocator):
// the allocator the JSON type offers is left aside.
template <class Key, class T, class IgnoredLess = std::less<Key>,
          class IgnoredAllocator = std::allocator<std::pair<const Key, T>>>
struct IndexedOrderedMap
    : nlohmann::ordered_map<Key, T, IgnoredLess, LargeBlockAllocator<std::pair<const Key, T>>> {
    using Allocator = LargeBlockAllocator<std::pair<const Key, T>>;
    using Base = nlohmann::ordered_map<Key, T, IgnoredLess, Allocator>;
    using Container = typename Base::Container;
    using key_type = Key;
    using mapped_type = T;
    using iterator = typename Container::iterator;
    using const_iterator = typename Container::const_iterator;
    using size_type = typename Container::size_type;
    using value_type = typename Container::value_type;
    using key_compare = typename Base::key_compare;

    // Objects this small are searched key by key: an index would cost more.
    static constexpr std::size_t INDEX_FROM = 16;

    IndexedOrderedMap() noexcept(noexcept(Base())) : Base() {}
    explicit IndexedOrderedMap(const Allocator& alloc) : Base(alloc) {}
    template <class It>
    IndexedOrderedMap(It first, It last, const Allocator& alloc = Allocator()) : Base() {
        (void)alloc;
        insert(first, last);
    }
    IndexedOrderedMap(std::initializer_list<value_type> init, const Allocator& alloc = Allocator()) : Base() {
        (void)alloc;
        insert(init.begin(), init.end());
    }
    IndexedOrderedMap(const IndexedOrderedMap& other) : Base(other) {}
    IndexedOrderedMap(IndexedOrderedMap&& other) noexcept : Base(std::move(other)), index_(std::move(other.index_)) {}
    IndexedOrderedMap& operator=(const IndexedOrderedMap& other) {
        if (this != &other) {
            index_.clear();
            Base::operator=(other);
        }
        return *this;
    }
    IndexedOrderedMap& operator=(IndexedOrderedMap&& other) noexcept {
        Base::operator=(std::move(other));
        index_ = std::move(other.index_);
        return *this;
    }

    template <class K>
    std::pair<iterator, bool> emplace(K&& key, T&& t) {
        const std::string_view k(key);
        if (auto found = locate(k); found != npos) return {this->begin() + static_cast<std::ptrdiff_t>(found), false};
        Container::emplace_back(std::forward<K>(key), std::forward<T>(t));
        indexLast();
        return {std::prev(this->end()), true};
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
        return Container::operator[](found).second;
    }
    template <class K>
    const T& at(K&& key) const {
        auto found = locate(std::string_view(key));
        if (found == npos) throw std::out_of_range("key not found");
        return Container::operator[](found).second;
    }

    template <class K>
    size_type count(K&& key) const {
        return locate(std::string_view(key)) == npos ? 0 : 1;
    }

    template <class K>
    iterator find(K&& key) {
        auto found = locate(std::string_view(key));
        return found == npos ? this->end() : this->begin() + static_cast<std::ptrdiff_t>(found);
    }
    template <class K>
    const_iterator find(K&& key) const {
        auto found = locate(std::string_view(key));
        return found == npos ? this->end() : this->begin() + static_cast<std::ptrdiff_t>(found);
    }

    template <class K, std::enable_if_t<!std::is_convertible_v<K, const_iterator>, int> = 0>
    size_type erase(K&& key) {
        auto it = find(std::forward<K>(key));
        if (it == this->end()) return 0;
        erase(it);
        return 1;
    }
    iterator erase(iterator pos) { return erase(pos, std::next(pos)); }
    iterator erase(iterator first, iterator last) {
        index_.clear();
        return Base::erase(first, last);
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
        index_.clear();
        Container::clear();
    }

    // Makes room for n entries in all; an index made from now on has room
    // for them too, so an object read whole grows nothing while its keys go in.
    void reserve(size_type n) {
        Container::reserve(n);
        if (index_.active() && !index_.hasRoomFor(n)) buildIndex();
    }

    // Appends an entry without looking its key up, for an object read whole:
    // indexAppended() must follow before anything else uses the map.
    template <class K>
    T& appendUnindexed(K&& key, T&& t) {
        Container::emplace_back(std::forward<K>(key), std::move(t));
        return Container::back().second;
    }
    // Indexes the appended entries at once and merges the keys that came
    // twice, as a reader of JSON does: the last value, in the first place.
    void indexAppended() {
        const std::size_t n = this->size();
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
        PositionIndex::mergeDuplicates(static_cast<Container&>(*this), duplicates);
        if (this->size() >= INDEX_FROM)
            buildIndex();
        else
            index_.clear();
    }

private:
    static constexpr std::size_t npos = PositionIndex::npos;

    static std::uint32_t hashOf(std::string_view key) noexcept {
        return static_cast<std::uint32_t>(std::hash<std::string_view>()(key));
    }

    std::string_view keyAt(std::size_t position) const { return Container::operator[](position).first; }

    std::size_t locate(std::string_view key) const {
        const std::size_t n = this->size();
        if (n < INDEX_FROM) {
            for (std::size_t i = 0; i < n; ++i)
                if (keyAt(i) == key) return i;
            return npos;
        }
        // Entries added past the map's own functions would show as a count mismatch.
        if (index_.size() != n) buildIndex();
        return index_.find(hashOf(key), [&](std::size_t p) { return keyAt(p) == key; });
    }

    // Records the last entry in the index, when there is one.
    void indexLast() {
        if (!index_.active()) return;
        if (!index_.add(this->size() - 1, hashOf(keyAt(this->size() - 1)))) buildIndex();
    }

    // Indexes every entry, with room for the entries' capacity; returns the
    // keys found twice (none, but for appended entries).
    std::vector<PositionIndex::Duplicate> buildIndex() const {
        return index_.build(
            this->size(), Container::capacity(), [this](std::size_t i) { return hashOf(keyAt(i)); },
            [this](std::size_t i, std::size_t j) { return keyAt(i) == keyAt(j); });
    }

    mutable PositionIndex index_;
};

// JSON whose objects keep their order and find their keys at any size.
using StoreJson = nlohmann::basic_json<IndexedOrderedMap>;

}  // namespace platform::net
