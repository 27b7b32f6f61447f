/*
 * Builds the nested display objects of an interactive layer, empties them and moves them with the
 * camera. updatePosition() shifts the layer against the camera by its scroll factors, shifts the
 * overlay with the camera, and compares the tile position with the last one to raise cameraMoved.
 * The tile layer may be null, so each use of it is guarded.
 */
#include "models/scene/Layer.h"

#include <cmath>

#include "engine/Config.h"
#include "engine/Engine.h"
#include "models/scene/TileLayer.h"
#include "utils/IntRange.h"

namespace velmora {

Layer::Layer(int ID_, std::string layerName_, int order_, double scrollFactorX_, double scrollFactorY_, double opacity_,
             platform::display::BlendMode blendMode, std::shared_ptr<TileLayer> tiles_)
    : RegularLayer(ID_, std::move(layerName_), order_, scrollFactorX_, scrollFactorY_, opacity_, blendMode),
      tiles(std::move(tiles_)),
      actorContainer(std::make_shared<platform::display::Sprite>()),
      overlay(std::make_shared<platform::display::Sprite>()) {
    if (tiles) {
        tiles->setBlendMode(blendMode);
        addChild(tiles);
    }
    addChild(actorContainer);
    addChild(overlay);
}

namespace {
void removeAllChildren(platform::display::DisplayObjectContainer& c) {
    while (c.numChildren() > 0) {
        auto child = c.removeChildAt(c.numChildren() - 1);
        if (child && child->isContainer()) removeAllChildren(static_cast<platform::display::DisplayObjectContainer&>(*child));
    }
}
}  // namespace

void Layer::clear() {
    // Attached images may hang under different parents, so each is removed through its own.
    for (auto& image : attachedImages)
        if (image && image->parent()) image->parent()->removeChild(image.get());
    attachedImages.clear();
    removeAllChildren(*actorContainer);
    overlay->graphics().clear();
    if (tiles) tiles->clear();
}

void Layer::updatePosition(double x, double y, double) {
    const double tw = (tiles ? tiles->tileWidth : 0) * Engine::SCALE;
    const double th = (tiles ? tiles->tileHeight : 0) * Engine::SCALE;
    double tx = 0, ty = 0;
    if (Config::pixelsnap) {
        // Saturated: the camera may follow an actor beyond the Int range.
        const int gx = intrange::truncate(scrollFactorX * x), gy = intrange::truncate(scrollFactorY * y);
        // gx and gy were taken before this rounding. With factor 1 and tiles 32 wide, camera x
        // 70.5 gives gx 70 and tile 2, while the layer moves to -71.
        x = intrange::truncate(std::floor(x + 0.5));
        y = intrange::truncate(std::floor(y + 0.5));
        setX(-static_cast<double>(intrange::truncate(scrollFactorX * x)));
        setY(-static_cast<double>(intrange::truncate(scrollFactorY * y)));
        // A layer without tiles has no tile position to track.
        if (tw > 0) tx = intrange::truncate(gx / tw);
        if (th > 0) ty = intrange::truncate(gy / th);
    } else {
        const double gx = scrollFactorX * x, gy = scrollFactorY * y;
        setX(-gx);
        setY(-gy);
        // The fraction is kept here, so a move within one tile counts too.
        if (tw > 0) tx = gx / tw;
        if (th > 0) ty = gy / th;
    }
    // With factor 1 this cancels the layer's own shift: the layer at -100 and the overlay at 100
    // leave the overlay at 0.
    overlay->setX(x);
    overlay->setY(y);
    // The flag is only raised here, so a move stays noted through later calls without one.
    cameraMoved = cameraMoved || tx != cameraOldX || ty != cameraOldY;
    cameraOldX = tx;
    cameraOldY = ty;
}

}  // namespace velmora
