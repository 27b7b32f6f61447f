#include "utils/Cloner.h"

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "utils/ClassRegistry.h"

namespace velmora {

namespace {

// What a copy is keyed by: the list or map itself, or the object's cell
// (the same for every reference to the object, owning or weak).
const void* identityOf(const Value& v) {
    if (const ListPtr& l = v.asList()) return l.get();
    if (const MapPtr& m = v.asMap()) return m.get();
    if (v.isObject()) return v.asObjectRef().identity();
    return nullptr;
}

}  // namespace

Value Cloner::clone(const Value& value) const {
    struct Copy {
        Value original;
        Value copy;
        // An object's fields as read when it was reached, with their setters.
        std::vector<std::pair<const ClassRecord::Field*, Value>> fields;
    };
    std::unordered_map<const void*, Value> copies;
    std::vector<Copy> made;
    // First every copy is made (empty) for what the value reaches, then each
    // is filled: by then every reference, cyclic or weak, finds its copy.
    std::vector<Value> toVisit{value};
    while (!toVisit.empty()) {
        Value v = std::move(toVisit.back());
        toVisit.pop_back();
        const void* id = identityOf(v);
        if (!id || copies.count(id)) continue;
        if (const ListPtr& l = v.asList()) {
            Value copy(std::make_shared<ValueList>());
            copy.asList()->reserve(l->size());
            copies.emplace(id, copy);
            for (const Value& e : *l) toVisit.push_back(e);
            made.push_back({v, copy, {}});
        } else if (const MapPtr& m = v.asMap()) {
            Value copy(std::make_shared<ValueMap>());
            copies.emplace(id, copy);
            for (const auto& [k, e] : *m) {
                toVisit.push_back(k);
                toVisit.push_back(e);
            }
            made.push_back({v, copy, {}});
        } else {
            ObjectRef ref = v.asObjectRef();
            Object* object = ref.get();
            if (!ref.isOwning() || !object) continue;
            const ClassRecord* record = ClassRegistry::of(*object);
            if (!record || !record->canCreate()) continue;
            std::shared_ptr<Object> fresh(record->create());
            if (!fresh) continue;
            Value copy(ObjectRef::owning(fresh));
            copies.emplace(id, copy);
            Copy entry{v, copy, {}};
            for (const ClassRecord::Field* f : record->fields()) {
                if (!f->set) continue;  // read-only: computed from the others
                Value fieldValue = f->get(*object);
                toVisit.push_back(fieldValue);
                entry.fields.emplace_back(f, std::move(fieldValue));
            }
            made.push_back(std::move(entry));
        }
    }
    auto copyOf = [&](const Value& v) -> Value {
        const void* id = identityOf(v);
        if (!id) return v;
        auto it = copies.find(id);
        return it == copies.end() ? v : it->second;
    };
    for (Copy& c : made) {
        if (const ListPtr& l = c.original.asList()) {
            ValueList& out = *c.copy.asList();
            for (const Value& e : *l) out.push_back(copyOf(e));
        } else if (const MapPtr& m = c.original.asMap()) {
            ValueMap& out = *c.copy.asMap();
            for (const auto& [k, e] : *m) out.set(copyOf(k), copyOf(e));
        } else {
            Object* target = c.copy.asObject();
            for (const auto& [f, fieldValue] : c.fields) f->set(*target, copyOf(fieldValue));
        }
    }
    return copyOf(value);
}

}  // namespace velmora
