#pragma once
// ClassInfo<T>: a short builder for a class's by-name record.
//
//   const ClassRecord& Mover::record() {
//       static const ClassRecord& r = ClassInfo<Mover>("Mover")
//           .base<ActorScript>()                    // base members (registered first)
//           .constructor<Actor*>()                  // factory from Values
//           .field("_Speed", &Mover::_Speed, "Speed")
//           .method("moveLeft", &Mover::moveLeft)
//           .method("jump", &Mover::jump, {Value(10.0)})   // default of the last parameter
//           .registerClass();
//       return r;
//   }
//
// Field and argument types convert through ValueConvert. A call with fewer
// arguments than parameters gives the missing trailing ones their declared
// defaults (the list given to method(), aligned with the last parameters),
// else null converted to the parameter's type (0, false, "", nullptr).
// Extra arguments are ignored. A method returning void gives null.
#include <concepts>
#include <limits>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "utils/ClassRecord.h"
#include "utils/ClassRegistry.h"
#include "utils/Numbers.h"
#include "utils/TextError.h"
#include "utils/ValueConvert.h"

namespace velmora {

template <class T>
class ClassInfo {
    static_assert(std::is_base_of_v<Object, T>, "by-name classes derive from velmora::Object");

public:
    explicit ClassInfo(std::string name)
        : record_(std::make_shared<ClassRecord>(std::move(name), typeid(T),
                                                [](const Object& o) { return dynamic_cast<const T*>(&o) != nullptr; })) {
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            record_->factory_ = [](Args) -> std::unique_ptr<Object> { return std::make_unique<T>(); };
    }

    // Inherits the members of a registered base class.
    template <class B>
    ClassInfo& base() {
        static_assert(std::is_base_of_v<B, T>);
        const ClassRecord* b = ClassRegistry::find<B>();
        if (!b) throw std::logic_error("base class of " + record_->name() + " is not registered");
        record_->inherit(*b);
        return *this;
    }
    ClassInfo& base(const ClassRecord& b) {
        record_->inherit(b);
        return *this;
    }

    // Construction by name from Values converted to A...
    template <class... A>
    ClassInfo& constructor() {
        record_->factory_ = [name = record_->name()](Args args) -> std::unique_ptr<Object> {
            return construct<A...>(args, std::index_sequence_for<A...>(), name);
        };
        return *this;
    }
    ClassInfo& factory(ClassRecord::Factory f) {
        record_->factory_ = std::move(f);
        return *this;
    }
    ClassInfo& noFactory() {
        record_->factory_ = nullptr;
        return *this;
    }

    // A data member read and written by name.
    template <class M, class C>
    ClassInfo& field(std::string name, M C::*member, std::string displayName = {}) {
        static_assert(std::is_base_of_v<C, T>);
        using Conv = ValueConvert<std::remove_cv_t<M>>;
        ClassRecord::Field f;
        f.name = std::move(name);
        f.displayName = std::move(displayName);
        f.get = [member](Object& o) -> Value { return Conv::to(static_cast<C&>(static_cast<T&>(o)).*member); };
        f.number = numberKind<std::remove_cv_t<M>>();
        if constexpr (!std::is_const_v<M>)
            f.set = [member, name = f.name](Object& o, const Value& v) {
                static_cast<C&>(static_cast<T&>(o)).*member = convert<std::remove_cv_t<M>>(v, name);
            };
        record_->addField(std::move(f));
        return *this;
    }

    // A field made of a getter and an optional setter (nullptr: read-only).
    template <class Get, class Set = std::nullptr_t>
    ClassInfo& property(std::string name, Get getter, Set setter = nullptr, std::string displayName = {}) {
        ClassRecord::Field f;
        f.name = std::move(name);
        f.displayName = std::move(displayName);
        f.get = [getter](Object& o) -> Value {
            auto&& v = std::invoke(getter, static_cast<T&>(o));
            return ValueConvert<std::remove_cvref_t<decltype(v)>>::to(v);
        };
        if constexpr (!std::is_same_v<Set, std::nullptr_t>) {
            f.set = [setter, name = f.name](Object& o, const Value& v) { setMember(static_cast<T&>(o), setter, v, name); };
            if constexpr (std::is_member_function_pointer_v<Set>)
                f.number = numberKind<std::remove_cvref_t<typename SetterArg<Set>::type>>();
        }
        record_->addField(std::move(f));
        return *this;
    }

    // A member function called by name.
    template <class R, class C, class... A>
    ClassInfo& method(std::string name, R (C::*fn)(A...), std::vector<Value> defaults = {}) {
        return addMethod<R, C, A...>(std::move(name), fn, std::move(defaults));
    }
    template <class R, class C, class... A>
    ClassInfo& method(std::string name, R (C::*fn)(A...) const, std::vector<Value> defaults = {}) {
        return addMethod<R, C, A...>(std::move(name), fn, std::move(defaults));
    }
    // A method written against the argument list directly.
    ClassInfo& rawMethod(std::string name, std::function<Value(T&, Args)> fn, std::size_t arity = 0) {
        ClassRecord::Method m;
        m.name = std::move(name);
        m.arity = arity;
        m.invoke = [fn = std::move(fn)](Object& o, Args args) { return fn(static_cast<T&>(o), args); };
        record_->addMethod(std::move(m));
        return *this;
    }

