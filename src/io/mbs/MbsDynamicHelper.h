#pragma once
// Reading (and, on a writable store, writing) the self-typed values of the
// format: an integer typecode and a 4-byte payload.
#include "io/mbs/MbsDynamic.h"
#include "io/mbs/MbsObjectPool.h"

namespace velmora {

struct MbsDynamicHelper {
    // The value of the dynamic at `at`.
    static MbsDynamic readDynamic(MbsReader* store, int at);
    // The same, but a record comes as the pool's one view of its type,
    // re-pointed (created and kept in the pool on first need).
    static MbsDynamic readDynamicUsingPool(MbsReader* store, int at, MbsObjectPool& pool);
    static MbsObjectPool createObjectPool() { return {}; }
    // Refused by the reader at its first write.
    static void writeDynamic(MbsReader* store, int at, const MbsDynamic& value);
};

}  // namespace velmora
