#include "models/collision/Grid.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "models/collision/CollisionActor.h"
#include "models/collision/Pixelmask.h"
#include "utils/TextError.h"

namespace velmora {

namespace {

// a / b rounded down (b > 0).
long long floorDiv(long long a, long long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

Grid::Grid(int width, int height, int tileWidth, int tileHeight, int x, int y) : Hitbox(MaskClass::Grid, 1, 1, 0, 0, true, 0) {
    // A negative size would make a negative number of cells: refused like 0.
    if (width <= 0 || height <= 0 || tileWidth <= 0 || tileHeight <= 0)
        throw TextError("Illegal Grid, sizes cannot be 0.");
    columns = width / tileWidth;
    rows = height / tileHeight;
    // Every row is kept: a count of cells no memory holds is refused as an
    // illegal size, rather than ending the process in the allocation.
    if (columns > MAX_CELLS || rows > MAX_CELLS)
        throw TextError("Illegal Grid, " + std::to_string(columns) + " x " + std::to_string(rows) +
                        " cells are more than a grid holds.");
    tile_.setTo(0, 0, tileWidth, tileHeight);
    _width = width;
    _height = height;
    _x = x;
    _y = y;
    usePositions = false;
    groupID = 1;
    data_.assign(static_cast<std::size_t>(rows), {});
}

int Grid::toColumn(int column) const {
    return usePositions ? static_cast<int>(std::floor(static_cast<double>(column) / tileWidth())) : column;
}

int Grid::toRow(int row) const {
    return usePositions ? static_cast<int>(std::floor(static_cast<double>(row) / tileHeight())) : row;
}

bool Grid::checkTile(int column, int row) const { return column >= 0 && column < columns && row >= 0 && row < rows; }

bool Grid::getTile(int column, int row) const {
    column = toColumn(column);
    row = toRow(row);
    if (!checkTile(column, row)) return false;
    const auto& cells = data_[static_cast<std::size_t>(row)];
    return static_cast<std::size_t>(column) < cells.size() && cells[static_cast<std::size_t>(column)];
}

void Grid::setTile(int column, int row, bool solid) {
    column = toColumn(column);
    row = toRow(row);
    if (!checkTile(column, row)) return;
    auto& cells = data_[static_cast<std::size_t>(row)];
    if (cells.size() <= static_cast<std::size_t>(column)) cells.resize(static_cast<std::size_t>(column) + 1, false);
    cells[static_cast<std::size_t>(column)] = solid;
}

void Grid::setRect(int column, int row, int width, int height, bool solid) {
    // Only the cells inside the grid are walked (setTile changes nothing
    // outside it): a block far larger than the grid would otherwise cost a
    // call per cell of the block. The far edges are found in 64 bits, since
    // column + width may pass the Int range.
    if (width <= 0 || height <= 0) return;
    long long c0 = column, r0 = row;
    long long c1 = c0 + width - 1, r1 = r0 + height - 1;
    if (usePositions) {
        // Positions in pixels: the block of cells the rectangle covers.
        c0 = floorDiv(c0, tileWidth());
        c1 = floorDiv(c1, tileWidth());
        r0 = floorDiv(r0, tileHeight());
        r1 = floorDiv(r1, tileHeight());
    }
    c0 = std::max(c0, 0LL);
    r0 = std::max(r0, 0LL);
    c1 = std::min(c1, columns - 1LL);
    r1 = std::min(r1, rows - 1LL);
    if (c0 > c1) return;
    for (long long r = r0; r <= r1; ++r) {
        // As setTile on each cell: the row grows to the last one written.
        auto& cells = data_[static_cast<std::size_t>(r)];
        if (cells.size() <= static_cast<std::size_t>(c1)) cells.resize(static_cast<std::size_t>(c1) + 1, false);
        for (long long c = c0; c <= c1; ++c) cells[static_cast<std::size_t>(c)] = solid;
    }
}

bool Grid::firstSolid(double left, double top, double width, double height, int& column, int& row) const {
    // Floor, not truncation: a box left of or above the grid must not read its first column or row.
    const double tw = tileWidth(), th = tileHeight();
    const int c0 = std::max(0, static_cast<int>(std::floor(left / tw)));
    const int c1 = std::min(columns - 1, static_cast<int>(std::floor((width + left - 1) / tw)));
    const int r0 = std::max(0, static_cast<int>(std::floor(top / th)));
    const int r1 = std::min(rows - 1, static_cast<int>(std::floor((height + top - 1) / th)));
    for (int r = r0; r <= r1; ++r) {
        const auto& cells = data_[static_cast<std::size_t>(r)];
        const int last = std::min(c1, static_cast<int>(cells.size()) - 1);
        for (int c = c0; c <= last; ++c)
            if (cells[static_cast<std::size_t>(c)]) {
                column = c;
                row = r;
                return true;
            }
    }
    return false;
}

bool Grid::collideMask(Mask& other) {
    const CollisionActor& a = owner();
    const CollisionActor& b = other.owner();
    int c = 0, r = 0;
    if (!firstSolid(b.colX - a.colX, b.colY - a.colY, b.cacheWidth, b.cacheHeight, c, r)) return false;
    // The cell that blocked, in scene coordinates, so that the mover can stop flush against it.
    lastBounds.setTo(a.colX + c * tileWidth(), a.colY + r * tileHeight(), tileWidth(), tileHeight());
    return true;
}

bool Grid::collideHitbox(Hitbox& other) {
    owner();
    const CollisionActor& b = other.owner();
    int c = 0, r = 0;
    if (!firstSolid(other._x + b.colX, other._y + b.colY, other._width, other._height, c, r)) return false;
    lastBounds.setTo(c * tileWidth(), r * tileHeight(), tileWidth(), tileHeight());
    other.lastColID = groupID;
    return true;
}

bool Grid::collidePixelmask(Pixelmask& other) { return other.unsupported(); }

void Grid::squareProjection(const platform::display::Point& axis, platform::display::Point& point) {
    point.x = std::min(axis.x, axis.y);
    point.y = std::max(axis.x, axis.y);
}

bool Grid::runCheck(MaskClass cls, Mask& other) {
    if (cls == MaskClass::Pixelmask) return collidePixelmask(static_cast<Pixelmask&>(other));
    return Hitbox::runCheck(cls, other);
}

}  // namespace velmora
