#pragma once
// One reusable record view per record type, for reading many records
// without making a view per record.
#include <memory>
#include <unordered_map>

#include "io/mbs/MbsObject.h"

namespace velmora {

class MbsType;

using MbsObjectPool = std::unordered_map<const MbsType*, std::unique_ptr<MbsObject>>;

}  // namespace velmora
