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

class MbsObjectList;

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
    // The type's own field of this name, to be changed; null when there is none.
    MbsField* findOwnField(std::string_view name);
    // True when this type is `other` or derives from it.
    bool isA(const ComposedType* other) const;

    std::unique_ptr<MbsObject> createInstance(MbsReader* store) const override;
    bool isComposed() const override { return true; }
    bool hasInstantiator() const { return instantiator_ != nullptr; }
    // A list view over this type whose element view is createInstance(store)
    // (refused, as createInstance is, for a type without instantiator).
    std::unique_ptr<MbsObjectList> createList(MbsReader* store) const;

protected:
    // For types described by a file: the parent and the fields as stored,
    // the size as stored (not summed).
    void setParent(const ComposedType* parent) { parent_ = parent; }
    void adoptField(std::unique_ptr<MbsField> field);
    std::vector<std::unique_ptr<MbsField>>& ownedFields() { return fields_; }

private:
    const ComposedType* parent_ = nullptr;
    std::vector<std::unique_ptr<MbsField>> fields_;
    std::vector<const MbsField*> ownView_;
    Instantiator instantiator_ = nullptr;
};

}  // namespace velmora
