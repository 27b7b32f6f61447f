#pragma once
// The six primitive types of the record format, typecodes 0 to 5 in every registry.
#include "io/mbs/MbsType.h"

namespace velmora {

struct MbsTypes {
    static const MbsType BOOLEAN;
    static const MbsType INTEGER;
    static const MbsType FLOAT;
    static const MbsType STRING;
    static const MbsType LIST;
    static const MbsType DYNAMIC;

    static bool isPrimitive(const MbsType* t) {
        return t == &BOOLEAN || t == &INTEGER || t == &FLOAT || t == &STRING || t == &LIST || t == &DYNAMIC;
    }
};

}  // namespace velmora
