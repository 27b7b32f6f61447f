#pragma once
// A list of integer elements, read one after the other.
#include <string>

#include "io/mbs/MbsListBase.h"
#include "io/mbs/MbsTypes.h"

namespace velmora {

class MbsIntList : public MbsListBase {
public:
    explicit MbsIntList(MbsReader* store = nullptr) : MbsListBase(store, &MbsTypes::INTEGER) {}

    int readInt() { return data->readInt(advance()); }
    void writeInt(int value) { data->writeInt(elementAddress, value); }
};

}  // namespace velmora
