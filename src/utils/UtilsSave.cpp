// The save-store helpers of Utils: values into and out of a SharedObject.
#include <exception>

#include "platform/Trace.h"
#include "platform/net/SharedObject.h"
#include "utils/TextError.h"
#include "utils/Utils.h"
#include "utils/ValueJson.h"

namespace velmora {

namespace {

std::string where(const platform::net::SharedObject& store, const std::string& key) {
    return "Save store \"" + store.name() + "\", field \"" + key + "\"";
}

}  // namespace

bool Utils::saveToSharedObject(platform::net::SharedObject& store, const std::string& key, const Value& value) {
    try {
        // Encode first: a refused value leaves the field as it was.
        ValueJson::Json encoded = ValueJson::encode(value, where(store, key));
        store.data[key] = std::move(encoded);
        return true;
    } catch (const TextError& e) {
        platform::trace(std::string(e.what()) + "; the field keeps its saved value");
        return false;
    }
}

Value Utils::loadFromSharedObject(platform::net::SharedObject& store, const std::string& key) {
    auto it = store.data.find(key);
    if (it == store.data.end()) return Value();
    try {
        return ValueJson::decode(*it, where(store, key));
    } catch (const TextError& e) {
        store.setAside(e.what());
        return Value();
    }
}

std::optional<std::vector<std::pair<std::string, Value>>> Utils::loadAllFromSharedObject(
    platform::net::SharedObject& store) {
    std::vector<std::pair<std::string, Value>> fields;
    fields.reserve(store.data.size());
    try {
        for (auto it = store.data.begin(); it != store.data.end(); ++it)
            fields.emplace_back(it.key(), ValueJson::decode(it.value(), where(store, it.key())));
    } catch (const TextError& e) {
        store.setAside(e.what());
        return std::nullopt;
    }
    return fields;
}

bool Utils::flushSharedObject(platform::net::SharedObject& store, const SaveCompletion& callback) {
    bool written = false;
    try {
        written = store.flush() == platform::net::SharedObject::FlushStatus::FLUSHED;
        // A pending flush reports nothing yet.
        if (!written) return false;
    } catch (const std::exception& e) {
        platform::trace(std::string("Error: Failed to flush save file: ") + e.what());
    }
    if (callback) callback(written);
    return written;
}

void Utils::saveMap(const ValueMap& map, const std::string& name, const SaveCompletion& callback) {
    platform::net::SharedObject& store = platform::net::SharedObject::getLocal(name);
    bool all = true;
    for (const auto& [key, value] : map) {
        if (!key.isString()) {
            platform::trace("Save store \"" + name + "\": the map key " + key.toString() +
                            " is not a text and cannot name a field; it is not saved");
            all = false;
            continue;
        }
        all = saveToSharedObject(store, key.asString(), value) && all;
    }
    bool written = flushSharedObject(store);
    if (callback) callback(written && all);
}

void Utils::loadMap(ValueMap& map, const std::string& name, const SaveCompletion& callback) {
    platform::net::SharedObject& store = platform::net::SharedObject::getLocal(name);
    if (auto fields = loadAllFromSharedObject(store))
        for (auto& [key, value] : *fields) map.set(Value(key), std::move(value));
    if (callback) callback(true);
}

MapPtr Utils::copyMap(const ValueMap& map) { return std::make_shared<ValueMap>(map); }

void Utils::convertLegacySharedObject(const std::string&, const Value&) {}

}  // namespace velmora
