#pragma once
// Rectangles by name (an event's bounds, a mask's last hit) are maps
// {x, y, width, height}; a missing entry reads 0, one that is no number is
// refused with a text error naming it, before anything is written.
#include <string>

#include "platform/display/Rectangle.h"
#include "utils/Numbers.h"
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
    auto at = [&](const char* k) {
        return m ? numbers::numberFrom<double>(m->get(Value(k)), std::string("the rectangle's ") + k) : 0.0;
    };
    return platform::display::Rectangle(at("x"), at("y"), at("width"), at("height"));
}

}  // namespace velmora
