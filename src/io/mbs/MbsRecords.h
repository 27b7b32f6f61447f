/*
 * Turns the schema lists into view classes whose layout is worked out at compile time. A field's
 * Kind picks, by token pasting, its size, accessors, cached member and constructor initialiser, so
 * a new kind needs an entry in each of these macro families and in the run-time types of
 * MbsRecords.cpp. The sizes feed offsetAfter(), which yields the offsets and SIZE; accessors add
 * an offset to the view's address and go through data. Field descriptors start out null, so code
 * that uses them must call initializeType() or mbsType() first.
 */
#pragma once
// The record views of the game-data schema, one class per record type,
// generated from the schema lists of MbsSchema.h. Each view is a store and
// an address; a getter reads its field where it lies (no copy, no
// allocation); a list getter re-points the view's own cached list view and
// returns it; an embedded-record getter re-points the cached record view.
// Setters, list creators and allocateNew exist for the writing side and are
// refused by the reader.
//
// For a record class C with field f of kind K:
//   C::MBS_<UPPER>          the record's ComposedType (set by initializeType)
//   C::f                    the field's MbsField descriptor (set by initializeType)
//   C::OFFSET_f, C::SIZE    compile-time offset and record size
//   getF(), setF(v)         or getF() / createF(length) for a list field
#include <array>
#include <string>

#include "io/mbs/ComposedType.h"
#include "io/mbs/MbsBoolList.h"
#include "io/mbs/MbsDynamic.h"
#include "io/mbs/MbsDynamicHelper.h"
#include "io/mbs/MbsDynamicList.h"
#include "io/mbs/MbsFloatList.h"
#include "io/mbs/MbsIntList.h"
#include "io/mbs/MbsList.h"
#include "io/mbs/MbsObject.h"
#include "io/mbs/MbsReader.h"
#include "io/mbs/MbsSchema.h"
#include "io/mbs/MbsStringList.h"

namespace velmora {
namespace mbs_detail {

// Adds the first count sizes to base, so one function gives both a field's offset (count is its
// index) and the record's size (count is N). With base 0 and sizes 1, 4, 4, index 2 gives 5 and
// count 3 gives 9. It stands outside the view classes because a class's own constexpr function
// cannot be used in its static initialisers while the class is incomplete.
template <std::size_t N>
constexpr int offsetAfter(int base, const std::array<int, N>& sizes, std::size_t count) {
    int o = base;
    for (std::size_t i = 0; i < count; ++i) o += sizes[i];
    return o;
}

}  // namespace mbs_detail

// These byte counts have to agree with the run-time types chosen in MbsRecords.cpp:
// initializeType() throws std::logic_error when a record's total differs.
#define MBS_KIND_SIZE_Bool(Arg) 1
#define MBS_KIND_SIZE_Int(Arg) 4
// The slot has 4 bytes although the accessors deal in double, so a value may not come back exactly
// as it was set.
#define MBS_KIND_SIZE_Float(Arg) 4
#define MBS_KIND_SIZE_String(Arg) 4
#define MBS_KIND_SIZE_Dynamic(Arg) 8
#define MBS_KIND_SIZE_IntList(Arg) 4
#define MBS_KIND_SIZE_DynamicList(Arg) 4
#define MBS_KIND_SIZE_RecordList(Arg) 4
// An embedded record counts with its whole SIZE, its parent's part included.
#define MBS_KIND_SIZE_Record(Arg) Arg::SIZE

#define MBS_ACCESSORS_Bool(name, Cap, Arg)                                          \
    bool get##Cap() const { return data->readBool(address + OFFSET_##name); }       \
    void set##Cap(bool v) { data->writeBool(address + OFFSET_##name, v); }
#define MBS_ACCESSORS_Int(name, Cap, Arg)                                           \
    int get##Cap() const { return data->readInt(address + OFFSET_##name); }         \
    void set##Cap(int v) { data->writeInt(address + OFFSET_##name, v); }
#define MBS_ACCESSORS_Float(name, Cap, Arg)                                         \
    double get##Cap() const { return data->readFloat(address + OFFSET_##name); }    \
    void set##Cap(double v) { data->writeFloat(address + OFFSET_##name, v); }
// The getter hands on the reference that readString() returns, so how long it stays valid depends
// on the store and not on this view.
#define MBS_ACCESSORS_String(name, Cap, Arg)                                                  \
    const std::string& get##Cap() const { return data->readString(address + OFFSET_##name); } \
    void set##Cap(const std::string& v) { data->writeString(address + OFFSET_##name, v); }
#define MBS_ACCESSORS_Dynamic(name, Cap, Arg)                                                                  \
    MbsDynamic get##Cap() const { return MbsDynamicHelper::readDynamic(data, address + OFFSET_##name); }        \
    void set##Cap(const MbsDynamic& v) { MbsDynamicHelper::writeDynamic(data, address + OFFSET_##name, v); }
// Two steps lead to a list: the slot is read as an Int, and that number becomes the address of the
// list view. Each list field has one cached view, so repeated calls return the same object. Call
// the getter again after moving the record view, because the re-pointing happens here.
#define MBS_LIST_ACCESSORS(name, Cap, ListType)                   \
    ListType& get##Cap() & {                                      \
        _##name.setAddress(data->readInt(address + OFFSET_##name)); \
        return _##name;                                           \
    }                                                             \
    /* The list view lives in the record view: keep the record view. */ \
    void get##Cap() && = delete;                                  \
    ListType& create##Cap(int length) {                           \
        _##name.allocateNew(length);                              \
    }
