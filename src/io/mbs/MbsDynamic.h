#pragma once
// One value read from a dynamic field or a dynamic list: null, a boolean, an
// integer, a float, a string, a list or a record. Lists and records are not
// read until asked for: the value holds their type and address, and as<T>()
// or the list accessors give views pointed at them (values, not heap objects).
#include <memory>
#include <string>

#include "io/mbs/ComposedType.h"
#include "io/mbs/MbsBoolList.h"
#include "io/mbs/MbsDynamicList.h"
#include "io/mbs/MbsFloatList.h"
#include "io/mbs/MbsIntList.h"
#include "io/mbs/MbsList.h"
#include "io/mbs/MbsReader.h"
#include "io/mbs/MbsStringList.h"
#include "io/mbs/MbsTypes.h"

namespace velmora {

class MbsDynamic {
public:
    enum class Kind : unsigned char { Null, Bool, Int, Float, String, List, Record };

    MbsDynamic() = default;
    static MbsDynamic ofBool(bool v);
    static MbsDynamic ofInt(int v);
    static MbsDynamic ofFloat(double v);
    static MbsDynamic ofString(const std::string* v);
    static MbsDynamic ofList(MbsReader* store, const MbsType* elementType, int listAddress, int at);
    static MbsDynamic ofRecord(MbsReader* store, const MbsType* recordType, int recordAddress, int at);
    // The file and address a value read from a file came from, for the
    // error when it is not the kind that was expected.
    MbsDynamic& readFrom(const MbsReader* file, int at);

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }
    bool isBool() const { return kind_ == Kind::Bool; }
    bool isInt() const { return kind_ == Kind::Int; }
    bool isFloat() const { return kind_ == Kind::Float; }
    bool isString() const { return kind_ == Kind::String; }
    bool isList() const { return kind_ == Kind::List; }
    bool isRecord() const { return kind_ == Kind::Record; }

    // The held value; an MbsError when the value is of another kind.
    bool asBool() const;
    int asInt() const;
    double asFloat() const;
    const std::string& asString() const;

    // A record: its type; a list: its element type; a primitive: its type; null: none.
    const MbsType* type() const { return type_; }
    // A record's or a list block's address.
    int address() const { return address_; }
    // Where the dynamic value itself lies in the file (for messages).
    int at() const { return at_; }
    MbsReader* store() const { return store_; }

    // A record of type T or of a type derived from it.
    template <class T>
    bool is() const {
        return kind_ == Kind::Record && static_cast<const ComposedType*>(type_)->isA(T::mbsType());
    }
    // A view of T pointed at the record; an MbsError when the value is no such record.
    template <class T>
    T as() const {
        if (!is<T>()) failKind(T::mbsType() ? T::mbsType()->getName() : "record");
        T view(store_);
        view.setAddress(address_);
        return view;
    }
    // A new view of the record's own type (the type's instantiator).
    std::unique_ptr<MbsObject> createView() const;
    // The pool's view when the value was read with a pool; else null.
    MbsObject* view() const { return pooled_; }
    void setPooledView(MbsObject* v) { pooled_ = v; }

    // Lists by element type.
    bool isDynamicList() const { return isList() && type_ == &MbsTypes::DYNAMIC; }
    bool isRecordList() const { return isList() && type_->isComposed(); }
    MbsDynamicList asDynamicList() const { return listView<MbsDynamicList>(&MbsTypes::DYNAMIC); }
    MbsIntList asIntList() const { return listView<MbsIntList>(&MbsTypes::INTEGER); }
    MbsFloatList asFloatList() const { return listView<MbsFloatList>(&MbsTypes::FLOAT); }
    MbsBoolList asBoolList() const { return listView<MbsBoolList>(&MbsTypes::BOOLEAN); }
    MbsStringList asStringList() const { return listView<MbsStringList>(&MbsTypes::STRING); }
    template <class T>
    MbsList<T> asList() const {
        if (!isRecordList() || !static_cast<const ComposedType*>(type_)->isA(T::mbsType()))
            failKind("list of " + T::mbsType()->getName());
        MbsList<T> list(store_);
        list.setAddress(address_);
        return list;
    }

    // "null", "true", "12", "MbsScene@40", "list<integer>@88": for messages and tests.
    std::string describe() const;

private:
    template <class L>
    L listView(const MbsType* element) const {
        if (!isList() || type_ != element) failKind("list of " + element->getName());
        L list(store_);
        list.setAddress(address_);
        return list;
    }
    [[noreturn]] void failKind(const std::string& wanted) const;

    Kind kind_ = Kind::Null;
    union {
        bool b;
        int i;
        double f;
        const std::string* s;
    } v_{};
    const MbsType* type_ = nullptr;
    MbsReader* store_ = nullptr;
    const MbsReader* file_ = nullptr;  // scalars and null: only for errors
    MbsObject* pooled_ = nullptr;
    int address_ = 0;
    int at_ = MbsError::NO_ADDRESS;
};

}  // namespace velmora
