#pragma once
// A record type: an optional parent whose fields come first, then the type's
// own fields, byte-packed. Field offsets and the size follow from the order
// in which createField is called.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "io/mbs/MbsField.h"
#include "io/mbs/MbsType.h"

namespace velmora {

class ComposedType : public MbsType {
public:
    using Instantiator = std::unique_ptr<MbsObject> (*)(MbsReader* store);

    explicit ComposedType(std::string name) : MbsType(std::move(name), 0) {}

    // Sets the parent; the own fields then start at the parent's size.
    void inherit(const ComposedType* parent);
    const MbsField* createField(std::string name, const MbsType* type, const MbsType* elementType = nullptr);
    void setInstantiator(Instantiator make) { instantiator_ = make; }

    const ComposedType* getParent() const { return parent_; }
    // The type's own fields in declaration order (the parent's are reached through getParent).
    const std::vector<const MbsField*>& getFields() const { return ownView_; }
    // Every field, the parent's first: the order of the bytes in the record.
    std::vector<const MbsField*> allFields() const;
    // The field of this name, own or inherited; null when there is none.
    const MbsField* findField(std::string_view name) const;
    // True when this type is `other` or derives from it.
    bool isA(const ComposedType* other) const;

    std::unique_ptr<MbsObject> createInstance(MbsReader* store) const override;
    bool isComposed() const override { return true; }

private:
    const ComposedType* parent_ = nullptr;
    std::vector<std::unique_ptr<MbsField>> fields_;
    std::vector<const MbsField*> ownView_;
    Instantiator instantiator_ = nullptr;
};

}  // namespace velmora
