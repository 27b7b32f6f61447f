#include "utils/KitClasses.h"

#include <string>

#include "utils/ClassInfo.h"
#include "utils/LazyIntMap.h"
#include "utils/LazyStringMap.h"
#include "utils/ValueConvert.h"

namespace velmora {
namespace {

template <class Key>
Key keyOf(const Value& v) {
    return ValueConvert<Key>::from(v);
}
// An Int map's key by name is read as any Int parameter is (a Float
// truncated, text the number it spells); one that is no number or beyond
// the Int range names no key and is refused with a text error, rather
// than read as key 0 or as the largest Int (which would answer another
// key's entry and never ask the loader).
template <>
int keyOf<int>(const Value& v) {
    return numbers::numberFrom<int>(v, "LazyIntMap key");
}

template <class Key>
void registerLazyMap(const char* name, bool withIterator) {
    using M = LazyMap<Key, Value>;
    auto info = ClassInfo<M>(name);
    info.factory([](Args args) -> std::unique_ptr<Object> {
            auto m = std::make_unique<M>();
            if (!args.empty())
                if (const MapPtr& initial = args[0].asMap())
                    for (const auto& [k, v] : *initial) m->map.insert_or_assign(keyOf<Key>(k), v);
            if (args.size() > 1 && args[1].isFunction()) {
                Value fn = args[1];
                m->loader = [fn](const Key& k) { return fn.call({Value(k)}); };
            }
            return m;
        })
        .property(
            "map",
            [](M& m) {
                ValueMap out;
                for (const auto& [k, v] : m.map) out.set(Value(k), v);
                return Value::map(std::move(out));
            },
            [](M& m, const Value& v) {
                // Read whole first: a refused key changes nothing.
                decltype(m.map) entries;
                if (const MapPtr& given = v.asMap())
                    for (const auto& [k, e] : *given) entries.insert_or_assign(keyOf<Key>(k), e);
                m.map = std::move(entries);
            })
        .property(
            "loader",
            [](M& m) {
                if (!m.loader) return Value();
                auto loader = m.loader;
                return Value::function([loader](Args a) { return loader(keyOf<Key>(a.empty() ? Value() : a[0])); });
            },
            [](M& m, const Value& v) {
                if (v.isFunction()) {
                    m.loader = [v](const Key& k) { return v.call({Value(k)}); };
                } else {
                    m.loader = nullptr;
                }
            })
        .rawMethod("get", [](M& m, Args a) { return m.get(keyOf<Key>(a.empty() ? Value() : a[0])); }, 1)
        .rawMethod(
            "set",
            [](M& m, Args a) {
                m.set(keyOf<Key>(a.empty() ? Value() : a[0]), a.size() > 1 ? a[1] : Value());
                return Value();
            },
            2)
        .rawMethod("exists", [](M& m, Args a) { return Value(m.exists(keyOf<Key>(a.empty() ? Value() : a[0]))); }, 1)
        .rawMethod("remove", [](M& m, Args a) { return Value(m.remove(keyOf<Key>(a.empty() ? Value() : a[0]))); }, 1)
        .rawMethod("keys", [](M& m, Args) {
            ValueList out;
            for (const Key& k : m.keys()) out.emplace_back(k);
            return Value::list(std::move(out));
        });
    if (withIterator) info.rawMethod("iterator", [](M& m, Args) { return Value::list(m.values()); });
    info.registerClass();
}

}  // namespace

void registerKitClasses() {
    static const bool done = [] {
        registerLazyMap<int>("LazyIntMap", false);
        registerLazyMap<std::string>("LazyStringMap", true);
        return true;
    }();
    (void)done;
}

}  // namespace velmora
