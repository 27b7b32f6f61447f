/*
 * Registers the horizontal patrol with its adjustable fields, pairing each member with a readable
 * label.
 */
#include "scripts/presentation/Design_86_86_BackandForthHorizontally.h"

#include "utils/ClassInfo.h"

namespace game {

// Labels may differ from member names: _DistanceLeft is listed as "Distance Left", with a space.
// The base given is ActorScript's record. Registration runs on the first call.
const velmora::ClassRecord& Design_86_86_BackandForthHorizontally::record() {
    using T = Design_86_86_BackandForthHorizontally;
    static const velmora::ClassRecord& r =
        velmora::ClassInfo<T>("Design_86_86_BackandForthHorizontally")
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
