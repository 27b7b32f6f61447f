/*
 * Builds a graph of records and lists in memory, then encodes it as a game-data file. Record and
 * List are handles on nodes that the writer owns, and a Value holding one keeps a pointer to the
 * node, not a copy. Values are checked against the schema as they are stored, so mistakes surface
 * at the call that makes them. finish() walks the graph from the root with a new Encoder, which
 * appends blocks to a byte buffer and links them by offset. Nodes that the root doesn't reach are
 * not written.
 */
#include "mbs/MbsWriter.h"

#include <climits>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <unordered_map>

#include "io/mbs/ComposedType.h"
#include "io/mbs/MbsRecords.h"
#include "io/mbs/MbsTypes.h"
#include "io/mbs/Typedefs.h"

namespace tools {

using velmora::ComposedType;
using velmora::MbsField;
using velmora::MbsType;
using velmora::MbsFieldInfo;
using velmora::MbsTypeInfo;
using velmora::MbsTypes;
using velmora::Typedefs;

namespace {

// Being noreturn, this lets the lookups below end with a refusal in place of a return value.
[[noreturn]] void refuse(const std::string& message) { throw std::invalid_argument(message); }

const ComposedType* asComposed(const MbsType* t) {
    return t && t->isComposed() ? static_cast<const ComposedType*>(t) : nullptr;
}

// A record of the wanted type or of one derived from it passes; a parent given where a derived
// type is wanted does not.
bool acceptsRecordOf(const MbsType* wanted, const ComposedType* given) {
    const ComposedType* w = asComposed(wanted);
    return w && given && given->isA(w);
}

}  // namespace

// ---- values --------------------------------------------------------------

std::int32_t MbsWriter::Value::checkedInt(long long v, bool isUnsigned) {
    // The range depends on the signedness of the caller's type. The unsigned colour 0xFF202020
    // (4280295456) passes and is stored as -14671840, the same 32 bits, while a signed 4280295456
    // is refused. An unsigned 64-bit value too big for long long arrives here negative and is
    // refused too.
    if (isUnsigned ? (v < 0 || v > static_cast<long long>(UINT32_MAX)) : (v < INT32_MIN || v > INT32_MAX))
        refuse("integer " + std::to_string(v) + " does not fit in 32 bits");
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}

MbsWriter::Value::Value(const Record& r) : kind_(Kind::Record), record_(r.n_) {}
MbsWriter::Value::Value(const List& l) : kind_(Kind::List), list_(l.n_) {}

std::string MbsWriter::Value::describe() const {
    switch (kind_) {
    case Kind::Null: return "null";
    case Kind::Bool: return i_ ? "the boolean true" : "the boolean false";
    case Kind::Int: return "the integer " + std::to_string(i_);
    case Kind::Float: return "the float " + std::to_string(f_);
    case Kind::String: return "the string \"" + s_ + "\"";
    case Kind::Record: return "a record " + record_->type->getName();
    case Kind::List: return "a list of " + list_->element->getName();
    }
    return "?";
}

// ---- building --------------------------------------------------------------

MbsWriter::MbsWriter() = default;
MbsWriter::~MbsWriter() = default;

const MbsType* MbsWriter::typeNamed(std::string_view name) {
    // Primitive types are found here as well as record types, so a caller that needs a record type
    // must check for it.
    for (const MbsType* t : Typedefs::get().getTypes())
        if (t->getName() == name) return t;
    refuse("no type named \"" + std::string(name) + "\" in the game-data schema");
}

MbsWriter::RecordNode* MbsWriter::newRecord(const ComposedType* type) {
    auto node = std::make_unique<RecordNode>();
    node->type = type;
    node->fields = type->allFields();
    // values runs parallel to fields: values[i] belongs to fields[i]. Each starts as Null, which
    // the encoder treats as unset.
    node->values.resize(node->fields.size());
    // Nodes are held by pointer, so handles stay valid when this vector grows.
    records_.push_back(std::move(node));
    return records_.back().get();
}

MbsWriter::ListNode* MbsWriter::newList(const MbsType* element) {
    if (element == &MbsTypes::LIST) refuse("a list of lists is not part of the format");
    lists_.push_back(std::make_unique<ListNode>(ListNode{element, {}}));
    return lists_.back().get();
}

MbsWriter::Record MbsWriter::record(std::string_view typeName) {
    const ComposedType* t = asComposed(typeNamed(typeName));
    if (!t) refuse("\"" + std::string(typeName) + "\" is a primitive type, not a record type");
    return record(t);
}

MbsWriter::Record MbsWriter::record(const ComposedType* type) { return Record(this, newRecord(type)); }

MbsWriter::List MbsWriter::list(std::string_view elementTypeName) { return List(this, newList(typeNamed(elementTypeName))); }

// Only the pointer to a record or list is kept, so changes made to it after this call still reach
// the file. A node made by another writer stays owned by that writer, which must live until
// finish() is done.
void MbsWriter::setRoot(const Value& value) { root_ = value; }

// Checks that `v` may be stored where a value of `type` goes (for a list,
// `element` is the element type the schema wants, or null for any).
void MbsWriter::check(const MbsType* type, const MbsType* element, const Value& v, const std::string& where) const {
    using K = Value::Kind;
    bool ok = false;
    if (type == &MbsTypes::DYNAMIC) {
        ok = true;
    } else if (type == &MbsTypes::BOOLEAN) {
        ok = v.kind_ == K::Bool;
    } else if (type == &MbsTypes::INTEGER) {
        ok = v.kind_ == K::Int;
    } else if (type == &MbsTypes::FLOAT) {
        // An integer is let through for a float, but the encoder reads only the float member, so
        // set() and add() convert it before storing.
        ok = v.kind_ == K::Float || v.kind_ == K::Int;
    } else if (type == &MbsTypes::STRING) {
        ok = v.kind_ == K::String;
    } else if (type == &MbsTypes::LIST) {
        // Null stands for no list. A list whose elements are of a derived type is also accepted,
        // because a list block records its own element type.
        ok = v.kind_ == K::Null ||
             (v.kind_ == K::List && (!element || v.list_->element == element || acceptsRecordOf(element, asComposed(v.list_->element))));
    } else {
        // The type must match exactly. An embedded record is written into space sized for the
        // field's type, and the extra fields of a derived record would run over what follows.
        ok = v.kind_ == K::Record && acceptsRecordOf(type, v.record_->type) && v.record_->type == type;
    }
    if (!ok) {
        std::string wanted = type == &MbsTypes::LIST && element ? "a list of " + element->getName() : type->getName();
        refuse(where + ": " + wanted + " cannot hold " + v.describe());
    }
}

MbsWriter::Record& MbsWriter::Record::set(std::string_view field, const Value& value) {
    for (std::size_t i = 0; i < n_->fields.size(); ++i) {
        const MbsField* f = n_->fields[i];
        if (f->getName() != field) continue;
        std::string where = n_->type->getName() + "." + f->getName();
        w_->check(f->getType(), f->getElementType(), value, where);
        Value stored = value;
        // Only fields declared as float convert. In a dynamic field the integer 1 stays an
        // integer, so a float there must be given as 1.0.
        if (f->getType() == &MbsTypes::FLOAT && value.kind_ == Value::Kind::Int) stored = Value(static_cast<float>(value.i_));
        n_->values[i] = stored;
        return *this;
    }
    refuse(n_->type->getName() + " has no field \"" + std::string(field) + "\"");
}

MbsWriter::List MbsWriter::Record::list(std::string_view field) {
    for (std::size_t i = 0; i < n_->fields.size(); ++i) {
        const MbsField* f = n_->fields[i];
        if (f->getName() != field) continue;
        if (f->getType() != &MbsTypes::LIST)
            refuse(n_->type->getName() + "." + f->getName() + " is not a list field");
        Value& v = n_->values[i];
        // A list already in the field, whether from an earlier call or from set(), is kept and
        // handed back, so repeated calls append to the same list. Only an unset or null field gets
        // a new one.
        if (v.kind_ != Value::Kind::List) v = Value(List(w_, w_->newList(f->getElementType())));
        return List(w_, v.list_);
    }
    refuse(n_->type->getName() + " has no field \"" + std::string(field) + "\"");
}

MbsWriter::Record MbsWriter::Record::embed(std::string_view field) {
    for (std::size_t i = 0; i < n_->fields.size(); ++i) {
        const MbsField* f = n_->fields[i];
        if (f->getName() != field) continue;
        const ComposedType* t = asComposed(f->getType());
        if (!t) refuse(n_->type->getName() + "." + f->getName() + " is not an embedded record");
        Value& v = n_->values[i];
        // As with list(), later calls return the same record. One that was put there with set() is
        // shared, so changes made through this handle show wherever else that record is used.
        if (v.kind_ != Value::Kind::Record) v = Value(Record(w_, w_->newRecord(t)));
        return Record(w_, v.record_);
    }
    refuse(n_->type->getName() + " has no field \"" + std::string(field) + "\"");
}

const ComposedType* MbsWriter::Record::type() const { return n_->type; }

MbsWriter::List& MbsWriter::List::add(const Value& value) {
    std::string where = "list of " + n_->element->getName();
    // Records lie inline at a fixed width, so the exact element type is needed and a derived
    // record is refused. The item keeps pointing at the caller's record and is copied only on
    // encoding, so later changes to that record are still written.
    if (n_->element->isComposed()) {
        if (value.kind_ != Value::Kind::Record || value.record_->type != n_->element)
            refuse(where + ": cannot hold " + value.describe());
    } else {
        w_->check(n_->element, nullptr, value, where);
    }
    Value stored = value;
    if (n_->element == &MbsTypes::FLOAT && value.kind_ == Value::Kind::Int) stored = Value(static_cast<float>(value.i_));
    n_->items.push_back(stored);
    return *this;
}

MbsWriter::Record MbsWriter::List::add() {
    const ComposedType* t = asComposed(n_->element);
    if (!t) refuse("list of " + n_->element->getName() + ": add() makes records; give a value instead");
    Record r(w_, w_->newRecord(t));
    // The item and the returned handle share one node, so fields set after this call end up in the
    // list.
    n_->items.push_back(Value(r));
    return r;
}

int MbsWriter::List::size() const { return static_cast<int>(n_->items.size()); }
const MbsType* MbsWriter::List::elementType() const { return n_->element; }

// ---- encoding ----------------------------------------------------------------

class MbsWriter::Encoder {
public:
    // Works once for each Encoder, since the buffer is moved out at the end. The 24 header bytes
    // are four integers (version, schema hash, type table address, string table address) and the
    // 8-byte root value. The addresses are filled in once their blocks exist; a type table address
    // of 0 means there is none.
    std::vector<std::uint8_t> encode(const Value& root, const std::vector<StoredType>* types) {
        out_.assign(24, 0);
        putInt(0, 1);
        putInt(4, Typedefs::get().getHash());
        putInt(8, 0);
        putDynamic(16, root);
        if (types) putInt(8, typeTable(*types));
        // The string table must come last, because writing the values and the type table is what
        // collects the strings. For "ab" and "c" the table takes 4 + 8 = 12 bytes, "ab" starts at
        // table + 12 and takes 6, and "c" starts at table + 18.
        int table = grow(4 + 4 * static_cast<int>(strings_.size()));
        putInt(12, table);
        putInt(table, static_cast<int>(strings_.size()));
        for (std::size_t i = 0; i < strings_.size(); ++i) {
            const std::string& s = strings_[i];
            int at = grow(4 + static_cast<int>(s.size()));
            putInt(table + 4 + 4 * static_cast<int>(i), at);
            putInt(at, static_cast<int>(s.size()));
            std::memcpy(out_.data() + at + 4, s.data(), s.size());
        }
        return std::move(out_);
    }

private:
    // Count, the addresses of the MbsTypeInfo records, then each record and its field list.
    int typeTable(const std::vector<StoredType>& types) {
        const int n = static_cast<int>(types.size());
        // The table of addresses is reserved before the records, so that its entries are
        // contiguous. Each one is filled in when its record has a place.
        const int table = grow(4 + 4 * n);
        putInt(table, n);
        const int infoSize = MbsTypeInfo::SIZE, fieldSize = MbsFieldInfo::SIZE;
        for (int i = 0; i < n; ++i) {
            const StoredType& t = types[static_cast<std::size_t>(i)];
            const int info = grow(infoSize);
            putInt(table + 4 + 4 * i, info);
            putInt(info + MbsTypeInfo::OFFSET_name, stringIndex(t.name));
            putInt(info + MbsTypeInfo::OFFSET_parent, stringIndex(t.parent));
            putInt(info + MbsTypeInfo::OFFSET_size, t.size);
            // A type without fields gets no field list, and its pointer keeps the zero that grow()
            // put there.
            if (t.fields.empty()) continue;
            const int fields = grow(4 + fieldSize * static_cast<int>(t.fields.size()));
            putInt(info + MbsTypeInfo::OFFSET_fieldsPointer, fields);
            putInt(fields, static_cast<int>(t.fields.size()));
            for (std::size_t k = 0; k < t.fields.size(); ++k) {
                const int f = fields + 4 + fieldSize * static_cast<int>(k);
                putInt(f + MbsFieldInfo::OFFSET_name, stringIndex(t.fields[k].name));
                putInt(f + MbsFieldInfo::OFFSET_type, stringIndex(t.fields[k].type));
                putInt(f + MbsFieldInfo::OFFSET_fieldAddress, t.fields[k].offset);
            }
        }
        return table;
    }

