/*
 * Registers CardSheet with the engine as an actor script whose single text attribute can be read
 * and set as a field; the record is built once and shared afterwards.
 */
#include "scripts/cards/CardSheet.h"

#include "utils/ClassInfo.h"

namespace game {

const velmora::ClassRecord& CardSheet::record() {
    static const velmora::ClassRecord& r = velmora::ClassInfo<CardSheet>("CardSheet")
                                               .base(velmora::ActorScript::record())
                                               .constructor<velmora::ActorBase*>()
                                               .field("_TextValue", &CardSheet::_TextValue, "TextValue")
                                               .registerClass();
    return r;
}

}  // namespace game
