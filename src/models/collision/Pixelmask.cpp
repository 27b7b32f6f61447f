/*
 * Keeps an image as a collision shape and copies its size into the inherited rectangle. The three
 * tests here end alike: both parents are checked, then unsupported() gives the answer.
 */
#include "models/collision/Pixelmask.h"

#include "models/collision/CollisionActor.h"
#include "platform/Trace.h"
#include "platform/display/BitmapData.h"
#include "utils/TextError.h"

namespace velmora {

Pixelmask::Pixelmask(std::shared_ptr<platform::display::BitmapData> source, int x, int y)
    : Hitbox(MaskClass::Pixelmask, 1, 1, 0, 0, true, 0) {
    if (!source) throw TextError("Invalid Pixelmask source image.");
    data_ = std::move(source);
    threshold = 1;
    _width = data_->width();
    _height = data_->height();
    _x = x;
    _y = y;
}

const std::shared_ptr<platform::display::BitmapData>& Pixelmask::setData(
    std::shared_ptr<platform::display::BitmapData> image) {
    // Checked before anything is assigned, so a refused image leaves the old one and its size in
    // place.
    if (!image) throw TextError("Invalid Pixelmask source image.");
    data_ = std::move(image);
    _width = data_->width();
    _height = data_->height();
    update();
    return data_;
}

bool Pixelmask::unsupported() {
    if (!warned_) {
        warned_ = true;
        platform::trace("Pixel masks are not supported on this platform: tests against them find no collision.");
    }
    return false;
}

bool Pixelmask::collideMask(Mask& other) {
    // Called only for the error they raise: a mask without a parent fails here instead of reading
    // as no collision.
    owner();
    other.owner();
    return unsupported();
}

bool Pixelmask::collideHitbox(Hitbox& other) {
    owner();
    other.owner();
    return unsupported();
}

bool Pixelmask::collidePixelmask(Pixelmask& other) {
    owner();
    other.owner();
    return unsupported();
}

bool Pixelmask::runCheck(MaskClass cls, Mask& other) {
    // A plain Hitbox lists no check for this class, so the case is taken before the base is asked.
    if (cls == MaskClass::Pixelmask) return collidePixelmask(static_cast<Pixelmask&>(other));
    return Hitbox::runCheck(cls, other);
}

}  // namespace velmora
