#pragma once
// ClassRecord: what by-name access knows of one class: its name, its factory,
// its fields (typed get and set by name, with an optional display name such
// as "Speed" for the field "_Speed") and its methods (invoked by name with a
// list of Values). A subclass's record holds its base's members too, and its
// own members of the same name replace the base's.
//
// Records are built with ClassInfo<T> (utils/ClassInfo.h) and registered in
// ClassRegistry; they live for the whole process.
//
// By-name results tell "no such member" (std::nullopt / false) apart from a
// null result. The script conventions on top: getField reads a missing field
// as null, setField raises the text error "Invalid field:" + the name.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "utils/Object.h"
#include "utils/Value.h"

namespace velmora {

class ClassRecord {
public:
    // What a number field or parameter takes: its C++ type's range (the
    // numbers of utils/Numbers.h's fitsIn) and whether it keeps whole
    // numbers only. Callers and tests read it to know what must be taken.
    struct NumberKind {
        bool (*fits)(double) = nullptr;
        double lowest = 0, highest = 0;
        bool whole = false;
    };
    struct Field {
        std::string name;
        std::string displayName;  // may be empty
        std::function<Value(Object&)> get;
        std::function<void(Object&, const Value&)> set;  // empty for a read-only field
        std::optional<NumberKind> number;                 // a number field's kind (a data member or a setter's)
    };
    struct Method {
        std::string name;
        std::size_t arity = 0;  // declared parameters (missing trailing ones get defaults)
        std::function<Value(Object&, Args)> invoke;
        // Each declared parameter's number kind (none: not a number, or a
        // method written against the argument list).
        std::vector<std::optional<NumberKind>> parameters;
    };
    using Factory = std::function<std::unique_ptr<Object>(Args)>;
    using InstanceTest = std::function<bool(const Object&)>;

    ClassRecord(std::string name, const std::type_info& type, InstanceTest isInstance);

    const std::string& name() const noexcept { return name_; }
    const std::type_info& type() const noexcept { return *type_; }
    const ClassRecord* base() const noexcept { return base_; }
    // This class or a subclass of the other.
    bool isA(const ClassRecord& other) const noexcept;
    // Whether the object is of this class (or a subclass).
    bool isInstance(const Object& object) const { return isInstance_(object); }

    bool canCreate() const noexcept { return static_cast<bool>(factory_); }
    // A new instance built from the arguments; nullptr without a factory.
    std::unique_ptr<Object> create(Args args = {}) const;

    const Field* field(std::string_view name) const;
    const Field* fieldByDisplayName(std::string_view displayName) const;
    const Method* method(std::string_view name) const;
    // Every field and method, base members first, in declaration order.
    const std::vector<const Field*>& fields() const noexcept { return fieldList_; }
    const std::vector<const Method*>& methods() const noexcept { return methodList_; }

    // Display name <-> field name; empty when there is none.
    std::string_view displayNameOf(std::string_view fieldName) const;
    std::string_view fieldNameOf(std::string_view displayName) const;

    // By-name access on an object of this class. nullopt / false: the class
    // has no such member, or the object is not of this class.
    std::optional<Value> get(Object& object, std::string_view fieldName) const;
    bool set(Object& object, std::string_view fieldName, const Value& value) const;
    std::optional<Value> getByDisplayName(Object& object, std::string_view displayName) const;
    bool setByDisplayName(Object& object, std::string_view displayName, const Value& value) const;
    std::optional<Value> invoke(Object& object, std::string_view methodName, Args args = {}) const;
    // A field's value, or a method as a function value bound (weakly) to the
    // object; nullopt when there is neither.
    std::optional<Value> getMember(Object& object, std::string_view name) const;

    // Script conventions: a missing field reads as null; writing one (or a
    // read-only one) raises the text error "Invalid field:" + the name.
    Value getField(Object& object, std::string_view fieldName) const;
    void setField(Object& object, std::string_view fieldName, const Value& value) const;

private:
    template <class T>
    friend class ClassInfo;

    void inherit(const ClassRecord& base);
    void addField(Field field);
    void addMethod(Method method);

    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>()(s); }
    };
    template <class V>
    using NameMap = std::unordered_map<std::string, V, Hash, std::equal_to<>>;

    std::string name_;
    const std::type_info* type_;
    InstanceTest isInstance_;
    const ClassRecord* base_ = nullptr;
    Factory factory_;
    // Members are shared with subclasses' records (stable addresses).
    std::vector<std::shared_ptr<const Field>> ownFields_;
    std::vector<std::shared_ptr<const Method>> ownMethods_;
    std::vector<const Field*> fieldList_;
    std::vector<const Method*> methodList_;
    NameMap<const Field*> fields_;
    NameMap<const Field*> fieldsByDisplayName_;
    NameMap<const Method*> methods_;
};

}  // namespace velmora
