#pragma once
// Base of the scene's layers: an ID, a name, a place in the stack and two
// scroll factors. Every engine step the engine hands each layer the camera
// position; a layer moves itself by minus that position times its factors
// (1 moves with the scene, 0 stays fixed on screen, between is parallax).
#include <cmath>
#include <memory>
#include <string>

#include "platform/display/BlendMode.h"
#include "platform/display/Sprite.h"
#include "utils/motion/TweenFloat.h"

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
    // The running fade of the display alpha, made by the first fade and kept,
    // so that a new fade replaces the running one.
    std::unique_ptr<TweenFloat> alphaTween;

    // Fades the display alpha from its current value to alpha over durationMs
    // (a duration of 0 or less ends the fade at the next step); null easing is linear.
    void fadeTo(double alpha, int durationMs, const EasingFunction* easing = nullptr);

    // Scroll factors beyond this (or not numbers) would place the layer at
    // no pixel at all; they are refused wherever they come from.
    static constexpr double MAX_SCROLL_FACTOR = 1000;
    static bool validScrollFactors(double x, double y) {
        return std::abs(x) <= MAX_SCROLL_FACTOR && std::abs(y) <= MAX_SCROLL_FACTOR;
    }

    // x and y: the camera position in drawing pixels; elapsedTime in ms.
    virtual void updatePosition(double, double, double) {}
    // Placement for the camera alone, advancing nothing (a scene's first
    // picture before its first step).
    virtual void place(double x, double y) { updatePosition(x, y, 0); }
    // Interactive layers hold tiles and actors; background layers show an image.
    virtual bool isInteractive() const { return false; }
};

}  // namespace velmora
