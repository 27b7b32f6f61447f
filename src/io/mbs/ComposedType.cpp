/*
 * Lays out records by a running byte total and answers questions about fields and ancestry by
 * walking the parent chain. fields_ owns the field objects, while ownView_ lists the same objects
 * as const pointers, so both must grow together.
 */
#include "io/mbs/ComposedType.h"

#include "io/mbs/MbsObject.h"
#include "io/mbs/MbsObjectList.h"

namespace velmora {

// Overwrites the size, so it must run before the first createField and after the parent's own
// fields are complete.
void ComposedType::inherit(const ComposedType* parent) {
    parent_ = parent;
    size_ = parent ? parent->getSize() : 0;
}

// The offset is the size so far: starting at 8, fields of 4 and 1 bytes land at 8 and 12 and leave
// a size of 13.
const MbsField* ComposedType::createField(std::string name, const MbsType* type, const MbsType* elementType) {
    fields_.push_back(std::make_unique<MbsField>(std::move(name), type, size_, elementType));
    size_ += type->getSize();
    ownView_.push_back(fields_.back().get());
    return fields_.back().get();
}

std::vector<const MbsField*> ComposedType::allFields() const {
    std::vector<const MbsField*> all = parent_ ? parent_->allFields() : std::vector<const MbsField*>{};
    all.insert(all.end(), ownView_.begin(), ownView_.end());
    return all;
}

// Searches from this type upwards, so an own field hides an inherited one of the same name.
const MbsField* ComposedType::findField(std::string_view name) const {
    for (const ComposedType* t = this; t; t = t->parent_)
        for (const MbsField* f : t->ownView_)
            if (f->getName() == name) return f;
    return nullptr;
}

MbsField* ComposedType::findOwnField(std::string_view name) {
    for (auto& f : fields_)
        if (f->getName() == name) return f.get();
    return nullptr;
}

bool ComposedType::isA(const ComposedType* other) const {
    for (const ComposedType* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

void ComposedType::adoptField(std::unique_ptr<MbsField> field) {
    ownView_.push_back(field.get());
    fields_.push_back(std::move(field));
}

std::unique_ptr<MbsObjectList> ComposedType::createList(MbsReader* store) const {
    return std::make_unique<MbsObjectList>(store, this, createInstance(store));
}

std::unique_ptr<MbsObject> ComposedType::createInstance(MbsReader* store) const {
    if (instantiator_) return instantiator_(store);
    return MbsType::createInstance(store);
}

}  // namespace velmora
