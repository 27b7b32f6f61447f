#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/display/Event.h"

namespace platform::display {

// Identifies one registered listener; 0 is never issued.
using ListenerId = std::uint64_t;
using Listener = std::function<void(Event&)>;

// Listeners by event type, called in priority order (higher first; equal
// priorities in the order of registration). A listener removed during a
// dispatch is not called afterwards in it; one added during a dispatch is
// called from the next dispatch on.
class EventDispatcher {
public:
    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    virtual ~EventDispatcher() = default;

    ListenerId addEventListener(const std::string& type, Listener listener, int priority = 0);
    // Removes by identity; false when no such listener is registered for type.
    bool removeEventListener(const std::string& type, ListenerId id);
    bool removeEventListener(ListenerId id);
    void removeAllEventListeners();
    bool hasEventListener(const std::string& type) const;
    std::size_t listenerCount(const std::string& type) const;

    // Returns false when a listener prevented the default action.
    virtual bool dispatchEvent(Event& event);

protected:
    // Told when this object gains its first listener for `type` (true) or
    // loses its last one (false).
    virtual void listeningChanged(const std::string& type, bool listening) {
        (void)type;
        (void)listening;
    }
    // Calls this object's own listeners with currentTarget = this. Touches
    // no member of this object after a listener has run, so a listener may
    // drop the last reference to the dispatcher.
    void invokeListeners(Event& event);

private:
    struct Entry {
        ListenerId id;
        int priority;
        Listener fn;
        bool removed = false;
    };
    std::unordered_map<std::string, std::vector<std::shared_ptr<Entry>>> listeners_;
    static ListenerId nextId_;
};

}  // namespace platform::display
