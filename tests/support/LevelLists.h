#pragma once
// The game keeps one entry per level in its progress lists ("MedalsPerLevel",
// "ScorePerLevel"); tests build such lists to start from a given progress.
#include <functional>

#include "utils/Value.h"

namespace velmora::testing {

inline constexpr int LEVEL_COUNT = 37;

// A list of LEVEL_COUNT entries, entry(i) for level i.
inline Value levelList(const std::function<double(int level)>& entry) {
    ValueList list;
    list.reserve(LEVEL_COUNT);
    for (int i = 0; i < LEVEL_COUNT; ++i) list.push_back(Value(entry(i)));
    return Value::list(std::move(list));
}

// `value` for the first `count` levels, 0 for the rest.
inline Value levelList(double value, int count) {
    return levelList([=](int i) { return i < count ? value : 0.0; });
}

}  // namespace velmora::testing
