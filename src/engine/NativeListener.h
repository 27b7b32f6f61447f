#pragma once
// One listener of the native-extension event queue: the event kind (ads 1,
// game center 3, keyboard 4), the event type within it, and the function.
#include <utility>

#include "utils/Value.h"

namespace velmora {

class EventMaster;

struct NativeListener {
    static constexpr int TYPE_ADS = 1;
    static constexpr int TYPE_GAMECENTER = 3;
    static constexpr int TYPE_KEYBOARD = 4;

    NativeListener(int metaType, int type, NativeFunction fn)
        : metaType(metaType), type(type), fn(std::move(fn)) {}

    // Calls the function for every queued event of its kind and type (ads
    // with no argument, the others with the event's text); the queue stays.
    void checkEvents(const EventMaster& master) const;

    int metaType;  // the kind: TYPE_ADS, TYPE_GAMECENTER or TYPE_KEYBOARD
    int type;      // the event constant it waits for
    NativeFunction fn;
};

}  // namespace velmora
