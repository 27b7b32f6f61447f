#pragma once
// An engine that is not started: no root, display tree or scene. Tests and
// benchmarks of code that only calls the engine (registries, behaviours, the
// physics world) build on it.
#include "engine/Engine.h"

namespace velmora::testing {

struct BareEngine : Engine {
    // current: the engine that code reaching the running engine finds.
    explicit BareEngine(bool current = false) : Engine() {
        if (current) becomeCurrent();
    }
};

}  // namespace velmora::testing
