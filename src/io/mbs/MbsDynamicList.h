#pragma once
// A list of dynamic values (8 bytes each: typecode and payload).
#include "io/mbs/MbsListBase.h"
#include "io/mbs/MbsObjectPool.h"
#include "io/mbs/MbsTypes.h"

namespace velmora {

class MbsDynamic;

class MbsDynamicList : public MbsListBase {
public:
    explicit MbsDynamicList(MbsReader* store = nullptr) : MbsListBase(store, &MbsTypes::DYNAMIC) {}

    MbsDynamic readObject();
    // As readObject, but a record comes as the pool's one view of its type.
    MbsDynamic readObjectUsingPool(MbsObjectPool& pool);
    void writeObject(const MbsDynamic& value);
};

}  // namespace velmora
