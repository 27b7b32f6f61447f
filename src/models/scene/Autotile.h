#pragma once
// The flags of an autotile's neighbour set: each names a direction in which
// the neighbouring cell holds another tile (or none), so that the autotile
// does not continue there. A set of flags (0 to 255) picks the variant.
namespace velmora {

class Autotile {
public:
    static constexpr int NO_AUTOTILE_DATA = 0;
    static constexpr int CORNER_TL = 1;
    static constexpr int CORNER_TR = 2;
    static constexpr int CORNER_BR = 4;
    static constexpr int CORNER_BL = 8;
    static constexpr int SIDE_L = 16;
    static constexpr int SIDE_T = 32;
    static constexpr int SIDE_R = 64;
    static constexpr int SIDE_B = 128;
};

}  // namespace velmora
