/*
 * Maps the eight neighbour flags of an autotile cell to four quarter pieces and numbers the
 * distinct results. cornersFor() works out one flag value; the Table constructor runs it for 0 to
 * 255, and corners() and variants() both read that one table, built on first use.
 */
#include "content/AutotileLayout.h"

namespace tools {

AutotileLayout::Corners AutotileLayout::cornersFor(int flags) {
    // One quarter: whether the side neighbour (h), the neighbour above or
    // below (v) and the diagonal one (d) differ, and the quarter's pieces.
    struct Pieces {
        int hBit, vBit, dBit;
        std::array<int, 2> outer, hEdge, vEdge, inner, fill;
    };
    static const Pieces quarters[4] = {
        {16, 32, 1, {0, 2}, {0, 3}, {1, 2}, {2, 0}, {1, 3}},   // top-left
        {64, 32, 2, {3, 2}, {3, 3}, {2, 2}, {3, 0}, {2, 3}},   // top-right
        {16, 128, 8, {0, 5}, {0, 4}, {1, 5}, {2, 1}, {1, 4}},  // bottom-left
        {64, 128, 4, {3, 5}, {3, 4}, {2, 5}, {3, 1}, {2, 4}},  // bottom-right
    };
    Corners c{};
    for (int i = 0; i < 4; ++i) {
        const Pieces& p = quarters[i];
        const bool h = flags & p.hBit, v = flags & p.vBit, d = flags & p.dBit;
        // The diagonal counts only when both sides match, so flags 17 (left and top-left) give the
        // same pieces as 16: the top-left quarter takes hEdge, (0, 3), either way.
        c.q[std::size_t(i)] = h && v ? p.outer : h ? p.hEdge : v ? p.vEdge : d ? p.inner : p.fill;
    }
    return c;
}

namespace {

struct Table {
    std::vector<AutotileLayout::Corners> corners;
    std::array<int, 256> variants{};
    Table() {
        for (int f = 0; f < 256; ++f) {
            AutotileLayout::Corners c = AutotileLayout::cornersFor(f);
            // Equal sets share one index, which leaves 47 distinct sets for the 256 flag values.
            int index = -1;
            for (std::size_t k = 0; k < corners.size(); ++k)
                if (corners[k] == c) index = int(k);
            if (index < 0) {
                index = int(corners.size());
                corners.push_back(c);
            }
            variants[std::size_t(f)] = index;
        }
    }
};

const Table& table() {
    static const Table t;
    return t;
}

} // namespace

const std::vector<AutotileLayout::Corners>& AutotileLayout::corners() { return table().corners; }
const std::array<int, 256>& AutotileLayout::variants() { return table().variants; }

} // namespace tools
