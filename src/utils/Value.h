#pragma once
// Value: the dynamic value of the game's scripts, attributes and save data.
//
// Kinds: null, Bool, Int (32-bit), Float (double), String, List, Map, object
// reference and function. Scalars live inside the value (no allocation).
// Lists and maps are shared by reference: copying a Value copies the pointer;
// deepCopy() makes an independent copy (save data). Maps keep insertion
// order, so walks are deterministic.
//
// Dynamic equality (operator==): Int 1 equals Float 1.0; strings compare by
// content; lists, maps, objects and functions by identity. A number read from
// null (a missing value) is 0.
//
// Object references are weak (see utils/Object.h): when the object is gone,
// the value reads as null (type() is Null) and compares equal to null.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <span>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "platform/utils/LargeBlockAllocator.h"
#include "platform/utils/EntryHoles.h"
#include "platform/utils/PositionIndex.h"
#include "utils/Object.h"

namespace velmora {

class Value;
class ValueMap;

using ValueList = std::vector<Value>;
using ListPtr = std::shared_ptr<ValueList>;
using MapPtr = std::shared_ptr<ValueMap>;
// Arguments of a script function: a view of Values (a list, an array on the stack...).
using Args = std::span<const Value>;
using NativeFunction = std::function<Value(Args)>;
// A script function. Its identity (the pointer) is what listener lists compare.
using FunctionPtr = std::shared_ptr<const NativeFunction>;

class Value {
public:
    enum class Type : std::uint8_t { Null, Bool, Int, Float, String, List, Map, Object, Function };

    Value() noexcept = default;
    Value(std::nullptr_t) noexcept {}
    Value(bool b) noexcept : v_(b) {}
    Value(int i) noexcept : v_(static_cast<std::int32_t>(i)) {}
    // Other integer types wrap to 32 bits, as the scripts' Int does.
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, int>)
    Value(T i) noexcept : v_(static_cast<std::int32_t>(i)) {}
    Value(double d) noexcept : v_(d) {}
    Value(float f) noexcept : v_(static_cast<double>(f)) {}
    Value(const char* s) : v_(std::string(s ? s : "")) {}
    Value(std::string s) noexcept : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    // A null pointer of the kinds below gives a null Value.
    Value(ListPtr list) noexcept;
    Value(MapPtr map) noexcept;
    Value(ObjectRef object) noexcept;
    Value(FunctionPtr function) noexcept;

    // A weak reference to the object (null for nullptr).
    static Value object(Object* object);
    static Value object(Object& object) { return Value(object.ref()); }
    // A new list or map (shared by reference from then on).
    static Value list(std::initializer_list<Value> items = {});
    static Value list(ValueList items);
    static Value map();
    static Value map(ValueMap entries);
    static Value function(NativeFunction function);

    Type type() const noexcept;
    bool isNull() const noexcept { return type() == Type::Null; }
    bool isBool() const noexcept { return v_.index() == 1; }
    bool isInt() const noexcept { return v_.index() == 2; }
    bool isFloat() const noexcept { return v_.index() == 3; }
    bool isNumber() const noexcept { return isInt() || isFloat(); }
    bool isString() const noexcept { return v_.index() == 4; }
    bool isList() const noexcept { return v_.index() == 5; }
    bool isMap() const noexcept { return v_.index() == 6; }
    bool isObject() const noexcept { return type() == Type::Object; }
    bool isFunction() const noexcept { return v_.index() == 8; }

    // Conversions of the scripts:
    // toBool: null false, Bool itself, numbers non-zero, String exactly "true",
    //   a live object, list, map or function true.
    // toInt: null 0, Bool 0/1, Float truncated toward zero (NaN 0, clamped to
    //   the Int range), String the number it spells (else 0), others 0.
    // toFloat: as toInt without truncation.
    // toString: the text form: "null", "true", 12, 1.5 (shortest form that
    //   reads back; whole Floats without ".0"), "NaN", "Infinity", lists
    //   "[a,b]", maps "{k => v, k2 => v2}", functions "<function>".
    bool toBool() const noexcept;
    std::int32_t toInt() const noexcept;
    double toFloat() const noexcept;
    // The number a value stands for, where it is handed as a number: an
    // Int or Float itself, a Bool 0 or 1, null 0 (a missing number), a
    // String the number its whole text spells ("nan" and "inf" spell NaN
    // and infinity); nullopt for text that spells none, lists, maps,
    // objects and functions (toFloat reads those as 0).
    std::optional<double> number() const noexcept;
    std::string toString() const;

    // Direct access without conversion: an empty string or pointer when the
    // value is of another kind.
    const std::string& asString() const noexcept;
    const ListPtr& asList() const noexcept;
    const MapPtr& asMap() const noexcept;
    const FunctionPtr& asFunction() const noexcept;
    ObjectRef asObjectRef() const noexcept;
    Object* asObject() const noexcept;
    template <class T>
    T* objectAs() const noexcept {
        return dynamic_cast<T*>(asObject());
    }

