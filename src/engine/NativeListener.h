#pragma once
// One listener of the native-extension event queue: the event kind (ads 1,
// game center 3, keyboard 4), the event type within it, and the function.
#include <utility>

#include "utils/Value.h"

namespace velmora {

struct NativeListener {
    static constexpr int TYPE_ADS = 1;
    static constexpr int TYPE_GAMECENTER = 3;
    static constexpr int TYPE_KEYBOARD = 4;

    NativeListener(int kind, int eventType, NativeFunction fn)
        : eventKind(kind), type(eventType), listener(std::move(fn)) {}

    int eventKind;
    int type;
    NativeFunction listener;
};

}  // namespace velmora
