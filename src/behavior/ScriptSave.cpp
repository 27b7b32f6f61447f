// Save data of the script API: the game attributes and single values in a
// named save store (platform/net/SharedObject.h, utils/Utils.h).
#include "behavior/Script.h"
#include "engine/Engine.h"
#include "platform/Trace.h"
#include "platform/net/SharedObject.h"
#include "utils/Utils.h"

namespace velmora {

namespace {

using platform::net::SharedObject;

std::string keyText(const Value& key) { return key.isString() ? key.asString() : key.toString(); }

// The kinds a loaded value must keep to replace an attribute. Int and Float
// are one kind (Int 1 equals Float 1.0); objects and functions are saved as
// null, so null may come back in their place.
enum class Kind { Any, Bool, Number, String, List, Map, NullOrReference };

Kind kindOf(const Value& v) {
    switch (v.type()) {
        case Value::Type::Null:
            return Kind::Any;
        case Value::Type::Bool:
            return Kind::Bool;
        case Value::Type::Int:
        case Value::Type::Float:
            return Kind::Number;
        case Value::Type::String:
            return Kind::String;
        case Value::Type::List:
            return Kind::List;
        case Value::Type::Map:
            return Kind::Map;
        case Value::Type::Object:
        case Value::Type::Function:
            return Kind::NullOrReference;
    }
    return Kind::Any;
}

const char* kindName(const Value& v) {
    switch (v.type()) {
        case Value::Type::Null:
            return "null";
        case Value::Type::Bool:
            return "Bool";
        case Value::Type::Int:
            return "Int";
        case Value::Type::Float:
            return "Float";
        case Value::Type::String:
            return "String";
        case Value::Type::List:
            return "List";
        case Value::Type::Map:
            return "Map";
        case Value::Type::Object:
            return "object";
        case Value::Type::Function:
            return "function";
    }
    return "value";
}

bool fits(const Value& loaded, const Value& current) {
    Kind want = kindOf(current);
    if (want == Kind::Any) return true;
    if (want == Kind::NullOrReference) return loaded.isNull();
    return kindOf(loaded) == want;
}

}  // namespace

void Script::saveGame(const std::string& storeName, const SaveCompletion& onComplete) {
    SharedObject* store = Utils::openStore(storeName, "saveGame");
    if (!store || !engine) {
        if (store) platform::trace("saveGame refused: no engine is running");
        if (onComplete) onComplete(false);
        return;
    }
    bool all = true;
    if (MapPtr attributes = engine->gameAttributes)
        for (const auto& [name, value] : *attributes)
            all = Utils::saveToSharedObject(*store, keyText(name), value) && all;
    Utils::flushSharedObject(*store, [all, onComplete](bool written) {
        if (onComplete) onComplete(written && all);
    });
}

void Script::loadGame(const std::string& storeName, const SaveCompletion& onComplete) {
    SharedObject* store = Utils::openStore(storeName, "loadGame");
    if (!store || !engine) {
        if (store) platform::trace("loadGame refused: no engine is running");
        if (onComplete) onComplete(false);
        return;
    }
    // Each field stands alone: one of the wrong kind is left out (traced)
    // and the others load, so that the next save keeps them.
    if (!engine->gameAttributes) engine->gameAttributes = std::make_shared<ValueMap>();
    ValueMap& attributes = *engine->gameAttributes;
    // The store's keys are distinct: the fields that are not attributes yet
    // go in together once the others are in place.
    ValueMap::Entries added;
    added.reserve(attributes.size() + store->data.size());
    const Value none;
    Utils::loadEachFromSharedObject(*store, [&](const std::string& name, Value&& value) {
        Value key(name);
        Value* current = attributes.find(key);
        if (!fits(value, current ? *current : none)) {
            platform::trace("Save store \"" + store->name() + "\", field \"" + name + "\" holds a " + kindName(value) +
                            " where the game attribute is a " + kindName(*current) + "; it is not loaded");
            return;
        }
        if (current)
            *current = std::move(value);
        else
            added.emplace_back(std::move(key), std::move(value));
    });
    engine->setGameAttributes(std::move(added));
    if (onComplete) onComplete(true);
}

void Script::saveData(const std::string& storeName, const std::string& key, const Value& value,
                      const SaveCompletion& onComplete) {
    SharedObject* store = Utils::openStore(storeName, "saveData");
    if (!store) {
        if (onComplete) onComplete(false);
        return;
    }
    bool saved = Utils::saveToSharedObject(*store, key, value);
    Utils::flushSharedObject(*store, [saved, onComplete](bool written) {
        if (onComplete) onComplete(written && saved);
    });
}

Value Script::loadData(const std::string& storeName, const std::string& key, const SaveCompletion& onComplete) {
    SharedObject* store = Utils::openStore(storeName, "loadData");
    if (!store) {
        if (onComplete) onComplete(false);
        return Value();
    }
    Value value = Utils::loadFromSharedObject(*store, key);
    if (onComplete) onComplete(true);
    return value;
}

bool Script::checkData(const std::string& storeName, const std::string& key) {
    SharedObject* store = Utils::openStore(storeName, "checkData");
    return store && !Utils::loadFromSharedObject(*store, key).isNull();
}

}  // namespace velmora
