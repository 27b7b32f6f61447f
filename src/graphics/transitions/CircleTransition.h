#pragma once
// CircleTransition: a circular window on the scene, centred on the screen,
// in a cover of colour. "in" opens it from nothing until it reaches the
// corners; "out" closes it. Another direction shows only the colour for the
// duration (traced).
#include <cstdint>
#include <memory>
#include <string>

#include "graphics/transitions/SceneCapture.h"
#include "graphics/transitions/Transition.h"
#include "utils/motion/TweenFloat.h"

namespace platform::display {
class BitmapData;
class Shape;
}  // namespace platform::display

namespace velmora {

class CircleTransition : public Transition {
public:
    CircleTransition(const std::string& direction, double duration, std::uint32_t color = 0xFF000000);
    ~CircleTransition() override;

    std::uint32_t color;
    std::shared_ptr<TweenFloat> radius;
    int beginRadius = 0;
    int endRadius = 0;
    std::shared_ptr<platform::display::BitmapData> circleImg;
    std::shared_ptr<platform::display::Shape> s;

    void start() override;
    void draw(platform::display::Graphics*) override;
    void cleanup() override;

    // The distance from the screen's centre to its corners, rounded up.
    static int fullRadius();

private:
    SceneCapture capture_{"CircleTransition"};
};

}  // namespace velmora
