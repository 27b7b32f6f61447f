#pragma once
// LazyMap: a map whose missing entries a loader function produces on the
// first get and keeps from then on. A stored null (a null Value, a null
// pointer) counts as missing, so a loader that gives null is asked again at
// every get. exists, keys and values see only what is stored; nothing makes a
// lazy map load all its keys. Keys are walked in key order.
//
// LazyIntMap<V> and LazyStringMap<V> are the two kinds the data loader uses
// (resources by ID and by name, behaviour definitions by ID). Their Value
// forms are reachable by name once registerKitClasses() ran.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "utils/Object.h"
#include "utils/TextError.h"
#include "utils/Value.h"

namespace velmora {

template <class Key, class V>
class LazyMap : public Object {
public:
    using Loader = std::function<V(const Key&)>;
    using Map = std::map<Key, V, std::less<>>;

    LazyMap() = default;
    LazyMap(Map initial, Loader load) : map(std::move(initial)), loader(std::move(load)) {}

    Map map;
    Loader loader;

    // The stored value when it is not null; otherwise loader(key), stored
    // (even when null) and returned. A loader that throws stores nothing.
    // Without a loader: the text error "Null Function Pointer".
    template <class K>
    V get(const K& key) {
        auto it = map.find(key);
        if (it != map.end() && !isNull(it->second)) return it->second;
        if (!loader) throw TextError("Null Function Pointer");
        Key k(key);
        V v = loader(k);
        map.insert_or_assign(std::move(k), v);
        return v;
    }
    void set(const Key& key, V value) { map.insert_or_assign(key, std::move(value)); }
    template <class K>
    bool exists(const K& key) const {
        return map.find(key) != map.end();
    }
    // Whether the key was there.
    template <class K>
    bool remove(const K& key) {
        auto it = map.find(key);
        if (it == map.end()) return false;
        map.erase(it);
        return true;
    }
    std::vector<Key> keys() const {
        std::vector<Key> out;
        out.reserve(map.size());
        for (const auto& e : map) out.push_back(e.first);
        return out;
    }
    std::vector<V> values() const {
        std::vector<V> out;
        out.reserve(map.size());
        for (const auto& e : map) out.push_back(e.second);
        return out;
    }

private:
    static bool isNull(const V& v) {
        if constexpr (std::is_same_v<V, Value>)
            return v.isNull();
        else if constexpr (requires { v == nullptr; })
            return v == nullptr;
        else
            return false;
    }
};

}  // namespace velmora