    // The finished record, not registered.
    std::shared_ptr<const ClassRecord> build() { return record_; }
    // Registers the record and returns it (it lives for the whole process).
    const ClassRecord& registerClass() { return ClassRegistry::add(record_); }

private:
    // The by-name entry of the engine's rule for numbers (utils/Numbers.h): a
    // value handed to a number parameter or field, as an Int, a Float or
    // text, is read as the number it stands for and refused with a text
    // error naming the member when it is no number (NaN, infinite, text
    // spelling none, a list...) or beyond what the parameter's type holds
    // (an Int's range, both bounds valid; -1 for an unsigned; a float's
    // largest), before anything is called or written. A valid one is taken
    // exactly, a 64-bit field's whole range included.
    // The game's behaviour classes keep their attributes as the game writes
    // them (a NaN attribute is the game's own data, no number the engine
    // places, times or moves by): only the engine's classes are checked.
    template <class X>
    static std::optional<ClassRecord::NumberKind> numberKind() {
        if constexpr (std::is_arithmetic_v<X> && !std::is_same_v<X, bool>) {
            return ClassRecord::NumberKind{&numbers::fitsIn<X>, static_cast<double>(std::numeric_limits<X>::lowest()),
                                           static_cast<double>(std::numeric_limits<X>::max()), std::is_integral_v<X>};
        } else {
            return std::nullopt;
        }
    }

    static bool engineClass() {
        static const bool engine = std::string_view(typeid(T).name()).starts_with("N7velmora");
        return engine;
    }
    template <class X>
    static X convert(const Value& v, const std::string& member) {
        if constexpr (std::is_arithmetic_v<X> && !std::is_same_v<X, bool>) {
            if (engineClass()) return numbers::numberFrom<X>(v, member);
        }
        return ValueConvert<X>::from(v);
    }

    static const Value& argAt(Args args, const std::vector<Value>* defaults, std::size_t i, std::size_t arity) {
        static const Value null;
        if (i < args.size()) return args[i];
        if (defaults && !defaults->empty()) {
            std::size_t first = arity >= defaults->size() ? arity - defaults->size() : 0;
            if (i >= first && i - first < defaults->size()) return (*defaults)[i - first];
        }
        return null;
    }

    template <class... A, std::size_t... I>
    static std::unique_ptr<Object> construct([[maybe_unused]] Args args, std::index_sequence<I...>,
                                             [[maybe_unused]] const std::string& name) {
        [[maybe_unused]] std::tuple<std::remove_cvref_t<A>...> converted{
            convert<std::remove_cvref_t<A>>(argAt(args, nullptr, I, sizeof...(A)), "new " + name)...};
        return std::make_unique<T>(std::get<I>(std::move(converted))...);
    }

    // A setter is a member function taking the new value, or a callable
    // taking (T&, const Value&).
    template <class Set>
    static void setMember(T& self, Set setter, const Value& v, const std::string& name) {
        if constexpr (std::is_member_function_pointer_v<Set>) {
            using Arg = typename SetterArg<Set>::type;
            (self.*setter)(convert<std::remove_cvref_t<Arg>>(v, name));
        } else {
            setter(self, v);
        }
    }
    template <class S>
    struct SetterArg;
    template <class R, class C, class A>
    struct SetterArg<R (C::*)(A)> {
        using type = A;
    };

    template <class R, class C, class... A, class Fn>
    ClassInfo& addMethod(std::string name, Fn fn, std::vector<Value> defaults) {
        static_assert(std::is_base_of_v<C, T>);
        static_assert(((!std::is_lvalue_reference_v<A> || std::is_const_v<std::remove_reference_t<A>>) && ...),
                      "pass objects to by-name methods as pointers or Ref<T>");
        ClassRecord::Method m;
        m.name = std::move(name);
        m.arity = sizeof...(A);
        m.parameters = {numberKind<std::remove_cvref_t<A>>()...};
        m.invoke = [fn, defaults = std::move(defaults), name = m.name](Object& o, Args args) -> Value {
            return call<R, C, A...>(static_cast<C&>(static_cast<T&>(o)), fn, args, defaults,
                                    std::index_sequence_for<A...>(), name);
        };
        record_->addMethod(std::move(m));
        return *this;
    }

    template <class R, class C, class... A, class Fn, std::size_t... I>
    static Value call(C& self, Fn fn, [[maybe_unused]] Args args, [[maybe_unused]] const std::vector<Value>& defaults,
                      std::index_sequence<I...>, [[maybe_unused]] const std::string& name) {
        [[maybe_unused]] constexpr std::size_t arity = sizeof...(A);
        // Every argument is converted (and checked) before the call.
        [[maybe_unused]] std::tuple<std::remove_cvref_t<A>...> converted{
            convert<std::remove_cvref_t<A>>(argAt(args, &defaults, I, arity), name)...};
        if constexpr (std::is_void_v<R>) {
            (self.*fn)(std::get<I>(std::move(converted))...);
            return Value();
        } else {
            return ValueConvert<std::remove_cvref_t<R>>::to((self.*fn)(std::get<I>(std::move(converted))...));
        }
    }

    std::shared_ptr<ClassRecord> record_;
};

}  // namespace velmora
