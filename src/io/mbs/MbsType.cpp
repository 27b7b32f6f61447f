/*
 * Supplies the default createInstance for types without a view class: it throws an error naming
 * the type.
 */
#include "io/mbs/MbsType.h"

#include "io/mbs/MbsError.h"
#include "io/mbs/MbsObject.h"

namespace velmora {

std::unique_ptr<MbsObject> MbsType::createInstance(MbsReader*) const {
    throw MbsError("Can't create an instance of type " + name_);
}

}  // namespace velmora
