#pragma once
// Resources by name, loaded on first demand.
#include <string>

#include "utils/LazyMap.h"

namespace velmora {

template <class V = Value>
using LazyStringMap = LazyMap<std::string, V>;

}  // namespace velmora
