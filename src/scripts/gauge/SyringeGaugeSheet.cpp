/*
 * Registers the script class under its name, with ActorScript as its base and a constructor taking
 * the actor; the local static does this once.
 */
#include "scripts/gauge/SyringeGaugeSheet.h"

#include "utils/ClassInfo.h"

namespace game {

const velmora::ClassRecord& SyringeGaugeSheet::record() {
    static const velmora::ClassRecord& r = velmora::ClassInfo<SyringeGaugeSheet>("SyringeGaugeSheet")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .registerClass();
    return r;
}

}  // namespace game