    // Appends zeroed bytes and returns the offset where they start. Growing may move the buffer,
    // so the encoder passes offsets around and never keeps a pointer into it. The limit keeps
    // every offset within a positive int.
    int grow(int bytes) {
        std::size_t at = out_.size();
        if (at + static_cast<std::size_t>(bytes) > 0x7FFFFFF0u) refuse("the file would be larger than 2 GiB");
        out_.resize(at + static_cast<std::size_t>(bytes), 0);
        return static_cast<int>(at);
    }
    // Writes the highest byte first whatever the host's byte order: 0x0A0B0C0D becomes 0A 0B 0C
    // 0D. Going byte by byte also means that the offset needs no alignment, which matters after
    // strings of odd length.
    void putInt(int at, std::int32_t v) {
        std::uint32_t u = static_cast<std::uint32_t>(v);
        out_[at] = static_cast<std::uint8_t>(u >> 24);
        out_[at + 1] = static_cast<std::uint8_t>(u >> 16);
        out_[at + 2] = static_cast<std::uint8_t>(u >> 8);
        out_[at + 3] = static_cast<std::uint8_t>(u);
    }
    void putFloat(int at, float f) {
        std::uint32_t u;
        std::memcpy(&u, &f, 4);
        putInt(at, static_cast<std::int32_t>(u));
    }
    // Gives equal strings one index, numbered by first use. try_emplace leaves an existing entry
    // alone, so the size passed in counts only for a new string.
    int stringIndex(const std::string& s) {
        auto [it, added] = index_.try_emplace(s, static_cast<int>(strings_.size()));
        if (added) strings_.push_back(s);
        return it->second;
    }
    static int typecode(const MbsType* t) { return *Typedefs::get().getTypecode(t); }

