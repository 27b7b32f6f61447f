#pragma once
// Rectangles by name (an event's bounds, a mask's last hit) are maps
// {x, y, width, height}; a missing entry reads 0.
#include "platform/display/Rectangle.h"
#include "utils/Value.h"

namespace velmora {

inline Value rectangleValue(const platform::display::Rectangle& r) {
    return Value::map(ValueMap{{Value("x"), Value(r.x)},
                               {Value("y"), Value(r.y)},
                               {Value("width"), Value(r.width)},
                               {Value("height"), Value(r.height)}});
}

inline platform::display::Rectangle rectangleFrom(const Value& v) {
    auto m = v.asMap();
    auto at = [&](const char* k) { return m ? m->get(Value(k)).toFloat() : 0.0; };
    return platform::display::Rectangle(at("x"), at("y"), at("width"), at("height"));
}

}  // namespace velmora
