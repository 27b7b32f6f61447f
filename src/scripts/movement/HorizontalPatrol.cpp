/*
 * Describes the horizontal patrol to the class registry, with its constructor and editable fields.
 * The record is based directly on ActorScript, so the fields inherited from BackAndForth, such as
 * _Speed and _End, have to be listed here too.
 */
#include "scripts/movement/HorizontalPatrol.h"

#include "utils/ClassInfo.h"

namespace game {

const velmora::ClassRecord& HorizontalPatrol::record() {
    using T = HorizontalPatrol;
    // Registration happens on the first call; later calls return the same record.
    static const velmora::ClassRecord& r =
        velmora::ClassInfo<T>("HorizontalPatrol")
            .base(velmora::ActorScript::record())
            .constructor<velmora::ActorBase*>()
            .field("_Speed", &T::_Speed, "Speed")
            .field("_DistanceLeft", &T::_DistanceLeft, "Distance Left")
            .field("_DistanceRight", &T::_DistanceRight, "Distance Right")
            .field("_InitialDirection", &T::_InitialDirection, "Initial Direction")
            .field("_ChangeDirectiononCollision", &T::_ChangeDirectiononCollision, "Change Direction on Collision")
            .field("_Start", &T::_Start, "Start")
            .field("_End", &T::_End, "End")
            .registerClass();
    return r;
}

}  // namespace game
