#pragma once
// CrossfadeTransition: captures a picture of a display object (the whole
// game view) when it starts and fades that picture out over what follows.
// Started as the enter effect, the capture is the old scene's last picture.
#include <memory>

#include "graphics/transitions/Transition.h"
#include "utils/motion/TweenFloat.h"

namespace platform::display {
class BitmapData;
class DisplayObject;
class Shape;
}  // namespace platform::display

namespace velmora {

class CrossfadeTransition : public Transition {
public:
    CrossfadeTransition(std::shared_ptr<platform::display::DisplayObject> oldImg, double duration);
    ~CrossfadeTransition() override;

    // What to capture at each start (kept by cleanup, so the effect can run again).
    std::weak_ptr<platform::display::DisplayObject> oldImg;
    std::shared_ptr<platform::display::BitmapData> bitmap;
    std::shared_ptr<platform::display::Shape> rect;
    std::shared_ptr<TweenFloat> rectAlpha;

    void start() override;
    void update(double elapsedTime) override;
    void cleanup() override;
};

}  // namespace velmora
