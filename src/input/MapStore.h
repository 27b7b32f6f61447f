#pragma once
// Where controller mappings are saved: a named store of one map of values.
// Input reaches the save store through it, and tests give it one in memory.
#include <functional>
#include <string>

#include "utils/Value.h"

namespace velmora {

class MapStore {
public:
    virtual ~MapStore() = default;
    // Saves a deep copy of `data` under `name`; done(true) once it is written.
    virtual void saveMap(const ValueMap& data, const std::string& name, std::function<void(bool)> done) = 0;
    // Fills `data` with what was saved under `name` (nothing when nothing
    // was), then calls done(whether the store could be read).
    virtual void loadMap(ValueMap& data, const std::string& name, std::function<void(bool)> done) = 0;
};

}  // namespace velmora
