#pragma once
#include <array>
#include <vector>

namespace tools {

// The one autotile layout the builder writes. An autotile's image holds, per
// animation frame, 2 x 3 tiles cut into quarters (half a tile each way):
//
//   quarter column   0    1    2    3
//   row 0, 1         (preview tile)  inner corners TL TR / BL BR
//   row 2            outer TL  top edge  top edge  outer TR
//   row 3, 4         left edge  fill      fill      right edge
//   row 5            outer BL  bottom    bottom    outer BR
//
// Each quarter of a cell picks its piece from its two side neighbours and its
// diagonal. A neighbour flag is set where the neighbouring cell holds another
// tile; cells past the layer's border count as the same tile (the engine's
// rule when a tile changes at run time). Flag bits: 1 top-left, 2 top-right,
// 4 bottom-right, 8 bottom-left, 16 left, 32 top, 64 right, 128 bottom.
class AutotileLayout {
public:
    static constexpr int ACROSS = 2, DOWN = 3;

    // Quarter positions (column, row) of the top-left, top-right, bottom-left
    // and bottom-right quarters.
    struct Corners {
        std::array<std::array<int, 2>, 4> q;
        bool operator==(const Corners&) const = default;
    };

    // The distinct corner sets, in order of first use by flag value 0 to 255.
    static const std::vector<Corners>& corners();
    // For each flag value, the index of its corner set: the variant the
    // engine draws, which the tile-layer file stores per cell.
    static const std::array<int, 256>& variants();
    static Corners cornersFor(int flags);
};

} // namespace tools
