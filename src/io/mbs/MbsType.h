#pragma once
// A type of the game-data schema: a primitive (boolean, integer, float,
// string, list, dynamic) or, through ComposedType, a record type.
#include <memory>
#include <string>
#include <string_view>

namespace velmora {

class MbsObject;
class MbsReader;

class MbsType {
public:
    MbsType(std::string name, int size) : name_(std::move(name)), size_(size) {}
    virtual ~MbsType() = default;
    MbsType(const MbsType&) = delete;
    MbsType& operator=(const MbsType&) = delete;

    const std::string& getName() const { return name_; }
    // Bytes a value of the type takes inside a record, a list block or an enclosing record.
    int getSize() const { return size_; }
    // The view that reads a value of this type; a plain type has none and refuses.
    virtual std::unique_ptr<MbsObject> createInstance(MbsReader* store) const;
    virtual bool isComposed() const { return false; }
    std::string toString() const { return "MbsType [name=" + name_ + "]"; }

protected:
    std::string name_;
    int size_;
};

}  // namespace velmora
