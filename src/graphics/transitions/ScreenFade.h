#pragma once
// ScreenFade: what the two colour fades share: a full-screen rectangle of one
// opaque colour on the transition layer whose alpha follows a linear tween.
#include <cstdint>
#include <memory>

#include "graphics/transitions/Transition.h"
#include "utils/motion/TweenFloat.h"

namespace platform::display {
class Shape;
}

namespace velmora {

class ScreenFade : public Transition {
public:
    ~ScreenFade() override;

    std::uint32_t color;  // 0xAARRGGBB; only the RGB part is drawn (opaque)
    std::shared_ptr<platform::display::Shape> rect;
    std::shared_ptr<TweenFloat> rectAlpha;

    void start() override;
    void update(double elapsedTime) override;
    void cleanup() override;

protected:
    ScreenFade(double duration, std::uint32_t color, double fromAlpha, double toAlpha);

private:
    double from_;
    double to_;
};

}  // namespace velmora
