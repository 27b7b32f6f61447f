/*
 * Describes the vertical patrol to the class registry under its class name. BackAndForth has no
 * record of its own, so its speed, direction, collision and turning point fields are registered
 * here beside the two distances.
 */
#include "scripts/movement/VerticalPatrol.h"

#include "utils/ClassInfo.h"

namespace game {

const velmora::ClassRecord& VerticalPatrol::record() {
    using T = VerticalPatrol;
    // The static reference makes registration a one-time step, done on first use.
    static const velmora::ClassRecord& r =
        velmora::ClassInfo<T>("VerticalPatrol")
            .base(velmora::ActorScript::record())
            .constructor<velmora::ActorBase*>()
            .field("_Speed", &T::_Speed, "Speed")
            .field("_DistanceUp", &T::_DistanceUp, "Distance Up")
            .field("_DistanceDown", &T::_DistanceDown, "Distance Down")
            .field("_InitialDirection", &T::_InitialDirection, "Initial Direction")
            .field("_ChangeDirectiononCollision", &T::_ChangeDirectiononCollision, "Change Direction on Collision")
            .field("_Start", &T::_Start, "Start")
            .field("_End", &T::_End, "End")
            .registerClass();
    return r;
}

}  // namespace game
