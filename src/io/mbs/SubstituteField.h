#pragma once
// A field of a record type described by a file's own type table: its type is
// known by name only until the table's types are linked (SubstituteType::mapTypes).
#include <string>

#include "io/mbs/MbsField.h"

namespace velmora {

class SubstituteField : public MbsField {
public:
    SubstituteField(std::string name, std::string typeName, int address)
        : MbsField(std::move(name), nullptr, address), typeName_(std::move(typeName)) {}

    const std::string& getTypeName() const { return typeName_; }
    void setType(const MbsType* type) { type_ = type; }
    std::string toString() const override {
        return "MbsField [name=" + getName() + ", typeName=" + typeName_ + ", address=" + std::to_string(getAddress()) + "]";
    }

private:
    std::string typeName_;
};

}  // namespace velmora
