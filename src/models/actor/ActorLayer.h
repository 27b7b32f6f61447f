#pragma once
// What an actor needs of the scene layer that holds it: its identity, its
// scroll factors (for the mouse test) and the display container that holds
// its actors. Scene layers implement it.
#include <string>

namespace platform::display {
class DisplayObjectContainer;
class Graphics;
}  // namespace platform::display

namespace velmora {

class ActorLayer {
public:
    virtual ~ActorLayer() = default;
    virtual int getLayerID() const = 0;
    virtual std::string getLayerName() const = 0;
    virtual int getLayerOrder() const = 0;
    virtual double getScrollFactorX() const { return 1; }
    virtual double getScrollFactorY() const { return 1; }
    // The container the layer's actors are children of.
    virtual platform::display::DisplayObjectContainer& getActorContainer() = 0;
    // Where the drawing listeners of its actors draw; null: they do not run.
    virtual platform::display::Graphics* getOverlayGraphics() { return nullptr; }
};

// The layers actors can be put on, as the scene's layer stack keeps them:
// the actor registry asks it every time and keeps no list of its own, so a
// layer inserted, removed or moved in the stack is seen at once.
class ActorLayers {
public:
    virtual ~ActorLayers() = default;
    // ID -1 gives null without a trace; an unknown ID traces and gives the top layer.
    virtual ActorLayer* actorLayerById(int ID) = 0;
    // 0 the front (top) layer, 1 the middle one, 2 the back (bottom) one;
    // any other position traces and gives the top layer.
    virtual ActorLayer* actorLayerByOrder(int position) = 0;
    // The first layer actors can be on from the layer's order + direction on
    // (+1 toward the front, -1 toward the back); null at the end of the stack.
    virtual ActorLayer* nextActorLayer(const ActorLayer& from, int direction) = 0;
};

}  // namespace velmora
