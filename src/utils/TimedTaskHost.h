#pragma once
// TimedTaskHost: what timed tasks need to know of the engine while they are
// stepped. The engine implements it; tests use a small fake.
#include "utils/Object.h"

namespace velmora {

class TimedTaskHost {
public:
    virtual ~TimedTaskHost() = default;
    // The engine is paused: tasks without an actor wait.
    virtual bool isPaused() const = 0;
    // The actor is alive (not dead, dying or recycled).
    virtual bool isActorAlive(Object& actor) const = 0;
    // The actor is paused: its tasks wait.
    virtual bool isActorPaused(Object& actor) const = 0;
};

}  // namespace velmora
