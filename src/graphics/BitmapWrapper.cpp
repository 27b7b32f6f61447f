#include "graphics/BitmapWrapper.h"

#include "engine/Engine.h"
#include "graphics/BitmapTweenProperties.h"
#include "utils/Numbers.h"

namespace velmora {

BitmapWrapper::BitmapWrapper(std::shared_ptr<platform::display::Bitmap> img_)
    : img(img_ ? std::move(img_) : std::make_shared<platform::display::Bitmap>()) {
    addChild(img);
}

BitmapWrapper::~BitmapWrapper() = default;

bool BitmapWrapper::get_smoothing() const { return img->smoothing(); }

bool BitmapWrapper::set_smoothing(bool value) {
    img->setSmoothing(value);
    return value;
}

// A place that is no number, or none once scaled and moved, is refused
// before the image or its sprite moves; the answer is the place kept.
double BitmapWrapper::set_imgX(double x) {
    if (numbers::refusedPlace("BitmapWrapper.imgX", "", {x, (offsetX + x) * Engine::SCALE - cacheParentAnchor.x}))
        return imgX_;
    setX((offsetX + x) * Engine::SCALE - cacheParentAnchor.x);
    imgX_ = x;
    return x;
}

double BitmapWrapper::set_imgY(double y) {
    if (numbers::refusedPlace("BitmapWrapper.imgY", "", {y, (offsetY + y) * Engine::SCALE - cacheParentAnchor.y}))
        return imgY_;
    setY((offsetY + y) * Engine::SCALE - cacheParentAnchor.y);
    imgY_ = y;
    return y;
}

void BitmapWrapper::setOrigin(double x, double y) {
    const double spriteX = this->x() + (x - offsetX) * Engine::SCALE;
    const double spriteY = this->y() + (y - offsetY) * Engine::SCALE;
    if (numbers::refusedPlace("BitmapWrapper.setOrigin", "", {x, y, spriteX, spriteY, -x * Engine::SCALE, -y * Engine::SCALE}))
        return;
    setX(spriteX);
    setY(spriteY);
    offsetX = x;
    offsetY = y;
    img->setX(-x * Engine::SCALE);
    img->setY(-y * Engine::SCALE);
}

BitmapTweenProperties& BitmapWrapper::get_tweenProps() {
    if (!tweenProps_) tweenProps_ = std::make_unique<BitmapTweenProperties>(*this);
    return *tweenProps_;
}

void BitmapWrapper::updateScale() {
    setX((imgX_ + offsetX) * Engine::SCALE - cacheParentAnchor.x);
    setY((imgY_ + offsetY) * Engine::SCALE - cacheParentAnchor.y);
    // The image inside keeps the origin at the new scale too; left at the old
    // offset it would drift away from the point the sprite turns about.
    img->setX(-offsetX * Engine::SCALE);
    img->setY(-offsetY * Engine::SCALE);
}

}  // namespace velmora
