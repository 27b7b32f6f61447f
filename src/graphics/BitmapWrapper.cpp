#include "graphics/BitmapWrapper.h"

#include "engine/Engine.h"
#include "graphics/BitmapTweenProperties.h"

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

double BitmapWrapper::set_imgX(double x) {
    setX((offsetX + x) * Engine::SCALE - cacheParentAnchor.x);
    imgX_ = x;
    return x;
}

double BitmapWrapper::set_imgY(double y) {
    setY((offsetY + y) * Engine::SCALE - cacheParentAnchor.y);
    imgY_ = y;
    return y;
}

void BitmapWrapper::setOrigin(double x, double y) {
    setX(this->x() + (x - offsetX) * Engine::SCALE);
    setY(this->y() + (y - offsetY) * Engine::SCALE);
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