    // Fills 8 bytes: a typecode, then the value itself or the address or index of it. The typecode
    // of a record comes from the record, so a derived type keeps its identity here.
    void putDynamic(int at, const Value& v) {
        using K = Value::Kind;
        switch (v.kind_) {
        case K::Null:
            // Null is written as a list at address 0. An empty list differs from it, as it has a
            // block of its own with a count of 0.
            putInt(at, typecode(&MbsTypes::LIST));
            putInt(at + 4, 0);
            break;
        case K::Bool:
            putInt(at, typecode(&MbsTypes::BOOLEAN));
            // A boolean takes only the first of the four value bytes; the other three are already
            // zero.
            out_[at + 4] = v.i_ ? 1 : 0;
            break;
        case K::Int:
            putInt(at, typecode(&MbsTypes::INTEGER));
            putInt(at + 4, v.i_);
            break;
        case K::Float:
            putInt(at, typecode(&MbsTypes::FLOAT));
            putFloat(at + 4, v.f_);
            break;
        case K::String:
            putInt(at, typecode(&MbsTypes::STRING));
            putInt(at + 4, stringIndex(v.s_));
            break;
        case K::List: {
            putInt(at, typecode(&MbsTypes::LIST));
            int a = listBlock(v.list_);
            putInt(at + 4, a);
            break;
        }
        case K::Record: {
            putInt(at, typecode(v.record_->type));
            int a = recordBlock(v.record_);
            putInt(at + 4, a);
            break;
        }
        }
    }

