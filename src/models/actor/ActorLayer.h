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

}  // namespace velmora
