/*
 * Raises an error when a view without a record type is asked for one.
 */
#include "io/mbs/MbsObject.h"

#include "io/mbs/MbsError.h"

namespace velmora {

const ComposedType* MbsObject::getMbsType() const {
    throw MbsError("Must override getMbsType in MbsObject subclasses");
}

}  // namespace velmora
