/*
 * Points a list view at a block and checks its element type before the inline advance walks it.
 * setAddress sets the cursor and remaining_ together, and advance relies on both.
 */
#include "io/mbs/MbsListBase.h"

#include "io/mbs/ComposedType.h"
#include "io/mbs/MbsType.h"

namespace velmora {

MbsListBase::MbsListBase(MbsReader* store, const MbsType* expected) : MbsObject(store), expected_(expected) {
    if (expected) elementSize = expected->getSize();
}

void MbsListBase::setAddress(int newAddress) {
    address = newAddress;
    // No store is read here, and with remaining_ at 0 the first advance fails.
    if (newAddress == 0) {
        type = nullptr;
        _length = elementSize = elementAddress = remaining_ = 0;
        return;
    }
    MbsReader::ListHeader h = data->readListHeader(newAddress);
    if (expected_ && h.elementType != expected_) {
        // Both sides must be composed before the casts to ComposedType are valid.
        bool subtype = expected_->isComposed() && h.elementType->isComposed() &&
                       static_cast<const ComposedType*>(h.elementType)->isA(static_cast<const ComposedType*>(expected_));
        if (!subtype)
            data->fail(newAddress + 4, "list of " + h.elementType->getName() + " where a list of " + expected_->getName() +
                                           " was expected");
    }
    type = h.elementType;
    _length = remaining_ = h.length;
    // The step is the block's own element size, so records of a larger subtype are still walked
    // correctly.
    elementSize = type->getSize();
    elementAddress = newAddress + 8;
}

void MbsListBase::allocateNew(int) { throw MbsError("Can't allocate new objects when reading"); }

void MbsListBase::failPastEnd() const {
    data->fail(address, "walked past the end of a list of " + std::to_string(_length) + " elements");
}

}  // namespace velmora
