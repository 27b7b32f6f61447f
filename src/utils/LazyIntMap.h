#pragma once
// Resources and behaviour definitions by ID, loaded on first demand.
#include "utils/LazyMap.h"

namespace velmora {

template <class V = Value>
using LazyIntMap = LazyMap<int, V>;

}  // namespace velmora
