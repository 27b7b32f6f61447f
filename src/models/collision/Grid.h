#pragma once
// Grid: the collision mask of a tile layer, a table of solid and empty cells
// over a rectangle of tiles. Cells start empty; reads and writes outside the
// grid are ignored (reads give false).
#include <vector>

#include "models/collision/Hitbox.h"

namespace velmora {

class Pixelmask;

class Grid : public Hitbox {
public:
    // Any size of 0 is refused with the text error "Illegal Grid, sizes cannot be 0.".
    // The most columns, and the most rows, a grid keeps.
    static constexpr int MAX_CELLS = 1 << 24;
    Grid(int width, int height, int tileWidth, int tileHeight, int x = 0, int y = 0);

    // The cell operations take pixel positions instead of cell indices (only by-name writes set it).
    bool usePositions = false;
    int columns = 0;
    int rows = 0;

    int tileWidth() const { return static_cast<int>(tile_.width); }
    int tileHeight() const { return static_cast<int>(tile_.height); }

    bool getTile(int column = 0, int row = 0) const;
    void setTile(int column = 0, int row = 0, bool solid = true);
    void clearTile(int column = 0, int row = 0) { setTile(column, row, false); }
    void setRect(int column = 0, int row = 0, int width = 1, int height = 1, bool solid = true);
    void clearRect(int column = 0, int row = 0, int width = 1, int height = 1) {
        setRect(column, row, width, height, false);
    }
    // Whether the cell is inside the grid.
    bool checkTile(int column, int row) const;
    // The cells of one row as stored (a row grows as cells in it are written).
    const std::vector<bool>& rowData(int row) const { return data_[static_cast<std::size_t>(row)]; }

    // The other parent's whole box, relative to this grid's parent, against the solid cells.
    bool collideMask(Mask& other) override;
    // The other rectangle in scene coordinates against the solid cells.
    bool collideHitbox(Hitbox& other) override;
    // Pixel masks are not supported: traced, false.
    bool collidePixelmask(Pixelmask& other);
    // point.x = the smaller and point.y = the larger of axis.x and axis.y.
    static void squareProjection(const platform::display::Point& axis, platform::display::Point& point);

protected:
    bool runCheck(MaskClass cls, Mask& other) override;

private:
    int toColumn(int column) const;
    int toRow(int row) const;
    // The first solid cell of the block of cells covering [left, left + width) x [top, top + height).
    bool firstSolid(double left, double top, double width, double height, int& column, int& row) const;

    platform::display::Rectangle tile_;
    std::vector<std::vector<bool>> data_;
};

}  // namespace velmora
