#pragma once
// ValueJson: how script Values are kept in a save store's JSON, so that each
// comes back as the same kind it was saved as.
//
//   null, Bool, String      JSON null, true/false, string
//   Int                     JSON integer (5)
//   Float                   JSON number with a fraction or exponent (5.0);
//                           NaN and the infinities as {"$float": "NaN"},
//                           {"$float": "Infinity"}, {"$float": "-Infinity"}
//   String that is not UTF-8  {"$bytes": Base64 of its bytes}
//   List                    JSON array
//   Map with String keys    JSON object; a key starting with "$" gets one more
//                           "$" in front, so that "$" keys are only tags
//   any other Map           {"$map": [[key, value], ...]} in insertion order
//   object, function        null (traced: they cannot outlive the run)
//
// Encoding copies everything, so the store never shares a list with the game,
// and decoding makes new lists and maps. Shared sub-lists are written once
// per place they appear; a list or map that holds itself is refused.
#include <string>
#include <string_view>

#include "platform/net/IndexedOrderedMap.h"
#include "utils/Value.h"

namespace velmora {

class ValueJson {
public:
    using Json = platform::net::StoreJson;

    // Lists and maps nested deeper than this are refused both ways.
    static constexpr int MAX_DEPTH = 64;
    // Values (list and map entries included) in one encoded value.
    static constexpr std::size_t MAX_NODES = 1'000'000;

    // `where` names the value in traces and errors (the store and field).
    // Throws TextError naming `where` for a cycle, a value nested too deep or too large.
    static Json encode(const Value& value, std::string_view where);
    // Throws TextError naming `where` and the place inside the value when
    // the JSON is not an encoding of a value.
    static Value decode(const Json& json, std::string_view where);
    // Whether the text is well-formed UTF-8 (no overlong forms, surrogates or
    // code points above U+10FFFF): what JSON can carry as it is.
    static bool isUtf8(std::string_view text);
};

}  // namespace velmora
