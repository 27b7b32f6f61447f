#pragma once
// A list of listeners for one kind of notice (the window's restore, resize,
// the preloader's progress...). Listeners are removed by the id `add` gave;
// a dispatch walks a snapshot, so a listener may remove itself or others.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

template <typename... Args>
class Notification {
public:
    using Id = std::uint64_t;
    using Fn = std::function<void(Args...)>;

    Id add(Fn fn) {
        auto e = std::make_shared<Entry>(Entry{++next_, std::move(fn), false});
        entries_.push_back(e);
        return e->id;
    }
    bool remove(Id id) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if ((*it)->id == id) {
                (*it)->removed = true;
                entries_.erase(it);
                return true;
            }
        }
        return false;
    }
    void removeAll() {
        for (auto& e : entries_) e->removed = true;
        entries_.clear();
    }
    std::size_t size() const { return entries_.size(); }
    void dispatch(Args... args) {
        if (entries_.size() == 1) {
            // The usual case, without the snapshot's allocation: the copy
            // keeps the entry alive through its own removal.
            auto e = entries_.front();
            e->fn(args...);
            return;
        }
        auto snapshot = entries_;
        for (auto& e : snapshot)
            if (!e->removed) e->fn(args...);
    }

private:
    struct Entry {
        Id id;
        Fn fn;
        bool removed;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    Id next_ = 0;
};

}  // namespace platform
