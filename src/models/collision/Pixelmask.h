#pragma once
// Pixelmask: a mask shaped by an image. Pixel-exact tests are not supported on
// this platform: every test involving a pixel mask answers false, and the
// first such test of each mask writes a warning to the trace log.
#include <memory>

#include "models/collision/Hitbox.h"

namespace platform::display {
class BitmapData;
}

namespace velmora {

class Pixelmask : public Hitbox {
public:
    // Without a source image: the text error "Invalid Pixelmask source image.".
    explicit Pixelmask(std::shared_ptr<platform::display::BitmapData> source, int x = 0, int y = 0);

    int threshold = 1;

    const std::shared_ptr<platform::display::BitmapData>& data() const { return data_; }
    // Takes the image and its size, then updates; a null image is refused like the constructor's.
    const std::shared_ptr<platform::display::BitmapData>& setData(std::shared_ptr<platform::display::BitmapData> image);

    bool collideMask(Mask& other) override;
    bool collideHitbox(Hitbox& other) override;
    bool collidePixelmask(Pixelmask& other);

    // Traces the warning once per mask; false.
    bool unsupported();

protected:
    bool runCheck(MaskClass cls, Mask& other) override;

private:
    std::shared_ptr<platform::display::BitmapData> data_;
    bool warned_ = false;
};

}  // namespace velmora
