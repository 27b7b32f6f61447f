#pragma once
// The four tweens of one image instance (position, angle, opacity, scale),
// made with the instance's first tween and reused for its whole life. The
// instance owns them, so their callbacks never outlive it.
#include "utils/motion/TweenFloat.h"
#include "utils/motion/TweenFloat2.h"

namespace velmora {

class BitmapWrapper;

class BitmapTweenProperties {
public:
    explicit BitmapTweenProperties(BitmapWrapper& bmp);
    BitmapTweenProperties(const BitmapTweenProperties&) = delete;
    BitmapTweenProperties& operator=(const BitmapTweenProperties&) = delete;

    TweenFloat2 xy;       // imgX (value1), imgY (value2)
    TweenFloat angle;     // the sprite's rotation in degrees
    TweenFloat alpha;     // the sprite's alpha
    TweenFloat2 scaleXY;  // the sprite's scaleX (value1), scaleY (value2)
    BitmapWrapper& bmp;

    void onUpdateXY();
    void onUpdateAngle();
    void onUpdateAlpha();
    void onUpdateScaleXY();
    // Stops the running ones where they are, without callbacks.
    void cancel();
    void pause();
    void unpause();
};

}  // namespace velmora
