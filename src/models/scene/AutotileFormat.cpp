#include "models/scene/AutotileFormat.h"

#include <map>

namespace velmora {

std::string Corners::toString() const {
    auto p = [](const Point& q) { return "(x=" + std::to_string(q.x) + ", y=" + std::to_string(q.y) + ")"; };
    return "TL: " + p(tl) + ", TR: " + p(tr) + ", BL: " + p(bl) + ", BR: " + p(br);
}

AutotileFormat::AutotileFormat(std::string name_, int id_, int tilesAcross_, int tilesDown_,
                               std::vector<std::shared_ptr<Corners>> corners)
    : name(std::move(name_)), id(id_), tilesAcross(tilesAcross_), tilesDown(tilesDown_) {
    std::map<const Corners*, int> seen;
    int count = 0;
    auto cornersAt = [&](int i) {
        return static_cast<size_t>(i) < corners.size() ? corners[static_cast<size_t>(i)].get() : nullptr;
    };
    for (int i = 0; i < 256; ++i) {
        const Corners* c = cornersAt(i);
        if (!c) {
            animIndex[static_cast<size_t>(i)] = -1;  // the default variant, known at the end
            continue;
        }
        auto it = seen.find(c);
        if (it != seen.end()) {
            animIndex[static_cast<size_t>(i)] = it->second;
        } else {
            animIndex[static_cast<size_t>(i)] = count;
            seen[c] = count++;
        }
    }
    // A flag set without a corner set shows the default variant (that of
    // flag set 255, or the first one) rather than a blank variant of its own.
    defaultAnimationIndex = animIndex[255] >= 0 ? animIndex[255] : 0;
    for (int& index : animIndex)
        if (index < 0) index = defaultAnimationIndex;
    autotileArrayLength = count;
    animCorners.assign(static_cast<size_t>(count), nullptr);
    for (int j = 0; j < 256; ++j)
        if (cornersAt(j)) animCorners[static_cast<size_t>(animIndex[static_cast<size_t>(j)])] = corners[static_cast<size_t>(j)];
}

}  // namespace velmora
