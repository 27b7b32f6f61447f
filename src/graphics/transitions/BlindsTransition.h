#pragma once
// BlindsTransition: cuts the screen into numBlinds vertical slots. "out"
// grows a strip of colour from the left edge of each slot until the slots
// are full; "in" shrinks full strips toward the right edge of their slot.
#include <cstdint>
#include <memory>
#include <string>

#include "graphics/transitions/Transition.h"
#include "platform/display/Rectangle.h"
#include "utils/motion/TweenFloat.h"

namespace platform::display {
class Graphics;
class Shape;
}  // namespace platform::display

namespace velmora {

class BlindsTransition : public Transition {
public:
    // A count below 1 is made 1, a count above MAX_BLINDS is made MAX_BLINDS
    // and a direction other than "in" and "out" completes the effect at once
    // (all traced).
    BlindsTransition(const std::string& direction, double duration, int numBlinds = 10,
                     std::uint32_t color = 0xFF000000);
    ~BlindsTransition() override;

    // As many blinds as any screen has pixel columns to show, and a bounded
    // cost per frame: a script's huge count would draw millions of
    // rectangles a frame.
    static constexpr int MAX_BLINDS = 1024;

    std::uint32_t color;
    int numBlinds;
    std::shared_ptr<TweenFloat> blindWidth;
    double beginBlindWidth = 0;
    double endBlindWidth = 0;
    platform::display::Rectangle blindRect;
    std::shared_ptr<platform::display::Shape> rect;
    platform::display::Graphics* graphics = nullptr;

    void start() override;
    void draw(platform::display::Graphics*) override;
    void cleanup() override;

private:
    bool valid_ = true;
};

}  // namespace velmora