    // Calls the function; a value that is not a function raises the text
    // error "Null Function Pointer".
    Value call(Args args = {}) const;
    Value call(std::initializer_list<Value> args) const { return call(Args(args.begin(), args.size())); }

    // An independent copy: lists and maps are copied all the way down (shared
    // sub-lists stay shared inside the copy, cycles are kept); strings are
    // copied; objects and functions are the same references.
    Value deepCopy() const;

    friend bool operator==(const Value& a, const Value& b) noexcept;
    std::size_t hash() const noexcept;

    // Text form of a Float.
    static std::string formatFloat(double d);

private:
    using Storage = std::variant<std::monostate, bool, std::int32_t, double, std::string, ListPtr, MapPtr, ObjectRef,
                                 FunctionPtr>;
    Storage v_;

    void appendText(std::string& out, int depth) const;
};

struct ValueHash {
    std::size_t operator()(const Value& v) const noexcept { return v.hash(); }
};

// An insertion-ordered map of Values to Values. Setting an existing key keeps
// its place; removing a key keeps the order of the others. Keys compare by
// dynamic equality. Small maps are searched linearly; larger ones keep a hash
// index of entry positions (platform::PositionIndex: no copy of the keys, no
// allocation per key), so that filling a map of a million keys costs a
// million times one, whatever the keys. A larger map removes a key by leaving
// a hole in its place, closed up with the others once the holes are as many
// as the entries: removing keys one by one costs the same at any size. Do not
// add or remove keys while walking with iterators (walk a copy of keys()
// instead).
class ValueMap {
public:
    using Entry = std::pair<Value, Value>;
    // A map of many keys takes a block of its own (see LargeBlockAllocator).
    using Entries = std::vector<Entry, platform::LargeBlockAllocator<Entry>>;

    // Walks the entries in order, past the holes of removed ones.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Entry;
        using difference_type = std::ptrdiff_t;
        using pointer = const Entry*;
        using reference = const Entry&;

        const_iterator() = default;
        reference operator*() const { return map_->entries_[position_]; }
        pointer operator->() const { return &map_->entries_[position_]; }
        const_iterator& operator++() {
            position_ = map_->liveFrom(position_ + 1);
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) noexcept {
            return a.position_ == b.position_;
        }

    private:
        friend class ValueMap;
        const_iterator(const ValueMap* map, std::size_t position) : map_(map), position_(position) {}
        const ValueMap* map_ = nullptr;
        std::size_t position_ = 0;
    };

    ValueMap() = default;
    ValueMap(std::initializer_list<Entry> entries);
    ValueMap(const ValueMap& other) = default;
    ValueMap& operator=(const ValueMap& other) = default;
    ValueMap(ValueMap&& other) noexcept;
    ValueMap& operator=(ValueMap&& other) noexcept;

    std::size_t size() const noexcept { return entries_.size() - holes_.count(); }
    bool empty() const noexcept { return size() == 0; }

    const Value* find(const Value& key) const;
    Value* find(const Value& key);
    // The stored value, or null when the key is missing.
    Value get(const Value& key) const;
    void set(const Value& key, Value value);
    // set() for each entry in turn (a key given twice ends with its last
    // value), the new keys indexed all at once: loading many fields costs a
    // walk through the map, not a cache miss per key. A batch with spare
    // room for the map's entries becomes the map's storage.
    void setEach(Entries entries);
    // Makes room for n entries in all (before adding many at once).
    void reserve(std::size_t n);
    bool exists(const Value& key) const { return find(key) != nullptr; }
    // Removes the key; whether it was there.
    bool remove(const Value& key);
    void clear();

    // The i-th entry in order (walks past the holes while the map has some).
    const Entry& entryAt(std::size_t i) const;
    const_iterator begin() const noexcept { return {this, holes_.first()}; }
    const_iterator end() const noexcept { return {this, entries_.size()}; }
    ValueList keys() const;
    ValueList values() const;

    // The hash index, for its statistics.
    const platform::PositionIndex& positionIndex() const noexcept { return index_; }

private:
    std::ptrdiff_t indexOf(const Value& key) const;
    // Indexes every entry anew (maps large enough for an index), merging the
    // keys given twice: the last value, in the first place.
    void reindex();
    // The first position from p on that holds an entry (or the end).
    std::size_t liveFrom(std::size_t p) const noexcept { return holes_.liveFrom(p, entries_.size()); }

    Entries entries_;                // in order, with the holes of removed entries
    platform::EntryHoles holes_;     // of removed entries
    platform::PositionIndex index_;  // inactive below a few entries (which have no holes)
};

}  // namespace velmora
