#pragma once
// PixelizeTransition: a live picture of the scene in square blocks, each
// block the colour of the scene's pixel at its centre; the block size runs
// from beginPixelSize to endPixelSize (15 to 1 refines the scene as it
// enters, 1 to 15 coarsens it as it leaves). A size of 1 is the scene as it is.
#include <memory>

#include "graphics/transitions/SceneCapture.h"
#include "graphics/transitions/Transition.h"
#include "platform/display/Rectangle.h"
#include "utils/motion/TweenFloat.h"

namespace platform::display {
class Bitmap;
class BitmapData;
}  // namespace platform::display

namespace velmora {

class PixelizeTransition : public Transition {
public:
    // Sizes below 1 are made 1 (traced).
    PixelizeTransition(double duration, int beginPixelSize, int endPixelSize);
    ~PixelizeTransition() override;

    std::shared_ptr<TweenFloat> pixelSizeTween;
    int beginPixelSize;
    int endPixelSize;
    std::shared_ptr<platform::display::BitmapData> srcImg;
    std::shared_ptr<platform::display::BitmapData> displayImg;
    std::shared_ptr<platform::display::Bitmap> displayBitmap;
    int c = 0;  // block columns
    int r = 0;  // block rows
    int xOverflow = 0;
    int yOverflow = 0;
    platform::display::Rectangle pixelRect;
    int halfSize = 0;

    void start() override;
    void draw(platform::display::Graphics*) override;
    void cleanup() override;

    // Lays out blocks of p x p pixels centred on a width x height picture
    // (sets c, r, xOverflow, yOverflow, pixelRect and halfSize) and paints
    // each block of `to` with the pixel of `from` at its centre. Both
    // pictures are width x height.
    void pixelate(const platform::display::BitmapData& from, platform::display::BitmapData& to, int p);

private:
    SceneCapture capture_{"PixelizeTransition"};
};

}  // namespace velmora
