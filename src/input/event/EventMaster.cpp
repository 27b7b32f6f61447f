#include "input/event/EventMaster.h"

#include "engine/NativeListener.h"

namespace velmora {

EventMaster::EventMaster() {
    for (int kind : {TYPE_ADS, TYPE_GAMECENTER, TYPE_KEYBOARD}) eventTable[kind];
}

void EventMaster::clear() {
    for (auto& [kind, events] : eventTable) events.clear();
}

void NativeListener::checkEvents(const EventMaster& master) const {
    auto it = master.eventTable.find(metaType);
    if (it == master.eventTable.end()) return;
    // A listener may post more: the walk covers the events queued when it began.
    const std::vector<VelmoraEvent> events = it->second;
    for (const VelmoraEvent& e : events) {
        if (e.type != type || !fn) continue;
        if (metaType == TYPE_ADS)
            fn({});
        else {
            const Value text(e.data1);
            fn(Args(&text, 1));
        }
    }
}

}  // namespace velmora
