#pragma once
// The stack of a scene's layers inside the engine's master sprite: background
// and interactive layers, numbered by their place among master's children (0
// is the back), looked up by ID and by name, with the front, middle and back
// interactive layers kept current through insertions, removals and moves.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "models/scene/BackgroundLayer.h"
#include "models/scene/Layer.h"

namespace velmora {

class LayerStack {
public:
    using LayerPtr = std::shared_ptr<RegularLayer>;

    // Positions of getLayerByOrder.
    static constexpr int FRONT = 0;
    static constexpr int MIDDLE = 1;
    static constexpr int BACK = 2;

    std::map<int, LayerPtr> layers;  // by ID
    std::map<std::string, RegularLayer*> layersByName;
    std::vector<Layer*> interactiveLayers;
    std::vector<BackgroundLayer*> backgroundLayers;
    std::map<int, RegularLayer*> layersToDraw;  // by order
    Layer* topLayer = nullptr;
    Layer* middleLayer = nullptr;
    Layer* bottomLayer = nullptr;
    platform::display::Sprite* master = nullptr;

    // Builds the stack from the scene's layers (data order 0 is the front).
    // The data's orders are sorted (ties by ID) and renumbered, so repeated or
    // missing order values still give one layer per place. Without layers a
    // "default" interactive layer (ID 0) with an empty tile layer of
    // columns x rows tiles of tileWidth x tileHeight is made.
    void initLayers(platform::display::Sprite& master, std::map<int, LayerPtr> sceneLayers, int tileWidth,
                    int tileHeight, int columns, int rows);
    // Clears the interactive layers, empties master and drops every layer.
    void clear();

    // ID -1 gives null without a trace; an unknown ID traces and gives the top
    // layer when warn, else null.
    RegularLayer* getLayerById(int ID, bool warn = true) const;
    RegularLayer* getLayerByName(const std::string& name, bool warn = true) const;
    Layer* getLayerByOrder(int position) const;
    int getNextLayerID() const;
    int getNumberOfLayers() const;
    void insertLayer(const LayerPtr& layer, int order);
    void removeLayer(RegularLayer* layer);
    void moveLayerToOrder(RegularLayer* layer, int order);
    void refreshLayers();
    static void setLayerScrollFactor(RegularLayer& layer, double x, double y);
    void setScrollFactor(int ID, double x, double y);
    // The first interactive layer from order + direction on (direction +1 toward
    // the front, -1 toward the back), skipping background layers; null at the end.
    Layer* nextInteractive(int order, int direction) const;
    // Every layer follows the camera (drawing pixels); elapsedTime in ms.
    void updatePositions(double cameraX, double cameraY, double elapsedTime);
    // Places every layer for the camera as updatePositions does, but moves
    // no scrolling background on and runs no background animation.
    void placeLayers(double cameraX, double cameraY);

private:
    void chooseInteractive();
    void forget(RegularLayer* layer);
};

}  // namespace velmora
