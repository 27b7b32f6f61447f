#pragma once
// A list of boolean elements, read one after the other.
#include <string>

#include "io/mbs/MbsListBase.h"
#include "io/mbs/MbsTypes.h"

namespace velmora {

class MbsBoolList : public MbsListBase {
public:
    explicit MbsBoolList(MbsReader* store = nullptr) : MbsListBase(store, &MbsTypes::BOOLEAN) {}

    bool readBool() { return data->readBool(advance()); }
    void writeBool(bool value) { data->writeBool(elementAddress, value); }
};

}  // namespace velmora
