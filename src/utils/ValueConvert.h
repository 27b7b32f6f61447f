#pragma once
// ValueConvert<T>: the conversions between script Values and C++ types that
// by-name access uses for fields, method arguments and results.
//   from(Value) -> T: the script's conversions (a missing number reads as 0,
//     a missing text as "", an object of another class as nullptr);
//   to(T) -> Value.
// Supported: Value, bool, int (and other integers), double, float,
// std::string, enums, ListPtr, MapPtr, FunctionPtr, ObjectRef, ValueList,
// pointers to Object classes (weak in the Value) and Ref<T>.
#include <cmath>
#include <concepts>
#include <limits>
#include <string>
#include <type_traits>

#include "utils/Object.h"
#include "utils/Value.h"

namespace velmora {

template <class T>
struct ValueConvert;  // no conversion for this type: add a specialisation

template <>
struct ValueConvert<Value> {
    static Value from(const Value& v) { return v; }
    static Value to(const Value& v) { return v; }
};

template <>
struct ValueConvert<bool> {
    static bool from(const Value& v) { return v.toBool(); }
    static Value to(bool b) { return Value(b); }
};

template <std::integral T>
    requires(!std::same_as<T, bool>)
struct ValueConvert<T> {
    // An Int as it stands (narrower types keep its low bits, as a cast
    // does); any other number truncated and clamped into T's own range, so
    // that a 64-bit field takes more than an Int holds and no conversion
    // leaves the type (the engine's classes refuse such values before:
    // utils/Numbers.h).
    static T from(const Value& v) {
        if (v.isInt()) return static_cast<T>(v.toInt());
        const double d = std::trunc(v.toFloat());
        if (std::isnan(d)) return 0;
        constexpr double lowest = static_cast<double>(std::numeric_limits<T>::min());
        constexpr double above = 2.0 * static_cast<double>(std::numeric_limits<T>::max() / 2 + 1);
        if (d < lowest) return std::numeric_limits<T>::min();
        if (d >= above) return std::numeric_limits<T>::max();
        return static_cast<T>(d);
    }
    static Value to(T i) { return Value(i); }
};

template <std::floating_point T>
struct ValueConvert<T> {
    static T from(const Value& v) { return static_cast<T>(v.toFloat()); }
    static Value to(T d) { return Value(static_cast<double>(d)); }
};

template <class E>
    requires std::is_enum_v<E>
struct ValueConvert<E> {
    static E from(const Value& v) { return static_cast<E>(v.toInt()); }
    static Value to(E e) { return Value(static_cast<int>(e)); }
};

template <>
struct ValueConvert<std::string> {
    // Null reads as "" (a missing text); other kinds give their text form.
    static std::string from(const Value& v) { return v.isNull() ? std::string() : v.toString(); }
    static Value to(const std::string& s) { return Value(s); }
};

template <>
struct ValueConvert<ListPtr> {
    static ListPtr from(const Value& v) { return v.asList(); }
    static Value to(const ListPtr& l) { return Value(l); }
};

template <>
struct ValueConvert<MapPtr> {
    static MapPtr from(const Value& v) { return v.asMap(); }
    static Value to(const MapPtr& m) { return Value(m); }
};

template <>
struct ValueConvert<FunctionPtr> {
    static FunctionPtr from(const Value& v) { return v.asFunction(); }
    static Value to(const FunctionPtr& f) { return Value(f); }
};

template <>
struct ValueConvert<ObjectRef> {
    static ObjectRef from(const Value& v) { return v.asObjectRef(); }
    static Value to(const ObjectRef& r) { return Value(r); }
};

// A list argument by value: a copy of the list's elements (empty for null).
template <>
struct ValueConvert<ValueList> {
    static ValueList from(const Value& v) { return v.asList() ? *v.asList() : ValueList(); }
    static Value to(const ValueList& l) { return Value::list(l); }
};

template <class T>
    requires std::derived_from<T, Object>
struct ValueConvert<T*> {
    static T* from(const Value& v) { return v.objectAs<T>(); }
    static Value to(T* p) { return Value::object(p); }
};

template <class T>
    requires std::derived_from<T, Object>
struct ValueConvert<Ref<T>> {
    static Ref<T> from(const Value& v) { return Ref<T>(v.objectAs<T>()); }
    static Value to(const Ref<T>& r) { return r ? Value(r.untyped()) : Value(); }
};

}  // namespace velmora
