/*
 * Decodes a dynamic value, which is a four-byte typecode followed by its payload, and gives
 * dynamic lists their element reads on top of that. Scalars are read at once, while lists and
 * records come back as an address to be viewed later.
 */
#include "io/mbs/MbsDynamicHelper.h"

#include "io/mbs/ComposedType.h"

namespace velmora {

// For a value at 100 the typecode is read at 100 and the payload at 104. Errors are reported
// against 100, the start of the value.
MbsDynamic MbsDynamicHelper::readDynamic(MbsReader* store, int at) {
    const MbsType* t = store->readTypecode(at);
    int p = at + 4;
    if (t == &MbsTypes::BOOLEAN) return MbsDynamic::ofBool(store->readBool(p)).readFrom(store, at);
    if (t == &MbsTypes::FLOAT) return MbsDynamic::ofFloat(store->readFloat(p)).readFrom(store, at);
    if (t == &MbsTypes::INTEGER) return MbsDynamic::ofInt(store->readInt(p)).readFrom(store, at);
    if (t == &MbsTypes::STRING) return MbsDynamic::ofString(&store->readString(p)).readFrom(store, at);
    if (t == &MbsTypes::LIST) {
        int a = store->readInt(p);
        // Address 0 stands for an absent list and becomes a null value.
        if (a == 0) return MbsDynamic().readFrom(store, at);
        return MbsDynamic::ofList(store, store->readListHeader(a).elementType, a, at);
    }
    // A primitive where a record was expected, or a type a file's own table
    // describes (it has no view class): no view can be made.
    if (!t->isComposed() || !static_cast<const ComposedType*>(t)->hasInstantiator())
        store->fail(at, "Can't create an instance of type " + t->getName());
    int a = store->readInt(p);
    // The record address is checked before it is handed out, because views are later pointed at it
    // directly.
    store->checkRecord(a, t, p);
    return MbsDynamic::ofRecord(store, t, a, at);
}

MbsDynamic MbsDynamicHelper::readDynamicUsingPool(MbsReader* store, int at, MbsObjectPool& pool) {
    MbsDynamic d = readDynamic(store, at);
    if (d.isRecord()) {
        // The pool holds one view per type, created on first use. Reading another record of that
        // type with the same pool moves the view that earlier values still point at.
        std::unique_ptr<MbsObject>& slot = pool[d.type()];
        if (!slot) slot = d.type()->createInstance(store);
        slot->setAddress(d.address());
        d.setPooledView(slot.get());
    }
    return d;
}

void MbsDynamicHelper::writeDynamic(MbsReader* store, int at, const MbsDynamic& value) {
    store->writeTypecode(at, value.type());
}

// advance supplies the current element's address and steps the list on, so successive calls walk
// through the elements.
MbsDynamic MbsDynamicList::readObject() { return MbsDynamicHelper::readDynamic(data, advance()); }

MbsDynamic MbsDynamicList::readObjectUsingPool(MbsObjectPool& pool) {
    return MbsDynamicHelper::readDynamicUsingPool(data, advance(), pool);
}

void MbsDynamicList::writeObject(const MbsDynamic& value) { MbsDynamicHelper::writeDynamic(data, elementAddress, value); }

}  // namespace velmora
