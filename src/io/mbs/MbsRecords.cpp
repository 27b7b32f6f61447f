/*
 * Expands the schema lists into one initializeType() per record class, building the run-time
 * ComposedType that must agree with the layout the class has at compile time. The total size is
 * checked against SIZE before the type is published through the class's MBS_ pointer. A field that
 * names another record calls that record's mbsType(), which builds it on demand.
 */
#include "io/mbs/MbsRecords.h"

#include <stdexcept>

#include "io/mbs/MbsTypes.h"

namespace velmora {
namespace {

// Gives each record class a plain function whose address can serve as the type's instantiator; no
// address is set on the new view here.
template <class T>
std::unique_ptr<MbsObject> makeView(MbsReader* store) {
    return std::make_unique<T>(store);
}

}  // namespace

#define MBS_RUNTIME_TYPE_Bool(Arg) &MbsTypes::BOOLEAN, nullptr
#define MBS_RUNTIME_TYPE_Int(Arg) &MbsTypes::INTEGER, nullptr
#define MBS_RUNTIME_TYPE_Float(Arg) &MbsTypes::FLOAT, nullptr
#define MBS_RUNTIME_TYPE_String(Arg) &MbsTypes::STRING, nullptr
#define MBS_RUNTIME_TYPE_Dynamic(Arg) &MbsTypes::DYNAMIC, nullptr
#define MBS_RUNTIME_TYPE_IntList(Arg) &MbsTypes::LIST, &MbsTypes::INTEGER
#define MBS_RUNTIME_TYPE_DynamicList(Arg) &MbsTypes::LIST, &MbsTypes::DYNAMIC
// Arg::mbsType() may start building the element type in the middle of this one. A record that
// reached itself this way would recurse without end, since its MBS_ pointer is set last.
#define MBS_RUNTIME_TYPE_RecordList(Arg) &MbsTypes::LIST, Arg::mbsType()
#define MBS_RUNTIME_TYPE_Record(Arg) Arg::mbsType(), nullptr

// A field entry does not carry its class, so Class_ supplies it. For x of MbsPoint this becomes
// Class_::x = built_.createField("x", &MbsTypes::FLOAT, nullptr).
#define MBS_FIELD_CREATE(name, Cap, Kind, Arg) Class_::name = built_.createField(#name, MBS_RUNTIME_TYPE_##Kind(Arg));

// The steps every record type is built by: the parent first, then the
// type's own fields in declaration order, each at the size reached so far.
#define MBS_DEFINE_VIEW(Class, UPPER, code, Parent)                                                       \
    void Class::initializeType() {                                                                        \
        if (MBS_##UPPER) return;                                                                          \
        Parent::initializeType();                                                                         \
        using Class_ [[maybe_unused]] = Class;                                                                            \
        static ComposedType built_(#Class);                                                                 \
        built_.setInstantiator(&makeView<Class>);                                                           \
        if (Parent::mbsType()) built_.inherit(Parent::mbsType());                                           \
        MBS_FIELDS_##Class(MBS_FIELD_CREATE)                                                              \
        if (built_.getSize() != SIZE) throw std::logic_error("record type " #Class " built with a wrong size"); \
        MBS_##UPPER = &built_;                                                                              \
    }

MBS_ALL_RECORDS(MBS_DEFINE_VIEW)

}  // namespace velmora
