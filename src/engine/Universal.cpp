#include "engine/Universal.h"

#include <utility>

#include "engine/Config.h"

namespace velmora {

Universal::EntryClass* Universal::am = nullptr;
platform::TraceOutput Universal::oldTrace;
bool Universal::oldTraceTaken = false;

void Universal::setupTracing(bool forceOn) {
    if (!oldTraceTaken) {
        oldTrace = platform::traceOutput();
        oldTraceTaken = true;
    }
    if (forceOn || !Config::releaseMode) {
        platform::setTraceOutput(oldTrace);
        platform::setLogLevel(5);
    } else {
        platform::setTraceOutput([](std::string_view, const platform::SourcePos&) {});
        platform::setLogLevel(0);
    }
}

void Universal::reloadGame() {
    if (!am || !am->reloadGame) {
        platform::trace("reloadGame refused: no entry class is set");
        return;
    }
    am->reloadGame();
}

void Universal::addReloadListener(std::function<void()> listener) {
    if (!am || !am->reloadListeners) {
        platform::trace("addReloadListener refused: no entry class is set");
        return;
    }
    am->reloadListeners->push_back(std::move(listener));
}

void Universal::resetStatics() {
    am = nullptr;
    oldTrace = nullptr;
    oldTraceTaken = false;
}

}  // namespace velmora
