#include "utils/ClassRegistry.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "utils/TextError.h"

namespace velmora {
namespace {

struct Tables {
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>()(s); }
    };
    std::unordered_map<std::string, std::shared_ptr<const ClassRecord>, Hash, std::equal_to<>> byName;
    std::unordered_map<std::type_index, const ClassRecord*> byType;
    // Dynamic types that have no record of their own, with the record of
    // their nearest registered base (or none); emptied by every add.
    std::unordered_map<std::type_index, const ClassRecord*> nearest;
};

// How many bases a record has above it.
int depth(const ClassRecord& r) {
    int d = 0;
    for (const ClassRecord* b = r.base(); b; b = b->base()) ++d;
    return d;
}

Tables& tables() {
    static Tables t;
    return t;
}

}  // namespace

const ClassRecord& ClassRegistry::add(std::shared_ptr<const ClassRecord> record) {
    if (!record) throw std::logic_error("ClassRegistry::add: null record");
    Tables& t = tables();
    auto named = t.byName.find(record->name());
    if (named != t.byName.end()) {
        if (named->second == record) return *record;
        throw std::logic_error("class registered twice: " + record->name());
    }
    auto typed = t.byType.find(std::type_index(record->type()));
    if (typed != t.byType.end())
        throw std::logic_error("class " + record->name() + " has the C++ type of " + typed->second->name());
    t.byType.emplace(std::type_index(record->type()), record.get());
    t.nearest.clear();
    const ClassRecord& r = *record;
    t.byName.emplace(record->name(), std::move(record));
    return r;
}

const ClassRecord* ClassRegistry::find(std::string_view name) {
    Tables& t = tables();
    auto it = t.byName.find(name);
    return it == t.byName.end() ? nullptr : it->second.get();
}

std::vector<const ClassRecord*> ClassRegistry::all() {
    std::vector<const ClassRecord*> out;
    for (const auto& [name, record] : tables().byName) out.push_back(record.get());
    std::sort(out.begin(), out.end(), [](const ClassRecord* a, const ClassRecord* b) { return a->name() < b->name(); });
    return out;
}

const ClassRecord* ClassRegistry::find(const std::type_info& type) {
    Tables& t = tables();
    auto it = t.byType.find(std::type_index(type));
    return it == t.byType.end() ? nullptr : it->second;
}

const ClassRecord* ClassRegistry::of(const Object& object) { return find(typeid(object)); }

namespace {

// The record by-name access uses: the object's own class's, else that of
// its nearest registered base, so that a class derived from a registered one
// answers by name as that class.
const ClassRecord* nearestRecord(const Object& object) {
    const std::type_index type(typeid(object));
    Tables& t = tables();
    if (auto it = t.byType.find(type); it != t.byType.end()) return it->second;
    if (auto it = t.nearest.find(type); it != t.nearest.end()) return it->second;
    // A class without a record of its own answers as its nearest registered
    // base: the record that takes the object with the longest chain of bases
    // (a subclass of Region answers as a Region, a Region without a record
    // would answer as an Actor). Ties go to the name that sorts first, so
    // the answer does not depend on the table's order.
    const ClassRecord* best = nullptr;
    int bestDepth = -1;
    for (const auto& [name, record] : t.byName) {
        if (!record->isInstance(object)) continue;
        const int d = depth(*record);
        if (d > bestDepth || (d == bestDepth && record->name() < best->name())) {
            best = record.get();
            bestDepth = d;
        }
    }
    t.nearest.emplace(type, best);
    return best;
}

}  // namespace

std::unique_ptr<Object> ClassRegistry::create(std::string_view name, Args args) {
    const ClassRecord* r = find(name);
    return r ? r->create(args) : nullptr;
}

std::optional<Value> ClassRegistry::get(Object& object, std::string_view fieldName) {
    const ClassRecord* r = nearestRecord(object);
    return r ? r->get(object, fieldName) : std::nullopt;
}

bool ClassRegistry::set(Object& object, std::string_view fieldName, const Value& value) {
    const ClassRecord* r = nearestRecord(object);
    return r && r->set(object, fieldName, value);
}

std::optional<Value> ClassRegistry::invoke(Object& object, std::string_view methodName, Args args) {
    const ClassRecord* r = nearestRecord(object);
    return r ? r->invoke(object, methodName, args) : std::nullopt;
}

Value ClassRegistry::getField(Object& object, std::string_view fieldName) {
    std::optional<Value> v = get(object, fieldName);
    return v ? std::move(*v) : Value();
}

void ClassRegistry::setField(Object& object, std::string_view fieldName, const Value& value) {
    if (!set(object, fieldName, value)) throw TextError("Invalid field:" + std::string(fieldName));
}

}  // namespace velmora