#define MBS_ACCESSORS_IntList(name, Cap, Arg) MBS_LIST_ACCESSORS(name, Cap, MbsIntList)
#define MBS_ACCESSORS_DynamicList(name, Cap, Arg) MBS_LIST_ACCESSORS(name, Cap, MbsDynamicList)
#define MBS_ACCESSORS_RecordList(name, Cap, Arg) MBS_LIST_ACCESSORS(name, Cap, MbsList<Arg>)
// Nothing is read from the store here, since the record lies inside its owner. With the view at
// 100 and a field offset of 12, the returned view is set to 112.
#define MBS_ACCESSORS_Record(name, Cap, Arg)        \
    Arg& get##Cap() & {                             \
        _##name.setAddress(address + OFFSET_##name); \
        return _##name;                             \
    }                                               \
    void get##Cap() && = delete;

// Kinds without a cached view still need an empty definition, because MBS_FIELD_MEMBER pastes the
// kind name for every field.
#define MBS_MEMBER_Bool(name, Arg)
#define MBS_MEMBER_Int(name, Arg)
#define MBS_MEMBER_Float(name, Arg)
#define MBS_MEMBER_String(name, Arg)
#define MBS_MEMBER_Dynamic(name, Arg)
#define MBS_MEMBER_IntList(name, Arg) MbsIntList _##name;
#define MBS_MEMBER_DynamicList(name, Arg) MbsDynamicList _##name;
#define MBS_MEMBER_RecordList(name, Arg) MbsList<Arg> _##name;
#define MBS_MEMBER_Record(name, Arg) Arg _##name;

// The entries follow Parent(store) in the constructor, so those that produce anything begin with a
// comma. MbsCircle gets MbsShape(store) , _position(store), while its radius adds nothing.
#define MBS_INIT_Bool(name)
#define MBS_INIT_Int(name)
#define MBS_INIT_Float(name)
#define MBS_INIT_String(name)
#define MBS_INIT_Dynamic(name)
#define MBS_INIT_IntList(name) , _##name(store)
#define MBS_INIT_DynamicList(name) , _##name(store)
#define MBS_INIT_RecordList(name) , _##name(store)
#define MBS_INIT_Record(name) , _##name(store)

