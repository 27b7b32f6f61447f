/*
 * Looks up, reads, writes and calls the members of an object by name. The record owns the members
 * added to it and also keeps plain pointers to those of its base, in lists that preserve
 * declaration order and in maps for lookup. inherit and addField or addMethod fill these
 * structures, and both let a later member replace an earlier one of the same name in its old
 * position. Access by name then goes through the maps and tests that the object is an instance
 * before touching it.
 */
#include "utils/ClassRecord.h"

#include <algorithm>

#include "utils/TextError.h"

namespace velmora {

// Only the address of the type_info is kept, which is sound because typeid results last until the
// program ends.
ClassRecord::ClassRecord(std::string name, const std::type_info& type, InstanceTest isInstance)
    : name_(std::move(name)), type_(&type), isInstance_(std::move(isInstance)) {}

// Compares records by address, not by name, walking up the base chain. A record counts as its own
// descendant.
bool ClassRecord::isA(const ClassRecord& other) const noexcept {
    for (const ClassRecord* r = this; r; r = r->base_)
        if (r == &other) return true;
    return false;
}

// Gives null when the class has no factory, so callers must check the result.
std::unique_ptr<Object> ClassRecord::create(Args args) const {
    if (!factory_) return nullptr;
    return factory_(args);
}

const ClassRecord::Field* ClassRecord::field(std::string_view name) const {
    auto it = fields_.find(name);
    return it == fields_.end() ? nullptr : it->second;
}

const ClassRecord::Field* ClassRecord::fieldByDisplayName(std::string_view displayName) const {
    auto it = fieldsByDisplayName_.find(displayName);
    return it == fieldsByDisplayName_.end() ? nullptr : it->second;
}

const ClassRecord::Method* ClassRecord::method(std::string_view name) const {
    auto it = methods_.find(name);
    return it == methods_.end() ? nullptr : it->second;
}

// The view points into the field's own string and is valid only as long as that field lives. An
// unknown name and a field without a display name both give an empty view.
std::string_view ClassRecord::displayNameOf(std::string_view fieldName) const {
    const Field* f = field(fieldName);
    return f ? std::string_view(f->displayName) : std::string_view();
}

std::string_view ClassRecord::fieldNameOf(std::string_view displayName) const {
    const Field* f = fieldByDisplayName(displayName);
    return f ? std::string_view(f->name) : std::string_view();
}

// An empty optional means there is no such field or the object is of another class; a field that
// holds null still gives a Value.
std::optional<Value> ClassRecord::get(Object& object, std::string_view fieldName) const {
    const Field* f = field(fieldName);
    if (!f || !isInstance_(object)) return std::nullopt;
    return f->get(object);
}

bool ClassRecord::set(Object& object, std::string_view fieldName, const Value& value) const {
    const Field* f = field(fieldName);
    // A field without a setter is read-only and reports false, just like an unknown name.
    if (!f || !f->set || !isInstance_(object)) return false;
    f->set(object, value);
    return true;
}

std::optional<Value> ClassRecord::getByDisplayName(Object& object, std::string_view displayName) const {
    const Field* f = fieldByDisplayName(displayName);
    if (!f || !isInstance_(object)) return std::nullopt;
    return f->get(object);
}

bool ClassRecord::setByDisplayName(Object& object, std::string_view displayName, const Value& value) const {
    const Field* f = fieldByDisplayName(displayName);
    if (!f || !f->set || !isInstance_(object)) return false;
    f->set(object, value);
    return true;
}

// A method that returns nothing still gives a null Value, so an empty optional means that no call
// was made.
std::optional<Value> ClassRecord::invoke(Object& object, std::string_view methodName, Args args) const {
    const Method* m = method(methodName);
    if (!m || !isInstance_(object)) return std::nullopt;
    return m->invoke(object, args);
}

std::optional<Value> ClassRecord::getMember(Object& object, std::string_view name) const {
    if (!isInstance_(object)) return std::nullopt;
    // Fields win over methods when both carry the same name.
    if (const Field* f = field(name)) return f->get(object);
    if (const Method* m = method(name)) {
        // The returned function holds a reference object and looks its target up at each call,
        // throwing once there is none. It also keeps the bare method pointer, so the record must
        // outlive it.
        ObjectRef target = object.ref();
        return Value::function([target, m](Args args) -> Value {
            Object* o = target.get();
            if (!o) throw TextError("Null Function Pointer");
            return m->invoke(*o, args);
        });
    }
    return std::nullopt;
}

// Here a missing field and a field holding null look the same; use get to tell them apart.
Value ClassRecord::getField(Object& object, std::string_view fieldName) const {
    std::optional<Value> v = get(object, fieldName);
    return v ? std::move(*v) : Value();
}

void ClassRecord::setField(Object& object, std::string_view fieldName, const Value& value) const {
    if (!set(object, fieldName, value)) throw TextError("Invalid field:" + std::string(fieldName));
}

void ClassRecord::inherit(const ClassRecord& base) {
    // The base is neither copied nor owned, and its member pointers are shared below, so it must
    // outlive this record. Members added to the base later do not show up here.
    base_ = &base;
    // The base's members come first, as the base declared them.
    std::vector<const Field*> ownF = std::move(fieldList_);
    std::vector<const Method*> ownM = std::move(methodList_);
    fieldList_.clear();
    methodList_.clear();
    fields_.clear();
    fieldsByDisplayName_.clear();
    methods_.clear();
    for (const Field* f : base.fieldList_) {
        fieldList_.push_back(f);
        fields_[f->name] = f;
        if (!f->displayName.empty()) fieldsByDisplayName_[f->displayName] = f;
    }
    for (const Method* m : base.methodList_) {
        methodList_.push_back(m);
        methods_[m->name] = m;
    }
    for (const Field* f : ownF) {
        auto it = fields_.find(f->name);
        if (it != fields_.end()) {
            // An override takes over the base member's position: base a, b with own b, c gives a,
            // b, c, where b is the own one. The replaced field's display name must go before
            // it->second changes, or it would still lead to the old field.
            std::replace(fieldList_.begin(), fieldList_.end(), it->second, f);
            if (!it->second->displayName.empty()) fieldsByDisplayName_.erase(it->second->displayName);
            it->second = f;
        } else {
            fieldList_.push_back(f);
            fields_[f->name] = f;
        }
        if (!f->displayName.empty()) fieldsByDisplayName_[f->displayName] = f;
    }
    for (const Method* m : ownM) {
        auto it = methods_.find(m->name);
        if (it != methods_.end()) {
            std::replace(methodList_.begin(), methodList_.end(), it->second, m);
            it->second = m;
        } else {
            methodList_.push_back(m);
            methods_[m->name] = m;
        }
    }
}

void ClassRecord::addField(Field field) {
    auto f = std::make_shared<const Field>(std::move(field));
    // Shared ownership keeps the field's address fixed while the vector grows. A replaced field
    // stays here too, so derived records that already point to it remain valid.
    ownFields_.push_back(f);
    auto it = fields_.find(f->name);
    if (it != fields_.end()) {
        std::replace(fieldList_.begin(), fieldList_.end(), it->second, f.get());
        if (!it->second->displayName.empty()) fieldsByDisplayName_.erase(it->second->displayName);
        it->second = f.get();
    } else {
        fieldList_.push_back(f.get());
        fields_[f->name] = f.get();
    }
    if (!f->displayName.empty()) fieldsByDisplayName_[f->displayName] = f.get();
}

void ClassRecord::addMethod(Method method) {
    auto m = std::make_shared<const Method>(std::move(method));
    ownMethods_.push_back(m);
    // Overloads are not kept apart: a second method of the same name replaces the first, whatever
    // its parameters.
    auto it = methods_.find(m->name);
    if (it != methods_.end()) {
        std::replace(methodList_.begin(), methodList_.end(), it->second, m.get());
        it->second = m.get();
    } else {
        methodList_.push_back(m.get());
        methods_[m->name] = m.get();
    }
}

}  // namespace velmora
