/*
 * Turns a Value into a JSON tree and back with two recursive walkers, Encoder and Decoder, one
 * made fresh for each call. Both carry the caller's label for errors, the path of what is open and
 * a count of values, and both stop at the same depth and size limits, so that what one writes the
 * other can read. A kind that JSON lacks travels as an object whose only key is a tag, and real
 * keys starting with "$" are escaped to keep the two apart. Failures leave as TextError, which
 * abandons the walker with its half-filled path.
 */
#include "utils/ValueJson.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/Trace.h"
#include "utils/Base64.h"
#include "utils/TextError.h"

namespace velmora {

namespace {

using Json = ValueJson::Json;

// Each tag must begin with exactly one "$", or isTagKey will not see it. The error texts in
// decodeTagged spell the tags out again, and data already saved holds them, so a changed tag makes
// that data unreadable.
constexpr const char* FLOAT_TAG = "$float";
constexpr const char* BYTES_TAG = "$bytes";
constexpr const char* MAP_TAG = "$map";

}  // namespace

// Walks one sequence at a time: the lead byte gives the length and the top bits, and each
// continuation byte adds six more. C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9. An empty text is
// well-formed.
bool ValueJson::isUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len;
        std::uint32_t cp;
        // C0 and C1 are left out because they could only spell code points below 0x80, which have
        // a one-byte form. This is why the range check further down needs no case for length 2.
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        // Comes before the continuation bytes are read, so a sequence cut off at the end of the
        // text is refused without reading past it. The subtraction cannot wrap, as i is below the
        // size here.
        if (s.size() - i < len) return false;
        for (std::size_t k = 1; k < len; ++k) {
            unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // The lead byte alone does not rule these out: E0 80 AF comes to 0x2F, an overlong form,
        // ED A0 80 to the surrogate 0xD800, and F4 90 80 80 to 0x110000, past the last code point.
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

namespace {

bool isUtf8(std::string_view s) { return ValueJson::isUtf8(s); }

// JSON text has to be UTF-8, so other bytes go through Base64 under the tag and come back byte for
// byte.
Json encodeString(const std::string& s) {
    if (isUtf8(s)) return Json(s);
    Json tagged = Json::object();
    tagged[BYTES_TAG] =
        Base64::encode(std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()));
    return tagged;
}

// True for "$" and "$map", false for "$$map", which is the escaped form of the real key "$map",
// and for the empty key.
bool isTagKey(const std::string& key) { return key.size() >= 1 && key[0] == '$' && (key.size() < 2 || key[1] != '$'); }

class Encoder {
public:
    explicit Encoder(std::string_view where) : where_(where) {}

    Json encode(const Value& v, int depth) {
        // Counts visits, not distinct values: a shared list counts again at each place it appears.
        // Nineteen nested lists, each holding the next one twice around a single number, already
        // make 1,048,575 visits and are refused, though little memory holds them.
        if (++nodes_ > ValueJson::MAX_NODES)
            throw TextError(std::string(where_) + ": the value is too large to save (more than " +
                            std::to_string(ValueJson::MAX_NODES) + " values)");
        switch (v.type()) {
            // A reference whose object is gone also lands here, since type() reads it as Null, so
            // it is saved as null without a trace.
            case Value::Type::Null:
                return nullptr;
            case Value::Type::Bool:
                return v.toBool();
            case Value::Type::Int:
                return v.toInt();
            case Value::Type::Float: {
                double d = v.toFloat();
                // JSON has no number for NaN or the infinities, so only finite values go out as
                // plain numbers.
                if (std::isfinite(d)) return d;
                Json tagged = Json::object();
                tagged[FLOAT_TAG] = std::isnan(d) ? "NaN" : (d > 0 ? "Infinity" : "-Infinity");
                return tagged;
            }
            case Value::Type::String:
                return encodeString(v.asString());
            case Value::Type::List: {
                const ValueList* list = v.asList().get();
                enter(list, depth);
                Json out = Json::array();
                for (const Value& item : *list) out.push_back(encode(item, depth + 1));
                path_.pop_back();
                return out;
            }
            case Value::Type::Map: {
                const ValueMap* map = v.asMap().get();
                enter(map, depth);
                Json out = encodeMap(*map, depth);
                path_.pop_back();
                return out;
            }
            case Value::Type::Object:
            // Null stands in the place of the value instead of dropping it, so a list keeps its
            // length and a map its key.
            case Value::Type::Function:
                platform::trace(std::string(where_) + ": " + (v.isObject() ? "an object" : "a function") +
                                " cannot be saved; null is saved in its place");
                return nullptr;
        }
        return nullptr;
    }

private:
    // Containers at depths 0 to 63 pass, the 65th level is refused. Only the containers still open
    // are compared, so one list appearing twice side by side is fine, while one found inside
    // itself throws. Each successful call needs a matching pop of path_ once the container is
    // done.
    void enter(const void* container, int depth) {
        if (depth >= ValueJson::MAX_DEPTH)
            throw TextError(std::string(where_) + ": the value is nested deeper than " +
                            std::to_string(ValueJson::MAX_DEPTH) + " lists and maps and cannot be saved");
        for (const void* open : path_)
            if (open == container)
                throw TextError(std::string(where_) + ": the value holds itself and cannot be saved");
        path_.push_back(container);
    }

    Json encodeMap(const ValueMap& map, int depth) {
        // One key that is not UTF-8 text switches the whole map to pairs, so all keys are looked
        // at before anything is written. An empty map stays plain and becomes {}.
        bool plain = true;
        for (const auto& [key, value] : map) {
            // Keys made again on loading must equal the saved ones: lists, maps,
            // objects and functions compare by identity, so they cannot be keys.
            if (!key.isNull() && !key.isBool() && !key.isNumber() && !key.isString())
                throw TextError(std::string(where_) + ": a map key is " + key.toString() +
                                ", only null, Bool, Int, Float and String keys can be saved");
            if (!key.isString() || !isUtf8(key.asString())) plain = false;
        }
        if (plain) {
            Json out = Json::object();
            for (const auto& [key, value] : map) {
                const std::string& k = key.asString();
                // "$hp" is written as "$$hp", and decodeObject takes the one "$" off again.
                // Different keys stay different under this.
                out[k.empty() || k[0] != '$' ? k : "$" + k] = encode(value, depth + 1);
            }
            return out;
        }
        Json pairs = Json::array();
        for (const auto& [key, value] : map) {
            Json pair = Json::array();
            pair.push_back(encode(key, depth + 1));
            pair.push_back(encode(value, depth + 1));
            pairs.push_back(std::move(pair));
        }
        Json out = Json::object();
        out[MAP_TAG] = std::move(pairs);
        return out;
    }

    std::string_view where_;
    // The lists and maps from the outermost down to the one being encoded, compared by address.
    std::vector<const void*> path_;
    std::size_t nodes_ = 0;
};

class Decoder {
public:
    explicit Decoder(std::string_view where) : where_(where) {}

    // Recurses as Encoder::encode does, with the same counting and depths. Path parts are pushed
    // before a nested decode and popped after it, so that fail() can name the exact place.
    Value decode(const Json& j, int depth) {
        // What was loaded must be savable again.
        if (++nodes_ > ValueJson::MAX_NODES)
            fail("more than " + std::to_string(ValueJson::MAX_NODES) + " values");
        switch (j.type()) {
            case Json::value_t::null:
                return Value();
            case Json::value_t::boolean:
                return Value(j.get<bool>());
            // The JSON parser gives negative whole numbers this type and the others the unsigned
            // one, so both cases are needed. The range is checked because the cast would otherwise
            // wrap: 2147483648 would turn into a negative Int.
            case Json::value_t::number_integer: {
                std::int64_t n = j.get<std::int64_t>();
                if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
                    fail("the whole number " + std::to_string(n) + " is outside the Int range");
                return Value(static_cast<int>(n));
            }
            case Json::value_t::number_unsigned: {
                std::uint64_t n = j.get<std::uint64_t>();
                if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
                    fail("the whole number " + std::to_string(n) + " is outside the Int range");
                return Value(static_cast<int>(n));
            }
            case Json::value_t::number_float:
                return Value(j.get<double>());
            case Json::value_t::string:
                return Value(j.get<std::string>());
            case Json::value_t::array: {
                enter(depth);
                auto list = std::make_shared<ValueList>();
                list->reserve(j.size());
                for (std::size_t i = 0; i < j.size(); ++i) {
                    path_.push_back("[" + std::to_string(i) + "]");
                    list->push_back(decode(j[i], depth + 1));
                    path_.pop_back();
                }
                return Value(list);
            }
            case Json::value_t::object:
                return decodeObject(j, depth);
            case Json::value_t::binary:
            case Json::value_t::discarded:
                break;
        }
        fail(std::string("a JSON ") + j.type_name() + " is not a saved value");
    }

private:
    // Joins the path parts as they stand at the time of the failure, giving for example "label at
    // .items[3]: ...". At the top level the path is empty and the "at" part is left out.
    [[noreturn]] void fail(const std::string& what) const {
        std::string at;
        for (const auto& p : path_) at += p;
        throw TextError(std::string(where_) + (at.empty() ? "" : " at " + at) + ": " + what);
    }

    // Needs no search for cycles, unlike the encoder's, because a JSON tree cannot hold itself.
    void enter(int depth) {
        if (depth >= ValueJson::MAX_DEPTH)
            fail("nested deeper than " + std::to_string(ValueJson::MAX_DEPTH) + " lists and maps");
    }

    Value decodeObject(const Json& j, int depth) {
        // Checked before enter() because a tagged number or text is not a container and must not
        // count as a level. The "$map" branch calls enter() itself.
        if (j.size() == 1 && isTagKey(j.begin().key())) return decodeTagged(j.begin().key(), j.begin().value(), depth);
        enter(depth);
        auto map = std::make_shared<ValueMap>();
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            // A tag is valid only as the sole key. With others beside it, the object is neither a
            // tagged value nor a map the encoder writes.
            if (isTagKey(key)) fail("the tag \"" + key + "\" stands among the keys of a map");
            std::string name = key.empty() || key[0] != '$' ? key : key.substr(1);
            path_.push_back("." + name);
            map->set(Value(name), decode(it.value(), depth + 1));
            path_.pop_back();
        }
        return Value(map);
    }

    Value decodeTagged(const std::string& tag, const Json& body, int depth) {
        if (tag == FLOAT_TAG) {
            if (body == "NaN") return Value(std::numeric_limits<double>::quiet_NaN());
            if (body == "Infinity") return Value(std::numeric_limits<double>::infinity());
            if (body == "-Infinity") return Value(-std::numeric_limits<double>::infinity());
            fail("\"$float\" holds " + body.dump() + ", not NaN, Infinity or -Infinity");
        }
        if (tag == BYTES_TAG) {
            // Checked first so that a wrong kind ends in a TextError with its place, not in the
            // JSON library's own exception from get_ref.
            if (!body.is_string()) fail("\"$bytes\" holds a " + std::string(body.type_name()) + ", not a text");
            std::vector<std::uint8_t> bytes;
            try {
                bytes = Base64::decode(body.get_ref<const std::string&>());
            } catch (const TextError& e) {
                // Raised again through fail() to add the label and the path, which the Base64
                // error does not know.
                fail(std::string("\"$bytes\": ") + e.what());
            }
            return Value(std::string(bytes.begin(), bytes.end()));
        }
        if (tag == MAP_TAG) {
            if (!body.is_array()) fail("\"$map\" holds a " + std::string(body.type_name()) + ", not a list of pairs");
            enter(depth);
            auto map = std::make_shared<ValueMap>();
            for (std::size_t i = 0; i < body.size(); ++i) {
                const Json& pair = body[i];
                path_.push_back("{" + std::to_string(i) + "}");
                if (!pair.is_array() || pair.size() != 2) fail("an entry is not a pair of key and value");
                Value key = decode(pair[0], depth + 1);
                if (key.isList() || key.isMap()) fail("a map key is a list or a map");
                // Keys compare by dynamic equality, so 1 and 1.0 count as the same key. Without
                // this check set() would replace the first value and an entry would vanish
                // silently.
                if (map->exists(key)) fail("the key " + key.toString() + " is there twice");
                map->set(key, decode(pair[1], depth + 1));
                path_.pop_back();
            }
            return Value(map);
        }
        fail("unknown tag \"" + tag + "\"");
    }

    std::string_view where_;
    std::vector<std::string> path_;
    std::size_t nodes_ = 0;
};

}  // namespace

ValueJson::Json ValueJson::encode(const Value& value, std::string_view where) {
    return Encoder(where).encode(value, 0);
}

Value ValueJson::decode(const Json& json, std::string_view where) { return Decoder(where).decode(json, 0); }

}  // namespace velmora
