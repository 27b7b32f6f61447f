/*
 * Passes tweened values on to an image instance: when a tween reports an update, its callback
 * hands the current value to the wrapper's setters, so a position still goes through the checks
 * and scaling of set_imgX and set_imgY.
 */
#include "graphics/BitmapTweenProperties.h"

#include "graphics/BitmapWrapper.h"
#include "utils/motion/TweenManager.h"

namespace velmora {

BitmapTweenProperties::BitmapTweenProperties(BitmapWrapper& bmp_) : bmp(bmp_) {
    // The callbacks capture this, so the object has to stay at one address; the deleted copy
    // operations see to that.
    xy.doOnUpdate([this] { onUpdateXY(); });
    angle.doOnUpdate([this] { onUpdateAngle(); });
    alpha.doOnUpdate([this] { onUpdateAlpha(); });
    scaleXY.doOnUpdate([this] { onUpdateScaleXY(); });
}

void BitmapTweenProperties::onUpdateXY() {
    bmp.set_imgX(xy.value1);
    bmp.set_imgY(xy.value2);
}

void BitmapTweenProperties::onUpdateAngle() { bmp.setRotation(angle.value); }

void BitmapTweenProperties::onUpdateAlpha() { bmp.setAlpha(alpha.value); }

void BitmapTweenProperties::onUpdateScaleXY() {
    bmp.setScaleX(scaleXY.value1);
    bmp.setScaleY(scaleXY.value2);
}

void BitmapTweenProperties::cancel() {
    for (TweenObject* t : {static_cast<TweenObject*>(&xy), static_cast<TweenObject*>(&angle),
                           static_cast<TweenObject*>(&alpha), static_cast<TweenObject*>(&scaleXY)})
        if (t->active) TweenManager::cancel(*t);
}

void BitmapTweenProperties::pause() { xy.paused = angle.paused = alpha.paused = scaleXY.paused = true; }

void BitmapTweenProperties::unpause() { xy.paused = angle.paused = alpha.paused = scaleXY.paused = false; }

}  // namespace velmora
