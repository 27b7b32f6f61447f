#pragma once
// The root view of the game (class-level part): the switch of the trace
// output and the entry of the full game reload.
#include <functional>
#include <vector>

#include "platform/Trace.h"

namespace velmora {

class Universal {
public:
    // What the root view reaches of the entry class: its reload and its list
    // of reload listeners.
    struct EntryClass {
        std::function<void()> reloadGame;
        std::vector<std::function<void()>>* reloadListeners = nullptr;
    };

    static EntryClass* am;
    // The trace output as it was before setupTracing first ran.
    static platform::TraceOutput oldTrace;
    static bool oldTraceTaken;

    // Tracing on when forced or outside release mode; silenced otherwise.
    static void setupTracing(bool forceOn = false);
    // The full game reload of the entry class.
    static void reloadGame();
    static void addReloadListener(std::function<void()> listener);

    static void resetStatics();
};

}  // namespace velmora
