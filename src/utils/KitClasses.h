#pragma once
// The by-name records of the runtime kit's own classes ("LazyIntMap" and
// "LazyStringMap" holding Values: fields map and loader, operations get,
// set, exists, remove, keys, and iterator for the string map; created by name
// from (map, loader)). The engine calls this once at start; calling it again
// does nothing.
namespace velmora {

void registerKitClasses();

}  // namespace velmora
