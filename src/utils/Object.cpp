/*
 * Links objects to their references through one shared cell, which the destructor blanks.
 */
#include "utils/Object.h"

namespace velmora {

Object::~Object() {
    if (cell_) cell_->object = nullptr;
}

ObjectRef Object::ref() {
    if (!cell_) cell_ = std::make_shared<detail::ObjectCell>(detail::ObjectCell{this});
    return ObjectRef(cell_);
}

std::string Object::toString() const { return "[object]"; }

ObjectRef ObjectRef::owning(std::shared_ptr<Object> object) {
    if (!object) return {};
    // Takes the object's own cell, so owning and weak references compare equal.
    ObjectRef r = object->ref();
    r.owner_ = std::move(object);
    return r;
}

}  // namespace velmora