// The trailing comma lets OWN_FIELD_COUNT_ follow as the last enumerator and so equal the number
// of fields. MbsPoint gets FIELD_x = 0, FIELD_y = 1 and a count of 2.
#define MBS_FIELD_INDEX(name, Cap, Kind, Arg) FIELD_##name,
#define MBS_FIELD_SIZE(name, Cap, Kind, Arg) MBS_KIND_SIZE_##Kind(Arg),
// Own fields start at the parent's SIZE: color of MbsInteractiveLayer has index 0, so its offset
// is MbsLayer::SIZE.
#define MBS_FIELD_OFFSET(name, Cap, Kind, Arg) \
    static constexpr int OFFSET_##name = mbs_detail::offsetAfter(Parent_::SIZE, OWN_SIZES_, FIELD_##name);
// The descriptor takes the bare field name as a static member. A field called data or address
// would therefore hide the base members that the accessors use.
#define MBS_FIELD_STATIC(name, Cap, Kind, Arg) inline static const MbsField* name = nullptr;
#define MBS_FIELD_ACCESSORS(name, Cap, Kind, Arg) MBS_ACCESSORS_##Kind(name, Cap, Arg)
#define MBS_FIELD_MEMBER(name, Cap, Kind, Arg) MBS_MEMBER_##Kind(name, Arg)
#define MBS_FIELD_INIT(name, Cap, Kind, Arg) MBS_INIT_##Kind(name)

// SIZE, TYPECODE and the other statics hide those of the parent, which is why the parent's size is
// always written as Parent::SIZE. mbsType() answers for the class named in the call, getMbsType()
// for the actual class of a view held through a base pointer. A view built without a store has a
// null one, so it is no use for reading fields.
#define MBS_DECLARE_VIEW(Class, UPPER, code, Parent)                                                       \
    class Class : public Parent {                                                                          \
        using Parent_ = Parent;                                                                            \
        enum FieldIndex_ : std::size_t { MBS_FIELDS_##Class(MBS_FIELD_INDEX) OWN_FIELD_COUNT_ };            \
        static constexpr std::array<int, OWN_FIELD_COUNT_> OWN_SIZES_{MBS_FIELDS_##Class(MBS_FIELD_SIZE)};  \
                                                                                                           \
    public:                                                                                                \
        static constexpr int TYPECODE = code;                                                              \
        static constexpr int SIZE = mbs_detail::offsetAfter(Parent::SIZE, OWN_SIZES_, OWN_FIELD_COUNT_);    \
        MBS_FIELDS_##Class(MBS_FIELD_OFFSET)                                                               \
                                                                                                           \
        inline static const ComposedType* MBS_##UPPER = nullptr;                                           \
        MBS_FIELDS_##Class(MBS_FIELD_STATIC)                                                               \
                                                                                                           \
        explicit Class(MbsReader* store = nullptr) : Parent(store) MBS_FIELDS_##Class(MBS_FIELD_INIT) {}  \
                                                                                                           \
        /* Builds the type and the field descriptors once; the parent's first. */                          \
        static void initializeType();                                                                      \
        static const ComposedType* mbsType() {                                                             \
            if (!MBS_##UPPER) initializeType();                                                            \
            return MBS_##UPPER;                                                                            \
        }                                                                                                  \
        const ComposedType* getMbsType() const override { return mbsType(); }                             \
        /* Writers only: the reader refuses. */                                                            \
        void allocateNew() { setAddress(data->allocate(SIZE)); }                                          \
        static MbsList<Class> new_##Class##_list(MbsReader* store) { return MbsList<Class>(store); }       \
                                                                                                           \
        MBS_FIELDS_##Class(MBS_FIELD_ACCESSORS)                                                            \
                                                                                                           \
    protected:                                                                                             \
        MBS_FIELDS_##Class(MBS_FIELD_MEMBER)                                                               \
    };

// Cached members are held by value, so the list order matters here: an Arg class has to be defined
// before the class that holds it.
MBS_ALL_RECORDS(MBS_DECLARE_VIEW)

}  // namespace velmora
