#pragma once
// RectangleTransition: a rectangular window on the scene, centred on the
// screen, in a cover of colour. "in" opens it from nothing to the whole
// screen; "out" closes it. Another direction completes at once (traced).
#include <cstdint>
#include <memory>
#include <string>

#include "graphics/transitions/SceneCapture.h"
#include "graphics/transitions/Transition.h"
#include "utils/motion/TweenFloat2.h"

namespace platform::display {
class BitmapData;
class Graphics;
class Shape;
}  // namespace platform::display

namespace velmora {

class RectangleTransition : public Transition {
public:
    RectangleTransition(const std::string& direction, double duration, std::uint32_t color = 0xFF000000);
    ~RectangleTransition() override;

    std::shared_ptr<platform::display::BitmapData> rectangleImg;
    platform::display::Graphics* graphics = nullptr;
    std::uint32_t color;
    std::shared_ptr<TweenFloat2> size;  // value1: width, value2: height
    int beginWidth = 0;
    int endWidth = 0;
    int beginHeight = 0;
    int endHeight = 0;
    std::shared_ptr<platform::display::Shape> rect;

    void start() override;
    void draw(platform::display::Graphics*) override;
    void cleanup() override;

private:
    SceneCapture capture_{"RectangleTransition"};
    bool valid_ = true;
};

}  // namespace velmora
