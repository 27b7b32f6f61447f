/*
 * Keeps listeners in one priority-sorted list per event type and calls them when an event is
 * dispatched. Adding and removing edit the live lists and tell listeningChanged() when a type
 * gains its first listener or loses its last. Dispatch walks a copy of the list, and a removed
 * flag on each shared entry carries later removals over to that copy.
 */
#include "platform/display/EventDispatcher.h"

#include <algorithm>

namespace platform::display {

// Shared by all dispatchers, so an id passed to the wrong object matches nothing there.
ListenerId EventDispatcher::nextId_ = 0;

ListenerId EventDispatcher::addEventListener(const std::string& type, Listener listener, int priority) {
    auto entry = std::make_shared<Entry>(Entry{++nextId_, priority, std::move(listener)});
    auto& list = listeners_[type];
    const bool first = list.empty();
    // Inserts before the first entry of lower priority. With priorities 5, 0, 0 in the list, a new
    // 3 lands after the 5 and a new 0 goes to the end.
    auto pos = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e->priority < priority; });
    list.insert(pos, entry);
    if (first) listeningChanged(type, true);
    return entry->id;
}

bool EventDispatcher::removeEventListener(const std::string& type, ListenerId id) {
    auto it = listeners_.find(type);
    if (it == listeners_.end()) return false;
    auto& list = it->second;
    auto pos = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e->id == id; });
    if (pos == list.end()) return false;
    (*pos)->removed = true;
    // The entry was flagged before this erase, because a dispatch in progress may still hold it in
    // its snapshot and tests the flag there.
    list.erase(pos);
    if (list.empty()) {
        // An emptied list is dropped before the hook runs, so hasEventListener() already answers
        // false inside it.
        listeners_.erase(it);
        listeningChanged(type, false);
    }
    return true;
}

bool EventDispatcher::removeEventListener(ListenerId id) {
    for (auto& [type, list] : listeners_) {
        // The key is copied for the call below: erasing the last listener destroys the map's own
        // string, which is still needed afterwards for listeningChanged(). Returning at once also
        // avoids going on with iterators the erase has invalidated.
        for (auto& e : list)
            if (e->id == id) return removeEventListener(std::string(type), id);
    }
    return false;
}

void EventDispatcher::removeAllEventListeners() {
    // Names are copied out because clear() destroys the keys. The hooks run after it, so one that
    // adds a listener again does not disturb a loop over the map.
    std::vector<std::string> types;
    for (auto& [type, list] : listeners_) {
        for (auto& e : list) e->removed = true;
        if (!list.empty()) types.push_back(type);
    }
    listeners_.clear();
    for (const auto& type : types) listeningChanged(type, false);
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
    auto it = listeners_.find(type);
    return it != listeners_.end() && !it->second.empty();
}

std::size_t EventDispatcher::listenerCount(const std::string& type) const {
    auto it = listeners_.find(type);
    return it == listeners_.end() ? 0 : it->second.size();
}

bool EventDispatcher::dispatchEvent(Event& event) {
    event.target_ = this;
    event.phase_ = Event::Phase::AT_TARGET;
    invokeListeners(event);
    // From here on the event alone is touched, not this object, which a listener may have
    // released.
    event.currentTarget_ = nullptr;
    event.phase_ = Event::Phase::NONE;
    return !event.isDefaultPrevented();
}

void EventDispatcher::invokeListeners(Event& event) {
    auto it = listeners_.find(event.type());
    if (it == listeners_.end()) return;
    event.currentTarget_ = this;
    if (it->second.size() == 1) {
        // The usual case, without the snapshot's allocation: the copy keeps
        // the entry (and its function) alive through the call.
        std::shared_ptr<Entry> entry = it->second.front();
        entry->fn(event);
        return;
    }
    // A snapshot keeps the entries (and their functions) alive for the walk.
    std::vector<std::shared_ptr<Entry>> snapshot = it->second;
    // Additions go to the live list and so miss this walk. An immediate stop is tested after each
    // call, so the listener that asks for it still finishes.
    for (auto& entry : snapshot) {
        if (entry->removed) continue;
        entry->fn(event);
        if (event.immediatePropagationStopped()) break;
    }
}

}  // namespace platform::display
