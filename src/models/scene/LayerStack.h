#pragma once
// The stack of a scene's layers inside the engine's master sprite: background
// and interactive layers, numbered by their place among master's children (0
// is the back), looked up by ID and by name, with the front, middle and back
// interactive layers kept current through insertions, removals and moves.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "models/scene/BackgroundLayer.h"
#include "models/scene/Layer.h"
#include "utils/Value.h"

namespace velmora {

class LayerStack : public ActorLayers {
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
    // kind 0: by ID (the reference's text read as an integer, 0 when it
    // holds none); any other kind: by name. Both warn.
    RegularLayer* getLayer(int kind, const Value& reference) const;
    int getNextLayerID() const;
    int getNumberOfLayers() const;
    // The number of actors on an interactive layer; 0 for a background layer (or none).
    static int getNumberOfActorsWithinLayer(const RegularLayer* layer);
    // The layer's place in the stack; -1 (traced) for no layer.
    static int getOrderOfLayer(const RegularLayer* layer);
    void insertLayer(const LayerPtr& layer, int order);
    void removeLayer(RegularLayer* layer);
    void moveLayerToOrder(RegularLayer* layer, int order);
    void refreshLayers();
    // Without y both factors are x.
    static void setLayerScrollFactor(RegularLayer& layer, double x, std::optional<double> y = std::nullopt);
    void setScrollFactor(int ID, double x, std::optional<double> y = std::nullopt);
    // The first interactive layer from order + direction on (direction +1 toward
    // the front, -1 toward the back), skipping background layers; null at the end.
    Layer* nextInteractive(int order, int direction) const;
    // Every layer follows the camera (drawing pixels); elapsedTime in ms.
    void updatePositions(double cameraX, double cameraY, double elapsedTime);
    // Places every layer for the camera as updatePositions does, but moves
    // no scrolling background on and runs no background animation.
    void placeLayers(double cameraX, double cameraY);

    // What the actor registry asks of the stack (the stack's own tables,
    // so a change to the stack is seen at once). A background layer named by
    // ID holds no actors: the top layer stands in for it, traced.
    ActorLayer* actorLayerById(int ID) override;
    ActorLayer* actorLayerByOrder(int position) override { return getLayerByOrder(position); }
    ActorLayer* nextActorLayer(const ActorLayer& from, int direction) override {
        return nextInteractive(from.getLayerOrder(), direction);
    }

private:
    void chooseInteractive();
    void forget(RegularLayer* layer);
    // Layers taken out of the stack during the scene. Actors may still be on
    // them (drawn nowhere, as the stack no longer holds the layer), and their
    // `layer` names them: they live until the scene ends, so no actor is left
    // pointing at a freed layer.
    std::vector<LayerPtr> removedLayers_;
};

}  // namespace velmora
