/*
 * Registers the link button ActorEvents_611.
 */
#include "scripts/presentation/ActorEvents_611.h"

#include "utils/ClassInfo.h"

namespace game {

// The base is ActorEvents_619's record, following the C++ parent, so that record is obtained
// first.
const velmora::ClassRecord& ActorEvents_611::record() {
    static const velmora::ClassRecord& r = velmora::ClassInfo<ActorEvents_611>("ActorEvents_611")
                                               .base(ActorEvents_619::record())
                                               .constructor<velmora::ActorBase*>()
                                               .registerClass();
    return r;
}

}  // namespace game
