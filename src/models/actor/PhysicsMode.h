#pragma once
// How an actor (or the whole game) moves and collides, carried as a plain Int.
#include <string>

namespace velmora {

struct PhysicsMode {
    static constexpr int NORMAL_PHYSICS = 0;   // a physics body moves the actor
    static constexpr int SIMPLE_PHYSICS = 1;   // collision masks and simple motion
    static constexpr int MINIMAL_PHYSICS = 2;  // positions only, no collision events

    // Exact, case-sensitive names; anything else is NORMAL_PHYSICS.
    static int fromString(const std::string& text);
    static std::string toString(int mode);
    static int fromInt(int value) { return value; }
};

}  // namespace velmora
