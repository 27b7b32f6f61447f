#pragma once
// ClassRegistry: the records of every class reachable by name (behaviour
// classes, engine classes offered to scripts). Classes are found by name or
// by their C++ type, and objects by their dynamic type.
//
// Registration is explicit (ClassInfo<T>(...).registerClass()), usually from
// a function-local static, so that it does not depend on static
// initialisation order or on the linker keeping an object file. The registry
// describes code, not game state: a game reload keeps it.
#include <memory>
#include <optional>
#include <string_view>
#include <typeindex>
#include <vector>

#include "utils/ClassRecord.h"

namespace velmora {

class ClassRegistry {
public:
    // Adds a record. The same record again is accepted; another record under
    // a name or type already taken raises std::logic_error (a programming error).
    static const ClassRecord& add(std::shared_ptr<const ClassRecord> record);

    static const ClassRecord* find(std::string_view name);
    // Every record registered so far, by name (for walks over all classes).
    static std::vector<const ClassRecord*> all();
    static const ClassRecord* find(const std::type_info& type);
    template <class T>
    static const ClassRecord* find() {
        return find(typeid(T));
    }
    // The record of the object's dynamic type, or nullptr.
    static const ClassRecord* of(const Object& object);

    // A new instance of the named class; nullptr when the class is unknown
    // or has no factory.
    static std::unique_ptr<Object> create(std::string_view name, Args args = {});

    // By-name access on any object (nullopt / false when its class is not
    // registered or has no such member; see ClassRecord).
    static std::optional<Value> get(Object& object, std::string_view fieldName);
    static bool set(Object& object, std::string_view fieldName, const Value& value);
    static std::optional<Value> invoke(Object& object, std::string_view methodName, Args args = {});
    // Script conventions: missing field reads null; writing one raises "Invalid field:" + name.
    static Value getField(Object& object, std::string_view fieldName);
    static void setField(Object& object, std::string_view fieldName, const Value& value);
};

}  // namespace velmora
