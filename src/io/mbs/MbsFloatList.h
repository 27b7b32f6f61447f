#pragma once
// A list of float elements, read one after the other.
#include <string>

#include "io/mbs/MbsListBase.h"
#include "io/mbs/MbsTypes.h"

namespace velmora {

class MbsFloatList : public MbsListBase {
public:
    explicit MbsFloatList(MbsReader* store = nullptr) : MbsListBase(store, &MbsTypes::FLOAT) {}

    double readFloat() { return data->readFloat(advance()); }
    void writeFloat(double value) { data->writeFloat(elementAddress, value); }
};

}  // namespace velmora
