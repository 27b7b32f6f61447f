#pragma once
// ListenerTable: one ListenerList per key (an actor type, a group, a control
// name, a channel number...). Lists are held by shared pointer so that a walk
// over one list stays valid when listeners add or remove keys of the table,
// or clear the table, during the walk.
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "utils/ListenerList.h"

namespace velmora {

template <class Key, class... Args>
class ListenerTable {
public:
    using List = ListenerList<Args...>;
    using ListPtr = std::shared_ptr<List>;

    // The list of the key, or null.
    ListPtr find(const Key& key) const {
        auto it = lists_.find(key);
        return it == lists_.end() ? nullptr : it->second;
    }
    // The list of the key, made empty when there is none.
    List& at(const Key& key) {
        ListPtr& list = lists_[key];
        if (!list) list = std::make_shared<List>();
        return *list;
    }
    bool contains(const Key& key) const { return lists_.count(key) != 0; }
    bool erase(const Key& key) { return lists_.erase(key) != 0; }
    void clear() { lists_.clear(); }
    std::size_t size() const noexcept { return lists_.size(); }
    bool empty() const noexcept { return lists_.empty(); }

    // Keys in no particular order (a copy: safe to change the table meanwhile).
    std::vector<Key> keys() const {
        std::vector<Key> out;
        out.reserve(lists_.size());
        for (const auto& entry : lists_) out.push_back(entry.first);
        return out;
    }

    // Dispatches the key's list (nothing when there is none). With prune, a
    // list that is empty after its walk leaves the table (when it is still
    // the table's list for that key).
    void dispatchAt(const Key& key, bool prune, const platform::SourcePos& position, const Args&... args) {
        ListPtr list = find(key);
        if (!list) return;
        list->dispatchAt(position, args...);
        if (prune && list->empty()) {
            auto it = lists_.find(key);
            if (it != lists_.end() && it->second == list) lists_.erase(it);
        }
    }

    // Removes the listener from every list of the table (first occurrence in each).
    void removeEverywhere(const typename List::Handle& listener) {
        for (auto& entry : lists_) entry.second->remove(listener);
    }

private:
    std::unordered_map<Key, ListPtr> lists_;
};

}  // namespace velmora
