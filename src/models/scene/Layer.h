#pragma once
// An interactive layer: its tile layer (none for the HUD), the container of
// the actors placed on it and an overlay on which the actors' drawing
// listeners draw. Children bottom to top: tiles, actorContainer, overlay.
#include <memory>
#include <vector>

#include "models/actor/ActorLayer.h"
#include "models/scene/RegularLayer.h"

namespace velmora {

class TileLayer;

class Layer : public RegularLayer, public ActorLayer {
public:
    Layer(int ID, std::string layerName, int order, double scrollFactorX, double scrollFactorY, double opacity,
          platform::display::BlendMode blendMode, std::shared_ptr<TileLayer> tiles);

    std::shared_ptr<TileLayer> tiles;
    std::shared_ptr<platform::display::Sprite> actorContainer;
    std::shared_ptr<platform::display::Sprite> overlay;
    std::vector<std::shared_ptr<platform::display::DisplayObject>> attachedImages;
    // The tile layer must be redrawn at the next drawing pass.
    bool cameraMoved = true;
    double cameraOldX = -1;
    double cameraOldY = -1;

    // Empties attached images, actors, the overlay's drawing and the tiles.
    void clear();
    // With pixel snapping (Config::pixelsnap) the layer sits on whole pixels
    // (the camera rounded half up) and the tiles count as moved only when the
    // camera enters another tile.
    void updatePosition(double x, double y, double elapsedTime) override;
    bool isInteractive() const override { return true; }

    // What actors need of the layer that holds them.
    int getLayerID() const override { return ID; }
    std::string getLayerName() const override { return layerName; }
    int getLayerOrder() const override { return order; }
    double getScrollFactorX() const override { return scrollFactorX; }
    double getScrollFactorY() const override { return scrollFactorY; }
    platform::display::DisplayObjectContainer& getActorContainer() override { return *actorContainer; }
    platform::display::Graphics* getOverlayGraphics() override { return &overlay->graphics(); }
};

}  // namespace velmora
