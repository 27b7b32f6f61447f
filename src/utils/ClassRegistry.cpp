#include "utils/ClassRegistry.h"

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
};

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
    const ClassRecord& r = *record;
    t.byName.emplace(record->name(), std::move(record));
    return r;
}

const ClassRecord* ClassRegistry::find(std::string_view name) {
    Tables& t = tables();
    auto it = t.byName.find(name);
    return it == t.byName.end() ? nullptr : it->second.get();
}

const ClassRecord* ClassRegistry::find(const std::type_info& type) {
    Tables& t = tables();
    auto it = t.byType.find(std::type_index(type));
    return it == t.byType.end() ? nullptr : it->second;
}

const ClassRecord* ClassRegistry::of(const Object& object) { return find(typeid(object)); }

std::unique_ptr<Object> ClassRegistry::create(std::string_view name, Args args) {
    const ClassRecord* r = find(name);
    return r ? r->create(args) : nullptr;
}

std::optional<Value> ClassRegistry::get(Object& object, std::string_view fieldName) {
    const ClassRecord* r = of(object);
    return r ? r->get(object, fieldName) : std::nullopt;
}

bool ClassRegistry::set(Object& object, std::string_view fieldName, const Value& value) {
    const ClassRecord* r = of(object);
    return r && r->set(object, fieldName, value);
}

std::optional<Value> ClassRegistry::invoke(Object& object, std::string_view methodName, Args args) {
    const ClassRecord* r = of(object);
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
