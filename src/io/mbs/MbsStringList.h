#pragma once
// A list of string elements (string-table indices), read one after the other.
#include <string>

#include "io/mbs/MbsListBase.h"
#include "io/mbs/MbsTypes.h"

namespace velmora {

class MbsStringList : public MbsListBase {
public:
    explicit MbsStringList(MbsReader* store = nullptr) : MbsListBase(store, &MbsTypes::STRING) {}

    const std::string& readString() { return data->readString(advance()); }
    void writeString(const std::string& value) { data->writeString(elementAddress, value); }
};

}  // namespace velmora
