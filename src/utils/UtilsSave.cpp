// The save-store helpers of Utils: values into and out of a SharedObject.
#include <exception>
#include <stdexcept>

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

// The key as it can be shown: bytes outside printable ASCII as \xNN.
std::string printable(const std::string& key) {
    // The digits are upper case, so byte 0xE9 comes out as \xE9: 0xE9 >> 4 is 14, the E, and 0xE9
    // & 15 is 9.
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so that bytes from 0x80 up stay positive and c >> 4 stays within the sixteen
    // digits of hex.
    for (unsigned char c : key) {
        // The backslash is escaped too, as \x5C, so that a key that really contains the text \xE9
        // does not look like an escaped byte.
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// A completion runs later, from the application's frame: a text error it
// raises is traced there, as a listener's would be.
void complete(const Utils::SaveCompletion& callback, bool ok) {
    if (!callback) return;
    try {
        callback(ok);
    } catch (const TextError& e) {
        platform::trace(e.text());
    }
}

}  // namespace

bool Utils::saveToSharedObject(platform::net::SharedObject& store, const std::string& key, const Value& value) {
    // A key that is not UTF-8 would make every later flush of the store fail.
    if (!ValueJson::isUtf8(key)) {
        platform::trace("Save store \"" + store.name() + "\": the key \"" + printable(key) +
                        "\" is not UTF-8 text and cannot name a field; it is not saved");
        return false;
    }
    try {
        // Encode first: a refused value leaves the field as it was.
        ValueJson::Json encoded = ValueJson::encode(value, where(store, key));
        // Adds the field if the store lacks it. Nothing here flushes, so a caller that wants the
        // store written calls flushSharedObject afterwards, as saveMap does.
        store.data[key] = std::move(encoded);
        return true;
    } catch (const TextError& e) {
        platform::trace(std::string(e.what()) + "; the field keeps its saved value");
        return false;
    }
}

// A missing field and one that cannot be decoded both give a null Value; only the second leaves a
// trace. The look-up uses find, so asking for a missing field does not add it.
Value Utils::loadFromSharedObject(platform::net::SharedObject& store, const std::string& key) {
    auto it = store.data.find(key);
    if (it == store.data.end()) return Value();
    try {
        return ValueJson::decode(*it, where(store, key));
    } catch (const TextError& e) {
        platform::trace(std::string(e.what()) + "; the field is not loaded");
        return Value();
    }
}

// Goes on past fields that cannot be decoded and appends their keys to skipped, which may be null.
// take runs outside the try block, so a TextError it raises ends the loop and reaches the caller.
void Utils::loadEachFromSharedObject(platform::net::SharedObject& store,
                                     const std::function<void(const std::string& key, Value&& value)>& take,
                                     std::vector<std::string>* skipped) {
    for (auto it = store.data.begin(); it != store.data.end(); ++it) {
        const std::string& key = it.key();
        Value value;
        try {
            // where() is passed as a function here, so its text is not built for each field unless
            // decode asks for it.
            value = ValueJson::decode(it.value(), [&] { return where(store, key); });
        } catch (const TextError& e) {
            platform::trace(std::string(e.what()) + "; the field is not loaded");
            if (skipped) skipped->push_back(key);
            continue;
        }
        take(key, std::move(value));
    }
}

// An empty error text means success. The callback is copied into the lambda because the caller's
// reference may be gone when the flush completes.
void Utils::flushSharedObject(platform::net::SharedObject& store, const SaveCompletion& callback) {
    store.flush([callback](const std::string& error) {
        if (!error.empty()) platform::trace("Error: Failed to flush save file: " + error);
        complete(callback, error.empty());
    });
}

// Adds to the store or overwrites in it; fields the map does not mention stay.
void Utils::saveMap(const ValueMap& map, const std::string& name, const SaveCompletion& callback) {
    platform::net::SharedObject* store = openStore(name, "saveMap");
    if (!store) {
        // With no store there is no flush to wait for, so the callback runs before saveMap
        // returns.
        complete(callback, false);
        return;
    }
    bool all = true;
    for (const auto& [key, value] : map) {
        if (!key.isString()) {
            platform::trace("Save store \"" + name + "\": the map key " + key.toString() +
                            " is not a text and cannot name a field; it is not saved");
            all = false;
            continue;
        }
        // The save stands first because && stops early: with all in front, one refused value would
        // keep the later fields from being saved.
        all = saveToSharedObject(*store, key.asString(), value) && all;
    }
    // Flushed even when some entry was refused, so the others are still written; the callback then
    // gets false.
    flushSharedObject(*store, [all, callback](bool written) { complete(callback, written && all); });
}

// Merges the store into the map: entries whose keys the store lacks stay. The result is true once
// the store is open, even if single fields were only traced as not loaded.
void Utils::loadMap(ValueMap& map, const std::string& name, const SaveCompletion& callback) {
    platform::net::SharedObject* store = openStore(name, "loadMap");
    if (!store) {
        complete(callback, false);
        return;
    }
    ValueMap::Entries fields;
    // Room for both sets of entries lets setEach move the map's own entries into this block
    // instead of growing the map's.
    fields.reserve(map.size() + store->data.size());
    loadEachFromSharedObject(*store, [&](const std::string& key, Value&& value) {
        fields.emplace_back(Value(key), std::move(value));
    });
    map.setEach(std::move(fields));
    complete(callback, true);
}

// Returns null after tracing the reason, so callers must check. Both catches are needed:
// std::invalid_argument is a logic error and does not derive from std::runtime_error. The store
// stays owned by SharedObject.
platform::net::SharedObject* Utils::openStore(const std::string& name, const char* operation) {
    try {
        return &platform::net::SharedObject::getLocal(name);
    } catch (const std::invalid_argument& e) {
        platform::trace(std::string(operation) + " refused: " + e.what());
    } catch (const std::runtime_error& e) {
        // No folder for the stores at all (no home).
        platform::trace(std::string(operation) + " refused: " + e.what());
    }
    return nullptr;
}

// Copies the entries only: a list or map held as a value is shared with the original.
// Value::deepCopy separates those too.
MapPtr Utils::copyMap(const ValueMap& map) { return std::make_shared<ValueMap>(map); }

void Utils::convertLegacySharedObject(const std::string&, const Value&) {}

}  // namespace velmora
