#pragma once
// Base of the scene's layers: an ID, a name, a place in the stack and two
// scroll factors. Every engine step the engine hands each layer the camera
// position; a layer moves itself by minus that position times its factors
// (1 moves with the scene, 0 stays fixed on screen, between is parallax).
#include <string>

#include "platform/display/BlendMode.h"
#include "platform/display/Sprite.h"

namespace velmora {

class RegularLayer : public platform::display::Sprite {
public:
    // opacity becomes the display alpha (clamped to 0..1).
    RegularLayer(int ID, std::string layerName, int order, double scrollFactorX, double scrollFactorY, double opacity,
                 platform::display::BlendMode blendMode);

    int ID;
    std::string layerName;
    int order;
    double scrollFactorX;
    double scrollFactorY;
    double opacity = 1;

    // x and y: the camera position in drawing pixels; elapsedTime in ms.
    virtual void updatePosition(double, double, double) {}
    // Placement for the camera alone, advancing nothing (a scene's first
    // picture before its first step).
    virtual void place(double x, double y) { updatePosition(x, y, 0); }
    // Interactive layers hold tiles and actors; background layers show an image.
    virtual bool isInteractive() const { return false; }
};

}  // namespace velmora
