/*
 * Defines the primitive types with their stored sizes in bytes; isPrimitive recognises them by
 * address, not by name.
 */
#include "io/mbs/MbsTypes.h"

namespace velmora {

const MbsType MbsTypes::BOOLEAN{"boolean", 1};
const MbsType MbsTypes::INTEGER{"integer", 4};
const MbsType MbsTypes::FLOAT{"float", 4};
const MbsType MbsTypes::STRING{"string", 4};
const MbsType MbsTypes::LIST{"list", 4};
const MbsType MbsTypes::DYNAMIC{"dynamic", 8};

}  // namespace velmora
