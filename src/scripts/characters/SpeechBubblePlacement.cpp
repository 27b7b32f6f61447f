#include "scripts/characters/SpeechBubblePlacement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <optional>

#include "behavior/Script.h"
#include "engine/Engine.h"
#include "models/actor/Actor.h"
#include "models/scene/Layer.h"
#include "models/scene/TileLayer.h"
#include "models/scene/Tileset.h"
#include "platform/display/BitmapData.h"
#include "scripts/characters/BoardIntroCharacter.h"
#include "scripts/common/GameTools.h"

namespace game {

namespace {

using Box = SpeechBubblePlacement::Box;

// The bubble's pictures, in order of preference. Above and below: the tail
// below the body (the bubble stands above the card) or above it, at the
// body's left, middle or right, `tipX` from the picture's left edge. Beside:
// the bubble left of the card with the tail on the body's right, or right of
// it with the tail on the left, `tipY` from the picture's top edge.
enum class Side { ABOVE, BELOW, LEFT, RIGHT };
struct Shape {
    const char* animation;
    Side side;
    double tip;
};
constexpr std::array<Shape, 12> SHAPES = {{{"AboveMiddle", Side::ABOVE, 120},
                                           {"AboveLeft", Side::ABOVE, 30},
                                           {"AboveRight", Side::ABOVE, 210},
                                           {"BelowMiddle", Side::BELOW, 120},
                                           {"BelowLeft", Side::BELOW, 30},
                                           {"BelowRight", Side::BELOW, 210},
                                           {"LeftMiddle", Side::LEFT, 63},
                                           {"LeftUpper", Side::LEFT, 40},
                                           {"LeftLower", Side::LEFT, 86},
                                           {"RightMiddle", Side::RIGHT, 63},
                                           {"RightUpper", Side::RIGHT, 40},
                                           {"RightLower", Side::RIGHT, 86}}};

// Between the card's edge and the bubble's picture.
constexpr double GAP = 1;
// The body's left edge: the tail of a bubble right of its card takes the
// picture's left part.
constexpr double BODY_LEFT = 4, SIDE_TAIL = 24;

bool beside(const std::string& animation) { return animation.rfind("Left", 0) == 0 || animation.rfind("Right", 0) == 0; }

double area(const Box& b) { return std::max(0.0, b.right - b.left) * std::max(0.0, b.bottom - b.top); }
Box meet(const Box& a, const Box& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

// The pixels of the picture a placed bubble spreads beyond the room: outside
// its frame or over what it must keep clear.
double outsideRoom(const Box& b, const SpeechBubblePlacement::Room& room) {
    double out = area(b) - area(meet(b, room.frame));
    for (const Box& k : room.keepClear) out += area(meet(b, k));
    return out;
}

// The drawn part of a tile, in scene pixels from its cell's top-left corner:
// its image's pixels that are not fully transparent (the whole cell when the
// image cannot be read).
std::optional<Box> drawnPart(const velmora::Tile& tile, double cellW, double cellH) {
    const Box whole{0, 0, cellW, cellH};
    const velmora::Tileset* set = tile.parent;
    if (!set || tile.data || !tile.autotiles.empty() || !set->pixels || !set->pixels->readable()) return whole;
    if (set->framesAcross <= 0) return whole;  // no row of frames to find the tile in
    const double s = velmora::Engine::SCALE;
    const int tw = int(set->tileWidth * s), th = int(set->tileHeight * s);
    // The cell as the tileset finds it; a frame outside the image is not
    // drawn (the tile layer leaves it out), so nothing of it shows.
    const auto [column, row] = set->cellOf(tile.frameIndex);
    if (column < 0 || row < 0 || column * tw >= set->pixels->width() || row * th >= set->pixels->height())
        return std::nullopt;
    const int x0 = int(column * tw), y0 = int(row * th);
    int left = tw, top = th, right = -1, bottom = -1;
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x)
            if (set->pixels->getPixel32(x0 + x, y0 + y) >> 24) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    if (right < 0) return std::nullopt;
    const double fx = cellW / tw, fy = cellH / th;
    return Box{left * fx, top * fy, (right + 1) * fx, (bottom + 1) * fy};
}

// The drawn extent of a tile layer in scene pixels; none without a drawn tile.
std::optional<Box> drawnExtent(const velmora::TileLayer& layer) {
    std::map<const velmora::Tile*, std::optional<Box>> parts;
    std::optional<Box> extent;
    for (int row = 0; row < layer.numRows; ++row)
        for (int col = 0; col < layer.numCols; ++col) {
            const velmora::Tile* tile = layer.getTileAt(row, col);
            if (!tile) continue;
            auto found = parts.find(tile);
            if (found == parts.end()) found = parts.emplace(tile, drawnPart(*tile, layer.tileWidth, layer.tileHeight)).first;
            if (!found->second) continue;
            const double x = col * layer.tileWidth, y = row * layer.tileHeight;
            const Box b{x + found->second->left, y + found->second->top, x + found->second->right,
                        y + found->second->bottom};
            extent = extent ? Box{std::min(extent->left, b.left), std::min(extent->top, b.top),
                                  std::max(extent->right, b.right), std::max(extent->bottom, b.bottom)}
                            : b;
        }
    return extent;
}

// Where an actor's picture stands at rest: at its full size about its centre
// (a button still popping up will grow to it).
Box restingBox(const velmora::Actor& a) {
    const double w = a.getWidth() * std::max(1.0, std::abs(a.realScaleX)),
                 h = a.getHeight() * std::max(1.0, std::abs(a.realScaleY));
    return {a.getXCenter() - w / 2, a.getYCenter() - h / 2, a.getXCenter() + w / 2, a.getYCenter() + h / 2};
}

// The board's pictures a bubble never covers: the syringe gauge, the
// end-of-level, retry and help buttons, the red counter, the infection-type
// label (the pieces the intro character places).
using Pieces = BoardIntroCharacter;
constexpr std::array<int, 6> KEEP_CLEAR_TYPES = {Pieces::GAUGE,       Pieces::END_BUTTON,  Pieces::RETRY_BUTTON,
                                                 Pieces::HELP_BUTTON, Pieces::RED_COUNTER, Pieces::INFECTION_LABEL};

}  // namespace

double SpeechBubblePlacement::widthOf(const std::string& animation) { return beside(animation) ? SIDE_WIDTH : WIDTH; }

double SpeechBubblePlacement::bodyLeftOf(const std::string& animation) {
    return animation.rfind("Right", 0) == 0 ? BODY_LEFT + SIDE_TAIL : BODY_LEFT;
}

Box SpeechBubblePlacement::Place::box() const { return {x, y, x + widthOf(animation), y + HEIGHT}; }

SpeechBubblePlacement::Place SpeechBubblePlacement::place(const Box& card, const std::vector<Card>& others,
                                                          const Room& room) {
    const double centreX = (card.left + card.right) / 2, centreY = (card.top + card.bottom) / 2;
    Place best;
    // Fitting first; among fitting places above or below before beside, then
    // the fewest cards covered; among places that do not fit, the least spread
    // beyond the room; then the order of preference.
    std::array<double, 3> bestKey{};
    for (const Shape& s : SHAPES) {
        Place p;
        p.animation = s.animation;
        switch (s.side) {
            case Side::ABOVE: p.x = centreX - s.tip, p.y = card.top - GAP - HEIGHT; break;
            case Side::BELOW: p.x = centreX - s.tip, p.y = card.bottom + GAP; break;
            case Side::LEFT: p.x = card.left - GAP - SIDE_WIDTH, p.y = centreY - s.tip; break;
            case Side::RIGHT: p.x = card.right + GAP, p.y = centreY - s.tip; break;
        }
        const Box b = p.box();
        const double outside = outsideRoom(b, room);
        double cost = 0;
        for (const Card& c : others)
            if (b.overlaps(c.box)) cost += c.weight;
        const std::array<double, 3> key =
            outside > 0 ? std::array<double, 3>{1, outside, 0}
                        : std::array<double, 3>{0, s.side == Side::LEFT || s.side == Side::RIGHT ? 1.0 : 0.0, cost};
        if (best.animation.empty() || key < bestKey) {
            best = p;
            bestKey = key;
        }
    }
    return best;
}

SpeechBubblePlacement::Room SpeechBubblePlacement::roomOnBoard() {
    const Box screen{0, 0, double(velmora::Script::getScreenWidth()), double(velmora::Script::getScreenHeight())};
    Room room{screen, {}};
    velmora::Engine* engine = velmora::Script::engine;
    if (!engine) return room;
    if (auto* layer = dynamic_cast<velmora::Layer*>(engine->layers.getLayerByName("TILES")); layer && layer->tiles)
        if (const std::optional<Box> panel = drawnExtent(*layer->tiles)) room.frame = meet(*panel, screen);
    for (int type : KEEP_CLEAR_TYPES)
        for (velmora::Actor* a : liveActorsOfType(type)) room.keepClear.push_back(restingBox(*a));
    return room;
}

}  // namespace game
