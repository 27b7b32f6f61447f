#pragma once
// Builds a game-data file (the engine's binary record format) from values and
// records: header (version 1, the schema hash), records, list blocks, dynamic
// values and the string table. Build-time tools and tests only; the engine
// never links it. Field offsets and types come from the same schema the
// reader uses (velmora::Typedefs), so what is written reads back as written.
//
// Usage:
//   tools::MbsWriter w;
//   tools::MbsWriter::Record scene = w.record("MbsScene");   // or w.record<velmora::MbsScene>()
//   scene.set("width", 640).set("height", 480).set("name", "Title").set("eventSnippetID", -1);
//   scene.list("atlasMembers").add(1).add(2);                 // list of integer
//   auto actor = scene.list("actorInstances").add();           // inline MbsActorInstance
//   actor.set("x", 100).set("y", 50).set("scaleX", 1.0).set("scaleY", 1.0);
//   scene.list("layers").add(w.record("MbsColorBackground").set("color", 0xFF202020u));  // dynamic list
//   auto wire = scene.list("terrain").add();
//   wire.embed("position").set("x", 1.5).set("y", 2.0);       // embedded MbsPoint
//   auto region = scene.list("regions").add();
//   region.set("shape", w.record("MbsCircle").set("radius", 8.0));  // dynamic field: a record
//   w.setRoot(scene);
//   std::vector<std::uint8_t> bytes = w.finish();              // or w.writeFile("scene-3.mbs")
//
// Standalone lists for dynamic values and roots: w.list("dynamic"), w.list("integer"),
// w.list("MbsSceneHeader") (one element type per list). Values: bool, integers (an
// unsigned value keeps its 32 bits, for colours), float/double, strings, Record, List,
// nullptr (a null dynamic, or no list). A mismatch (unknown type or field, a string
// for an integer field ...) throws std::invalid_argument naming the type and field.
// A record set into dynamic fields or lists in several places is written once and
// shared; a list element or embedded record is always copied inline.
#include <cstdint>
#include "io/mbs/MbsTypedefSet.h"
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace velmora {
class ComposedType;
class MbsField;
class MbsType;
}  // namespace velmora

namespace tools {

class MbsWriter {
    struct RecordNode;
    struct ListNode;

public:
    class Record;
    class List;

    // A value to store: null, bool, integer, float, string, record or list.
    class Value {
    public:
        enum class Kind { Null, Bool, Int, Float, String, Record, List };

        Value() = default;
        Value(std::nullptr_t) {}
        Value(bool b) : kind_(Kind::Bool), i_(b) {}
        template <class I>
            requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
        Value(I v) : kind_(Kind::Int), i_(checkedInt(static_cast<long long>(v), std::is_unsigned_v<I>)) {}
        template <class F>
            requires std::is_floating_point_v<F>
        Value(F v) : kind_(Kind::Float), f_(static_cast<float>(v)) {}
        Value(const char* s) : kind_(Kind::String), s_(s) {}
        Value(std::string s) : kind_(Kind::String), s_(std::move(s)) {}
        Value(std::string_view s) : kind_(Kind::String), s_(s) {}
        Value(const Record& r);
        Value(const List& l);

        Kind kind() const { return kind_; }
        std::string describe() const;

    private:
        friend class MbsWriter;
        static std::int32_t checkedInt(long long v, bool isUnsigned);

        Kind kind_ = Kind::Null;
        std::int32_t i_ = 0;
        float f_ = 0;
        std::string s_;
        RecordNode* record_ = nullptr;
        ListNode* list_ = nullptr;
    };

    // A handle on a record being built (cheap to copy; the writer owns the record).
    class Record {
    public:
        // Sets a field by name (own or inherited); type-checked against the schema.
        Record& set(std::string_view field, const Value& value);
        // The list held by a list field, created on first use with the schema's element type.
        List list(std::string_view field);
        // The record embedded inline in a field (an MbsPoint position ...).
        Record embed(std::string_view field);
        const velmora::ComposedType* type() const;

    private:
        friend class MbsWriter;
        Record(MbsWriter* w, RecordNode* n) : w_(w), n_(n) {}
        MbsWriter* w_;
        RecordNode* n_;
    };

    // A handle on a list being built.
    class List {
    public:
        // Appends a value (a list of primitives or of dynamic values), or copies a
        // record into a list of records.
        List& add(const Value& value);
        // Appends a new inline record to a list of records and returns it.
        Record add();
        int size() const;
        const velmora::MbsType* elementType() const;

    private:
        friend class MbsWriter;
        List(MbsWriter* w, ListNode* n) : w_(w), n_(n) {}
        MbsWriter* w_;
        ListNode* n_;
    };

    MbsWriter();
    ~MbsWriter();
    MbsWriter(const MbsWriter&) = delete;
    MbsWriter& operator=(const MbsWriter&) = delete;

    // A new record of the named type ("MbsScene"), all fields zero, empty or null.
    Record record(std::string_view typeName);
    template <class View>
    Record record() {
        return record(View::mbsType());
    }
    Record record(const velmora::ComposedType* type);
    // A new standalone list of the named element type: "boolean", "integer",
    // "float", "string", "dynamic" or a record type's name.
    List list(std::string_view elementTypeName);

    // The file's root value (a dynamic value: anything).
    void setRoot(const Value& value);

    // A type as a file's own type table describes it: fields by name, type
    // name ("integer", "MbsPoint" ...) and offset; the parent by name.
    struct StoredField {
        std::string name;
        std::string type;
        int offset = 0;
    };
    struct StoredType {
        std::string name;
        std::string parent;
        int size = 0;
        std::vector<StoredField> fields;
    };
    // The registry's types as a type table describes them, typecode by typecode.
    static std::vector<StoredType> describeTypes(const velmora::MbsTypedefSet& set);
    // Writes this type table into the file (entry i describes typecode i);
    // without one the file carries none.
    void setTypeTable(std::vector<StoredType> table);
    // The file's bytes.
    std::vector<std::uint8_t> finish() const;
    // finish() written to a file; std::runtime_error when it cannot be written.
    void writeFile(const std::string& path) const;

private:
    class Encoder;
    struct RecordNode {
        const velmora::ComposedType* type;
        std::vector<const velmora::MbsField*> fields;
        std::vector<Value> values;
    };
    struct ListNode {
        const velmora::MbsType* element;
        std::vector<Value> items;
    };

    RecordNode* newRecord(const velmora::ComposedType* type);
    ListNode* newList(const velmora::MbsType* element);
    static const velmora::MbsType* typeNamed(std::string_view name);
    void check(const velmora::MbsType* type, const velmora::MbsType* element, const Value& v, const std::string& where) const;

    std::vector<std::unique_ptr<RecordNode>> records_;
    std::vector<std::unique_ptr<ListNode>> lists_;
    Value root_;
    std::optional<std::vector<StoredType>> typeTable_;
};

}  // namespace tools
