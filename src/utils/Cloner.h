#pragma once
// Cloner: the deep copy behind Utils::clone. Everything the value reaches is
// copied: lists, maps (keys included) and the objects that script values own
// (ObjectRef::owning: script-made data objects), field by field through
// their class record. Shared parts stay shared inside the copy and cycles are
// kept: each original is copied once, and references to it lead to its copy.
// The walk keeps its own work list, so neither a cycle nor a deep nesting can
// hang or overflow the stack.
//
// An object the value only refers to (an actor, a region, a behaviour: the
// engine owns them) is not copied: a copy the engine does not know would be
// a broken actor, so the copy refers to the same object. The same holds for
// an owned object whose class has no record or no factory. A weak reference
// to an object that the walk does copy (through an owning path) leads to
// that copy.
#include "utils/Value.h"

namespace velmora {

class Cloner {
public:
    Value clone(const Value& value) const;
};

}  // namespace velmora