    // Writes `v` as a value of `type` at `at` (a field or a list element).
    void putTyped(int at, const MbsType* type, const Value& v) {
        using K = Value::Kind;
        if (type == &MbsTypes::BOOLEAN) {
            out_[at] = v.kind_ == K::Bool && v.i_ ? 1 : 0;
        } else if (type == &MbsTypes::INTEGER) {
            // An unset field holds a Null value, whose integer and float members are 0, so it
            // needs no case of its own here or in the float branch.
            putInt(at, v.i_);
        } else if (type == &MbsTypes::FLOAT) {
            putFloat(at, v.f_);
        } else if (type == &MbsTypes::STRING) {
            // An unset string must still be given an index, since leaving zero bytes would name
            // string 0, whichever string came first.
            putInt(at, stringIndex(v.kind_ == K::String ? v.s_ : std::string()));
        } else if (type == &MbsTypes::LIST) {
            int a = v.kind_ == K::List ? listBlock(v.list_) : 0;
            putInt(at, a);
        } else if (type == &MbsTypes::DYNAMIC) {
            putDynamic(at, v);
        } else if (v.kind_ == K::Record) {
            putRecord(at, v.record_);
        }
        // An embedded record left unset stays zero bytes.
    }

    void putRecord(int at, const RecordNode* r) {
        // Fields are placed relative to the start of the record, so the same code serves a record
        // with its own block and one inside a field or list. It doesn't look in placed_, so each
        // inline use is a fresh copy.
        for (std::size_t i = 0; i < r->fields.size(); ++i)
            putTyped(at + r->fields[i]->getAddress(), r->fields[i]->getType(), r->values[i]);
    }

