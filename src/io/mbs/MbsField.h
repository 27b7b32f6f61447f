#pragma once
// One field of a record type: its name, its type and its byte offset in the record.
#include <string>

namespace velmora {

class MbsType;

class MbsField {
public:
    virtual ~MbsField() = default;
    MbsField(std::string name, const MbsType* type, int address, const MbsType* elementType = nullptr)
        : name_(std::move(name)), type_(type), address_(address), elementType_(elementType) {}

    const std::string& getName() const { return name_; }
    const MbsType* getType() const { return type_; }
    // Offset from the start of the record.
    int getAddress() const { return address_; }
    // For a list field: the element type the schema declares (the file's list
    // block carries its own); null for other fields.
    const MbsType* getElementType() const { return elementType_; }
    // Moves the field to another offset (a type reconfigured to a stored layout).
    void setAddress(int address) { address_ = address; }
    virtual std::string toString() const;

protected:
    std::string name_;
    const MbsType* type_;
    int address_;
    const MbsType* elementType_;
};

}  // namespace velmora
