/*
 * Turns stored game data values into what a script receives, chosen by the type tag. getRealValue
 * reads IDs through parseID, fetches resources and scenes through Script and keeps the first
 * result that is not null in realValue. A null result is not kept, so a lookup that found nothing
 * is tried again at the next call. Once a result is kept, later changes to value or type no longer
 * show.
 */
#include "behavior/Attribute.h"

#include <cctype>
#include <cmath>
#include <utility>

#include "behavior/Script.h"

namespace velmora {

Attribute::Attribute(int id, std::string field, std::string full, Value v, std::string tag, Object* owner,
                     bool isHidden)
    : ID(id),
      fieldName(std::move(field)),
      fullName(std::move(full)),
      type(std::move(tag)),
      value(std::move(v)),
      hidden(isHidden) {
    if (owner) parent = owner->ref();
}

std::optional<int> Attribute::parseID(const Value& v) {
    if (v.isInt()) return v.toInt();
    if (v.isFloat()) {
        double d = v.toFloat();
        if (!std::isfinite(d)) return std::nullopt;
        return v.toInt();
    }
    if (!v.isString()) return std::nullopt;
    // Leading blanks, an optional sign, then at least one digit; what follows
    // the digits ("12.0", "12px") is ignored, as the data's integer reading does.
    const std::string& s = v.asString();
    std::size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return std::nullopt;
    long long n = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
        n = n * 10 + (s[i++] - '0');
        // Tested at each digit so that a long text cannot overflow n. 2147483648 has to pass here,
        // because with a minus sign it is the lowest int; the range test after the loop then
        // refuses it without the sign.
        if (n > 2147483648LL) return std::nullopt;
    }
    n = negative ? -n : n;
    if (n > 2147483647LL || n < -2147483648LL) return std::nullopt;
    return static_cast<int>(n);
}

Value Attribute::getRealValue() {
    if (!realValue.isNull()) return realValue;
    const std::string& t = type;
    Value result;
    if (t == "int" || t == "float" || t == "number" || t == "bool" || t == "boolean" || t == "color") {
        result = value;
    } else if (t == "sound" || t == "actortype" || t == "font") {
        bool none = value.isNull() || ((value.isNumber() || value.isString()) && value.toFloat() == -1);
        if (!none)
            if (auto id = parseID(value)) result = Script::resourceOfKind(*id, t);
    } else if (t == "actorgroup" || t == "control" || t == "effect" || t == "animation" || t == "game-attribute") {
        result = value;
    } else if (t == "scene") {
        if (auto id = parseID(value)) result = Script::sceneOfID(*id);
    } else if (t == "text") {
        result = value;
    } else if (t == "list") {
        result = (value.isNull() || (value.isString() && value.asString().empty())) ? Value::list() : value;
    } else if (t == "map") {
        result = (value.isNull() || (value.isString() && value.asString().empty())) ? Value::map() : value;
    } else if (t == "actor") {
        // Only the exact text "thisactor" gives the owner itself. A text such as "12" gives the
        // number 12, which Behavior::initAttributes turns into a live actor later.
        if (value.isString() && value.asString() == THIS_ACTOR)
            result = Value(parent);  // the owner (null when there is none)
        else if (auto id = parseID(value))
            result = Value(*id);
    } else if (t == "joint" || t == "region") {
        result = value;
    }
    if (!result.isNull()) realValue = result;
    return result;
}

}  // namespace velmora