    // A record reached through a dynamic value: written once, wherever it is referenced.
    int recordBlock(const RecordNode* r) {
        auto it = placed_.find(r);
        if (it != placed_.end()) return it->second;
        int at = grow(r->type->getSize());
        placed_[r] = at;  // before the fields: a record may refer to itself
        putRecord(at, r);
        return at;
    }

    int listBlock(const ListNode* l) {
        auto it = placed_.find(l);
        if (it != placed_.end()) return it->second;
        int width = l->element->getSize();
        // The size is computed in 64 bits, so that a huge list is refused and doesn't wrap to a
        // small number. Three elements of width 4 need 8 + 12 = 20 bytes.
        long long bytes = 8 + static_cast<long long>(width) * static_cast<long long>(l->items.size());
        if (bytes > 0x7FFFFFF0LL) refuse("a list would be larger than 2 GiB");
        int at = grow(static_cast<int>(bytes));
        // Noted before the items are written, because a list of dynamic values may contain itself,
        // directly or through a record. Without this the recursion would not end.
        placed_[l] = at;
        putInt(at, static_cast<int>(l->items.size()));
        putInt(at + 4, typecode(l->element));
        for (std::size_t i = 0; i < l->items.size(); ++i) putTyped(at + 8 + width * static_cast<int>(i), l->element, l->items[i]);
        return at;
    }

    std::vector<std::uint8_t> out_;
    std::vector<std::string> strings_;
    std::unordered_map<std::string, int> index_;
    // Where each record or list block already lies, keyed by its node's address. This is what
    // makes shared nodes appear once and lets cycles end.
    std::unordered_map<const void*, int> placed_;
};

std::vector<std::uint8_t> MbsWriter::finish() const {
    // A new Encoder each time leaves the writer unchanged, so finish() can be called again, also
    // after more building. If no root was set, the file holds a null root.
    return Encoder().encode(root_, typeTable_ ? &*typeTable_ : nullptr);
}

std::vector<MbsWriter::StoredType> MbsWriter::describeTypes(const velmora::MbsTypedefSet& set) {
    std::vector<StoredType> out;
    for (const MbsType* t : set.getTypes()) {
        // The parent's name stays empty for a primitive type and for a record type without a
        // parent.
        StoredType s{t->getName(), "", t->getSize(), {}};
        if (t->isComposed()) {
            const auto* c = static_cast<const ComposedType*>(t);
            if (c->getParent()) s.parent = c->getParent()->getName();
            for (const velmora::MbsField* f : c->getFields())
                s.fields.push_back({f->getName(), f->getType()->getName(), f->getAddress()});
        }
        out.push_back(std::move(s));
    }
    return out;
}

// The table is only described in the file. Values are still laid out and given typecodes by the
// Typedefs registry, whatever is passed here.
void MbsWriter::setTypeTable(std::vector<StoredType> table) { typeTable_ = std::move(table); }

void MbsWriter::writeFile(const std::string& path) const {
    // Encoding comes before opening, so a refusal while encoding leaves an existing file at this
    // path untouched.
    std::vector<std::uint8_t> bytes = finish();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error(path + ": cannot open for writing");
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error(path + ": cannot write");
}

}  // namespace tools
