/*
 * Renders a field's name and record offset as one text.
 */
#include "io/mbs/MbsField.h"

namespace velmora {

std::string MbsField::toString() const {
    return "MbsField [name=" + name_ + ", address=" + std::to_string(address_) + "]";
}

}  // namespace velmora
