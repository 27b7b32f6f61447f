/*
 * Registers ActorEvents_2 under its class name, with a constructor taking the actor.
 */
#include "scripts/presentation/ActorEvents_2.h"

#include "utils/ClassInfo.h"

namespace game {

// The first call registers the class. The field is listed under its member name and the label
// TextValue.
const velmora::ClassRecord& ActorEvents_2::record() {
    static const velmora::ClassRecord& r = velmora::ClassInfo<ActorEvents_2>("ActorEvents_2")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .field("_TextValue", &ActorEvents_2::_TextValue, "TextValue")
                                               .registerClass();
    return r;
}

}  // namespace game
