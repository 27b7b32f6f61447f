#pragma once
// Actor attributes of the game's behaviours are kept as ActorHandles (a dead
// or recycled actor answers nullptr) and read and written by name as values.
#include "scripts/common/GameTools.h"

namespace game {

template <class T>
auto actorGetter(ActorHandle T::*member) {
    return [member](T& self) { return (self.*member).value(); };
}

template <class T>
auto actorSetter(ActorHandle T::*member) {
    return [member](T& self, const Value& value) { self.*member = ActorHandle::of(value); };
}

// The first argument of a message as a number (missing or not a number: 0).
inline double numArg(velmora::Args args, std::size_t i = 0) { return i < args.size() ? num(args[i]) : 0.0; }

}  // namespace game
