/*
 * Wraps parsed JSON values in nodes that know their file and path, so that a wrong type, a missing
 * field or an unknown field is reported at its exact place. Nodes reached from one root share a
 * record of the field names asked for, kept per JSON value. Callers read the fields of an object
 * first and call finish() last, which compares that record with the keys actually present. Nodes
 * only point into the parsed document, so it must outlive them and stay unmodified.
 */
#include "content/JsonNode.h"

#include <cmath>

namespace tools {

namespace {

// The wording completes messages of the form "expected ..., found ...". Integer, unsigned and
// floating values are all reported as a number.
const char* kindName(const nlohmann::ordered_json& v) {
    switch (v.type()) {
    case nlohmann::ordered_json::value_t::null: return "null";
    case nlohmann::ordered_json::value_t::object: return "an object";
    case nlohmann::ordered_json::value_t::array: return "an array";
    case nlohmann::ordered_json::value_t::string: return "a text";
    case nlohmann::ordered_json::value_t::boolean: return "a boolean";
    case nlohmann::ordered_json::value_t::number_integer:
    case nlohmann::ordered_json::value_t::number_unsigned:
    case nlohmann::ordered_json::value_t::number_float: return "a number";
    default: return "an unsupported value";
    }
}

} // namespace

// Works one character at a time, so an inserted tilde is not escaped again: a/b~c becomes a~1b~0c.
std::string jsonPointerToken(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

// Starts a fresh record of seen fields; nodes made through child() join this one instead.
JsonNode::JsonNode(const nlohmann::ordered_json* value, std::string file, std::string path)
    : value_(value), file_(std::move(file)), path_(std::move(path)), seen_(std::make_shared<Seen>()) {}

JsonNode::JsonNode(const nlohmann::ordered_json* value, std::string file, std::string path, std::shared_ptr<Seen> seen)
    : value_(value), file_(std::move(file)), path_(std::move(path)), seen_(std::move(seen)) {}

JsonNode JsonNode::child(const nlohmann::ordered_json* value, std::string path) const {
    return JsonNode(value, file_, std::move(path), seen_);
}

void JsonNode::fail(const std::string& what) const { throw SourceError(file_, path_, what); }

// The name is recorded before the lookup, so asking for an optional field makes it known in every
// node that refers to the same object.
bool JsonNode::has(const std::string& key) const {
    if (!value_->is_object()) fail(std::string("expected an object, found ") + kindName(*value_));
    seen().insert(key);
    return value_->contains(key);
}

JsonNode JsonNode::at(const std::string& key) const {
    // has() must run first: it rejects values that are not objects, and the const operator[] below
    // requires the key to exist.
    if (!has(key)) fail("missing field \"" + key + "\"");
    return child(&(*value_)[key], path_ + "/" + jsonPointerToken(key));
}

// Only an absent key gives nullopt. A field present as null is returned as a node, so the getters
// with a fallback fail on it rather than use the default.
std::optional<JsonNode> JsonNode::get(const std::string& key) const {
    if (!has(key)) return std::nullopt;
    return child(&(*value_)[key], path_ + "/" + jsonPointerToken(key));
}

// Suits objects whose keys are data rather than fixed field names: after this call finish() has
// nothing to report for the object.
std::vector<std::string> JsonNode::keys() const {
    if (!value_->is_object()) fail(std::string("expected an object, found ") + kindName(*value_));
    std::vector<std::string> out;
    for (auto it = value_->begin(); it != value_->end(); ++it) {
        out.push_back(it.key());
        seen().insert(it.key());
    }
    return out;
}

void JsonNode::allow(const std::string& key) const { seen().insert(key); }

// Checks this object only, so nested objects need their own call. An object nobody has read from
// fails on its first key, and values that are not objects pass.
void JsonNode::finish() const {
    if (!value_->is_object()) return;
    for (auto it = value_->begin(); it != value_->end(); ++it) {
        if (!seen().count(it.key()))
            throw SourceError(file_, path_ + "/" + jsonPointerToken(it.key()), "unknown field \"" + it.key() + "\"");
    }
}

// Accepts whole numbers written as floats, so 3.0 gives 3 while 2.5 fails with the number quoted.
int JsonNode::asInt() const {
    if (value_->is_number_integer() || value_->is_number_unsigned()) {
        auto v = value_->get<long long>();
        if (v < INT32_MIN || v > INT32_MAX) fail("integer out of range");
        return int(v);
    }
    if (value_->is_number_float()) {
        double d = value_->get<double>();
        // The range is tested before the cast, because converting a double that does not fit in an
        // int is undefined.
        if (d == std::floor(d) && d >= INT32_MIN && d <= INT32_MAX) return int(d);
        fail("expected a whole number, found " + value_->dump());
    }
    fail(std::string("expected a whole number, found ") + kindName(*value_));
}

double JsonNode::asNumber() const {
    if (!value_->is_number()) fail(std::string("expected a number, found ") + kindName(*value_));
    return value_->get<double>();
}

bool JsonNode::asBool() const {
    if (!value_->is_boolean()) fail(std::string("expected true or false, found ") + kindName(*value_));
    return value_->get<bool>();
}

std::string JsonNode::asString() const {
    if (!value_->is_string()) fail(std::string("expected a text, found ") + kindName(*value_));
    return value_->get<std::string>();
}

// In the getters a missing field is reported at the object's path, a wrong type at the field's own
// path.
int JsonNode::getInt(const std::string& key) const { return at(key).asInt(); }
int JsonNode::getInt(const std::string& key, int fallback) const {
    auto n = get(key);
    return n ? n->asInt() : fallback;
}
double JsonNode::getNumber(const std::string& key) const { return at(key).asNumber(); }
double JsonNode::getNumber(const std::string& key, double fallback) const {
    auto n = get(key);
    return n ? n->asNumber() : fallback;
}
bool JsonNode::getBool(const std::string& key) const { return at(key).asBool(); }
bool JsonNode::getBool(const std::string& key, bool fallback) const {
    auto n = get(key);
    return n ? n->asBool() : fallback;
}
std::string JsonNode::getString(const std::string& key) const { return at(key).asString(); }
std::string JsonNode::getString(const std::string& key, const std::string& fallback) const {
    auto n = get(key);
    return n ? n->asString() : fallback;
}

std::size_t JsonNode::size() const {
    if (!value_->is_array()) fail(std::string("expected an array, found ") + kindName(*value_));
    return value_->size();
}

JsonNode JsonNode::operator[](std::size_t index) const {
    // size() also rejects values that are not arrays, and the const operator[] of the library does
    // no bounds check of its own.
    if (index >= size()) fail("index " + std::to_string(index) + " out of range");
    return child(&(*value_)[index], path_ + "/" + std::to_string(index));
}

// An empty array gives an empty vector. The elements carry paths such as /list/0 and share this
// node's record of seen fields.
std::vector<JsonNode> JsonNode::items() const {
    std::vector<JsonNode> out;
    std::size_t n = size();
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) out.push_back(child(&(*value_)[i], path_ + "/" + std::to_string(i)));
    return out;
}

} // namespace tools
