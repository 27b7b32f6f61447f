/*
 * Builds tagged values and checks the tag on access. The factory sets the kind, which decides the
 * live union member; lists and records use the address instead of the union. A mismatch goes to
 * failKind, which reports it with the best location known.
 */
#include "io/mbs/MbsDynamic.h"

namespace velmora {

MbsDynamic MbsDynamic::ofBool(bool v) {
    MbsDynamic d;
    d.kind_ = Kind::Bool;
    d.type_ = &MbsTypes::BOOLEAN;
    d.v_.b = v;
    return d;
}

MbsDynamic MbsDynamic::ofInt(int v) {
    MbsDynamic d;
    d.kind_ = Kind::Int;
    d.type_ = &MbsTypes::INTEGER;
    d.v_.i = v;
    return d;
}

MbsDynamic MbsDynamic::ofFloat(double v) {
    MbsDynamic d;
    d.kind_ = Kind::Float;
    d.type_ = &MbsTypes::FLOAT;
    d.v_.f = v;
    return d;
}

// Keeps the pointer without copying the text, so the string must outlive the value.
MbsDynamic MbsDynamic::ofString(const std::string* v) {
    MbsDynamic d;
    d.kind_ = Kind::String;
    d.type_ = &MbsTypes::STRING;
    d.v_.s = v;
    return d;
}

// The type slot holds the element type, not a list type; describe and the typed list accessors
// rely on this.
MbsDynamic MbsDynamic::ofList(MbsReader* store, const MbsType* elementType, int listAddress, int at) {
    MbsDynamic d;
    d.kind_ = Kind::List;
    d.type_ = elementType;
    d.store_ = store;
    d.address_ = listAddress;
    d.at_ = at;
    return d;
}

MbsDynamic MbsDynamic::ofRecord(MbsReader* store, const MbsType* recordType, int recordAddress, int at) {
    MbsDynamic d;
    d.kind_ = Kind::Record;
    d.type_ = recordType;
    d.store_ = store;
    d.address_ = recordAddress;
    d.at_ = at;
    return d;
}

// Returns the value itself so that it can be chained onto a factory call. Lists and records don't
// need it, as their store already names the file.
MbsDynamic& MbsDynamic::readFrom(const MbsReader* file, int at) {
    file_ = file;
    at_ = at;
    return *this;
}

bool MbsDynamic::asBool() const {
    if (kind_ != Kind::Bool) failKind("boolean");
    return v_.b;
}

int MbsDynamic::asInt() const {
    if (kind_ != Kind::Int) failKind("integer");
    return v_.i;
}

double MbsDynamic::asFloat() const {
    if (kind_ != Kind::Float) failKind("float");
    return v_.f;
}

const std::string& MbsDynamic::asString() const {
    if (kind_ != Kind::String) failKind("string");
    return *v_.s;
}

// The caller owns this view, in contrast to the pooled one that view() returns.
std::unique_ptr<MbsObject> MbsDynamic::createView() const {
    if (kind_ != Kind::Record) failKind("record");
    std::unique_ptr<MbsObject> v = type_->createInstance(store_);
    v->setAddress(address_);
    return v;
}

// Strings are quoted, so the text 12 shows as "12" with quotes and the integer without. Floats get
// six decimals: 0.5 becomes 0.500000.
std::string MbsDynamic::describe() const {
    switch (kind_) {
    case Kind::Null: return "null";
    case Kind::Bool: return v_.b ? "true" : "false";
    case Kind::Int: return std::to_string(v_.i);
    case Kind::Float: return std::to_string(v_.f);
    case Kind::String: return "\"" + *v_.s + "\"";
    case Kind::List: return "list<" + type_->getName() + ">@" + std::to_string(address_);
    case Kind::Record: return type_->getName() + "@" + std::to_string(address_);
    }
    return "?";
}

// A list or record reports through its store, a scalar or null read from a file through file_. A
// value made in code has neither and gets the plain MbsError.
void MbsDynamic::failKind(const std::string& wanted) const {
    std::string reason = "dynamic value " + describe() + " where a " + wanted + " was expected";
    if (store_) store_->fail(at_, reason);
    if (file_) file_->fail(at_, reason);
    throw MbsError(reason);
}

}  // namespace velmora
