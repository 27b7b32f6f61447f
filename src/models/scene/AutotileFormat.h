#pragma once
// An autotile format: which corner set (variant) each of the 256 neighbour
// flag sets uses. Variants are told apart by the identity of their Corners.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "models/scene/Corners.h"

namespace velmora {

class AutotileFormat {
public:
    // corners[i]: the set for flag set i. A null entry (or one past the end)
    // uses the default variant, that of flag set 255 (the first variant when
    // 255 has none either).
    AutotileFormat(std::string name, int id, int tilesAcross, int tilesDown,
                   std::vector<std::shared_ptr<Corners>> corners);

    int autotileArrayLength = 0;
    int defaultAnimationIndex = 0;
    std::string name;
    int id;
    int tilesAcross;
    int tilesDown;
    std::array<int, 256> animIndex{};
    std::vector<std::shared_ptr<Corners>> animCorners;
};

}  // namespace velmora
